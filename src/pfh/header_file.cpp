#include "header_file.h"

#include <cerrno>

#include "file_problems.h"
#include "files/exit_status.h"
#include "files/input_file.h"
#include "pfh/checksum.h"

HeaderFile readHeaderFile(pfh::Reader& reader) {
  HeaderFile file;
  pfh::Step step = reader.next();
  file.kind = step.kind();
  file.error = step.error();
  std::span<const unsigned char> bytes = step.header().bytes();
  file.header.assign(bytes.begin(), bytes.end());
  if (step.kind() != pfh::StepKind::Header) {
    return file;
  }
  pfh::BodyChecksum sum;
  for (pfh::Block block = reader.nextBlock(); block.kind != pfh::BlockKind::EndOfFile;
       block = reader.nextBlock()) {
    if (block.kind == pfh::BlockKind::ReadError) {
      file.error = block.error;
      break;
    }
    sum.add(block.bytes);
    file.bodyLength += block.bytes.size();
  }
  file.bodySum = sum.value();
  return file;
}

std::optional<HeaderFile> readNamedHeaderFile(const char* name, bool json, Console console,
                                              int& status) {
  InputFile input = openInput(name);
  if (!input) {
    reportUnreadable(name, errno, json, console);
    status = STATUS_CANNOT_OPEN_INPUT;
    return std::nullopt;
  }
  pfh::Reader reader(input);
  HeaderFile file = readHeaderFile(reader);
  if (file.error != 0) {
    reportUnreadable(name, file.error, json, console);
    status = STATUS_READ_FAILED;
    return std::nullopt;
  }
  status = STATUS_OK;
  return file;
}
