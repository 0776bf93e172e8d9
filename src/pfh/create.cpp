#include <array>
#include <cerrno>
#include <ctime>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "files/exit_status.h"
#include "files/headed_copy.h"
#include "files/messages.h"
#include "files/output_file.h"
#include "files/output_report.h"
#include "files/output_target.h"
#include "json_header.h"
#include "measured_copy.h"
#include "operand.h"
#include "pfh/builder.h"
#include "pfh/catalogue.h"
#include "pfh/reader.h"
#include "pfh/values.h"
#include "settings.h"
#include "stored_sizes.h"
#include "subcommands.h"

namespace {

// Far more than the JSON of the longest header, 65535 bytes of items, can take.
constexpr std::size_t LONGEST_JSON = std::size_t{16} << 20;

std::string_view baseNameOf(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The header vek -a writes, with the options as its answers: an item asked for and not given
// takes the value of an empty answer, which leaves an empty text out and writes a number as 0.
// Every value fits its item: the options' were read by its rules, a base name is at most 255
// bytes, and the rest are made here.
pfh::HeaderBuilder headerFor(const std::vector<ItemChange>& changes, const char* inputName) {
  pfh::HeaderBuilder builder;
  for (const pfh::ItemDef& row : pfh::knownItems()) {
    if (row.asked) {
      std::vector<unsigned char> empty(pfh::valueWidth(row.type));
      static_cast<void>(builder.set(row.number, empty));
    }
  }
  // Header times are unsigned 32-bit seconds, which reach 2106.
  static_cast<void>(
      builder.setInteger(pfh::ID_CREATE_TIME, static_cast<std::uint32_t>(std::time(nullptr)), 4));
  // Standard input has no name to give.
  if (std::string_view(inputName) != "-") {
    static_cast<void>(builder.setText(pfh::ID_USER_FILENAME, baseNameOf(inputName)));
  }
  for (const ItemChange& change : changes) {
    static_cast<void>(builder.set(change.number, change.value));
  }
  return builder;
}

// The header of --from-json with the options' changes made to it; a document that is no
// header gives its message and STATUS_BAD_HEADER.
int readJsonHeader(const Request& request, const std::vector<ItemChange>& changes,
                   std::optional<JsonHeader>& header, std::FILE* err) {
  const char* name = request.fromJson.c_str();
  if (request.fromJson == "-" && request.operands[0] == "-") {
    std::fprintf(err, "standard input cannot be both the JSON and INPUT\n");
    return STATUS_USAGE;
  }
  int status = STATUS_OK;
  std::optional<std::string> text = readOperandText(name, LONGEST_JSON, err, status);
  if (!text) {
    return status;
  }
  std::string refusal;
  header = headerFromJson(*text, refusal);
  if (!header) {
    std::fprintf(err, "%s: %s\n", shownName(err, name).c_str(), refusal.c_str());
    return STATUS_BAD_HEADER;
  }
  for (const ItemChange& change : changes) {
    // Read by the item's rules, the value fits it.
    static_cast<void>(header->editor.set(change.number, change.value));
  }
  return STATUS_OK;
}

// The header of the JSON for the body that follows it: File-size, Body-offset and
// Header-checksum computed, and the body's sum in Body-checksum where the header has one.
HeaderForBody headerSummingBody(const JsonHeader& header) {
  return {[&header](std::uint64_t bodyLength) { return header.editor.fits(bodyLength); },
          [&header](std::uint64_t bodyLength, std::uint16_t bodySum) {
            if (!header.hasBodyChecksum) {
              return header.editor.build(bodyLength);
            }
            pfh::HeaderEditor summed = header.editor;
            std::array<unsigned char, 2> sum = {static_cast<unsigned char>(bodySum & 0xFF),
                                                static_cast<unsigned char>(bodySum >> 8)};
            static_cast<void>(summed.set(pfh::ID_BODY_CHECKSUM, sum));
            return summed.build(bodyLength);
          }};
}

// The header of the JSON as a directory file's entry, which describes a file on the server, not
// the body that follows it here: its File-size, Body-offset and Body-checksum as they stand, its
// Header-checksum computed.
HeaderForBody entryHeader(const JsonHeader& header) {
  return {[](std::uint64_t /*bodyLength*/) { return true; },
          [&header](std::uint64_t /*bodyLength*/, std::uint16_t /*bodySum*/) {
            return withStoredSizes(header.editor, header.stored);
          }};
}

// A regular output is written beside its name and takes the name only when whole, so that a
// refusal, a failure or an interruption leaves it as it was; where the new file could not be all
// the old one was, it is written in place. An output that is not a regular file (/dev/null, a
// pipe) is written as it stands: the header is completed by going back over it where it can be,
// and is made before the body otherwise.
int createInto(InputFile& input, const HeaderForBody& header, const CopyNames& names,
               Console console) {
  OutputTarget output(SafeReplacement::Durability::Synced, OutputTarget::Emptying::AtFirstWrite);
  if (FileResult failure = output.open(input, names.output)) {
    reportFileFailure(console.err, names.output, output.folderName(), *failure);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  bool seekable = lseek(output.descriptor(), 0, SEEK_CUR) >= 0;
  if (!seekable && errno != ESPIPE) {
    reportError(console.err, names.output);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  int status = STATUS_OK;
  if (seekable) {
    pfh::Reader body(input);
    status = copyUnderHeader(header, body, output, names, console.err);
  } else {
    status = copyUnderMeasuredHeader(header, input, output, names, console.err);
  }
  if (status != STATUS_OK) {
    return status;
  }
  if (FileResult failure = output.finish()) {
    return reportOutputFailure(console.err, names.output, output.folderName(), *failure);
  }
  return STATUS_OK;
}

// Standard output, whatever it is, is never gone back over: a file it appends to would take
// the finished header at its end.
int createOnStandardOutput(InputFile& input, const HeaderForBody& header, const CopyNames& names,
                           Console console) {
  OutputFile output(dup(STDOUT_FILENO));
  if (!output.isOpen()) {
    reportError(console.err, names.output);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  if (int status = copyUnderMeasuredHeader(header, input, output, names, console.err);
      status != STATUS_OK) {
    return status;
  }
  if (!output.close()) {
    return reportCopyWriteFailure(console.err, names);
  }
  return STATUS_OK;
}

} // namespace

int createCommand(const Request& request, Console console) {
  std::optional<std::vector<ItemChange>> changes = readSettings(request, console.err);
  if (!changes || refuseComputed(request, *changes,
                                 {pfh::ID_FILE_SIZE, pfh::ID_BODY_OFFSET, pfh::ID_HEADER_CHECKSUM,
                                  pfh::ID_BODY_CHECKSUM},
                                 console.err)) {
    return STATUS_USAGE;
  }
  if (request.directoryEntry && request.fromJson.empty()) {
    std::fprintf(console.err, "--directory-entry takes the entry's header from --from-json\n");
    return STATUS_USAGE;
  }
  bool toStandardOutput = request.operands[1] == "-";
  CopyNames names{request.operands[0].c_str(),
                  toStandardOutput ? "standard output" : request.operands[1].c_str(), true};
  pfh::HeaderBuilder builder = headerFor(*changes, names.input);
  std::optional<JsonHeader> fromJson;
  if (!request.fromJson.empty()) {
    if (int status = readJsonHeader(request, *changes, fromJson, console.err);
        status != STATUS_OK) {
      return status;
    }
  }
  HeaderForBody header = !fromJson                ? headerForBody(builder)
                         : request.directoryEntry ? entryHeader(*fromJson)
                                                  : headerSummingBody(*fromJson);
  InputFile input = openOperand(names.input);
  if (!input) {
    reportError(console.err, names.input);
    return STATUS_CANNOT_OPEN_INPUT;
  }
  if (int status = refuseUnwritableHeader(header, input.knownSize(), names, console.err);
      status != STATUS_OK) {
    return status;
  }
  if (toStandardOutput) {
    return createOnStandardOutput(input, header, names, console);
  }
  return createInto(input, header, names, console);
}
