#include <ctime>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "files/exit_status.h"
#include "files/messages.h"
#include "files/open_reporting.h"
#include "files/output_target.h"
#include "pfh/builder.h"
#include "pfh/catalogue.h"
#include "pfh/checksum.h"
#include "pfh/reader.h"
#include "settings.h"
#include "subcommands.h"

namespace {

// The names of one creation, for messages.
struct Names {
  const char* input;
  const char* output;
};

std::string_view baseNameOf(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The header vek -a writes, with the options as its answers: an item asked for and not given
// takes the value of an empty answer, which leaves an empty text out and writes a number as 0.
pfh::HeaderBuilder headerFor(const std::vector<ItemChange>& changes, const char* inputName) {
  pfh::HeaderBuilder builder;
  for (const pfh::ItemDef& row : pfh::knownItems()) {
    if (!row.asked) {
      continue;
    }
    if (row.type == pfh::ValueType::Text) {
      builder.setText(row.number, "");
    } else {
      // The integer kinds' type code is their width in bytes; Compression-type takes one.
      std::size_t width =
          row.type == pfh::ValueType::Compression ? 1 : static_cast<std::size_t>(row.type);
      builder.setInteger(row.number, 0, width);
    }
  }
  // Header times are unsigned 32-bit seconds, which reach 2106.
  builder.setInteger(pfh::ID_CREATE_TIME, static_cast<std::uint32_t>(std::time(nullptr)), 4);
  builder.setText(pfh::ID_USER_FILENAME, baseNameOf(inputName));
  for (const ItemChange& change : changes) {
    builder.set(change.number, change.value);
  }
  return builder;
}

int tooLarge(const Names& names, Console console) {
  std::fprintf(console.err, "%s: too large for a Pacsat File Header\n",
               shownName(console.err, names.input).c_str());
  return STATUS_TOO_LARGE;
}

int writeFailed(const Names& names, Console console) {
  reportError(console.err, names.output);
  warnWriteError(console.err, names.output);
  return STATUS_WRITE_FAILED;
}

// Writes the header, then the input's bytes, then the header again with File-size and the
// checksums filled in: the body is streamed, never held.
int writeFile(InputFile& input, ByteSink& output, const pfh::HeaderBuilder& builder,
              const Names& names, Console console) {
  if (!output.write(builder.build(0, 0))) {
    return writeFailed(names, console);
  }
  pfh::Reader body(input);
  pfh::BodyChecksum sum;
  std::uint64_t bodyLength = 0;
  for (pfh::Block block = body.nextBlock(); block.kind != pfh::BlockKind::EndOfFile;
       block = body.nextBlock()) {
    if (block.kind == pfh::BlockKind::ReadError) {
      reportSystemError(console.err, names.input, block.error);
      return STATUS_READ_FAILED;
    }
    // An input that cannot tell its size up front may still be too long.
    bodyLength += block.bytes.size();
    if (!builder.fits(bodyLength)) {
      return tooLarge(names, console);
    }
    sum.add(block.bytes);
    if (!output.write(block.bytes)) {
      return writeFailed(names, console);
    }
  }
  if (!output.writeAt(0, builder.build(bodyLength, sum.value()))) {
    return writeFailed(names, console);
  }
  return STATUS_OK;
}

// A regular output is written beside its name and takes the name only when whole, so that a
// refusal, a failure or an interruption leaves it as it was; where the new file could not be all
// the old one was, it is written in place. An output that is not a regular file (/dev/null, say)
// is written as it stands; the header is completed by going back over it, which a pipe cannot do.
int createInto(InputFile& input, const pfh::HeaderBuilder& builder, const Names& names,
               Console console) {
  OutputTarget output(SafeReplacement::Durability::Synced, OutputTarget::Emptying::AtFirstWrite);
  if (FileResult failure = output.open(input, names.output)) {
    reportFileFailure(console.err, names.output, output.folderName(), *failure);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  if (lseek(output.descriptor(), 0, SEEK_CUR) < 0) {
    reportError(console.err, names.output);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  if (int status = writeFile(input, output, builder, names, console); status != STATUS_OK) {
    return status;
  }
  if (FileResult failure = output.finish()) {
    reportFileFailure(console.err, names.output, output.folderName(), *failure);
    warnWriteError(console.err, names.output);
    return STATUS_WRITE_FAILED;
  }
  return STATUS_OK;
}

} // namespace

int createCommand(const Request& request, Console console) {
  std::optional<std::vector<ItemChange>> changes = readSettings(request, console.err);
  if (!changes) {
    return STATUS_USAGE;
  }
  Names names{request.operands[0].c_str(), request.operands[1].c_str()};
  pfh::HeaderBuilder builder = headerFor(*changes, names.input);
  InputFile input = openInputReporting(names.input, console.err);
  if (!input) {
    return STATUS_CANNOT_OPEN_INPUT;
  }
  if (std::optional<std::uint64_t> size = input.knownSize(); size && !builder.fits(*size)) {
    return tooLarge(names, console);
  }
  return createInto(input, builder, names, console);
}
