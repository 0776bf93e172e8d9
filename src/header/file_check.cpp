/*
 * Reads one file through a Reader and compares what its header says of the file with what was
 * read. checkFile() goes from signature to whole header to the four compared values and stops at
 * the first stage that fails, leaving later checks unmade. The body is read before the
 * comparisons, which need its length and sum.
 */
#include "pfh/file_check.h"

#include "pfh/checksum.h"
#include "pfh/items.h"

namespace pfh {

namespace {

// An item the header lacks comes as an empty expected value, which equals no number, so the check
// fails.
void compare(CheckedValue& check, std::optional<std::uint64_t> expected, std::uint64_t computed) {
  check.made = true;
  check.compared = true;
  check.expected = expected;
  check.computed = computed;
  check.passes = expected == computed;
}

void readBody(Reader& reader, FileCheck& file) {
  BodyChecksum sum;
  for (Block block = reader.nextBlock(); block.kind != BlockKind::EndOfFile;
       block = reader.nextBlock()) {
    if (block.kind == BlockKind::ReadError) {
      // The length and sum then cover the bytes before the error, and the error alone makes
      // passes() false.
      file.error = block.error;
      break;
    }
    sum.add(block.bytes);
    file.bodyLength += block.bytes.size();
  }
  file.bodySum = sum.value();
}

} // namespace

bool FileCheck::passes() const {
  // Checks not made are skipped, so the signature is asked for again below; otherwise a result
  // with no checks made would pass.
  for (const CheckedValue* check :
       {&signature, &wholeHeader, &headerChecksum, &bodyOffset, &fileSize, &bodyChecksum}) {
    if (check->made && !check->passes) {
      return false;
    }
  }
  return error == 0 && signature.passes;
}

FileCheck checkFile(Reader& reader) {
  FileCheck file;
  Step step = reader.next();
  file.kind = step.kind();
  file.error = step.error();
  std::span<const unsigned char> bytes = step.header().bytes();
  file.header.assign(bytes.begin(), bytes.end());
  if (step.kind() == StepKind::Header) {
    readBody(reader, file);
  }
  file.signature.made = true;
  file.signature.passes = file.hasHeader();
  if (!file.signature.passes) {
    return file;
  }
  file.wholeHeader.made = true;
  file.wholeHeader.passes = file.whole();
  if (!file.wholeHeader.passes) {
    // Without its end the header has no length to compare and no body to sum.
    return file;
  }
  HeaderView header = file.view();
  compare(file.headerChecksum, header.expectedSum(), header.computedSum());
  compare(file.bodyOffset, pfh::bodyOffset(header), header.length());
  compare(file.fileSize, pfh::fileSize(header), file.fileLength());
  compare(file.bodyChecksum, header.bodyChecksum(), file.bodySum);
  return file;
}

} // namespace pfh
