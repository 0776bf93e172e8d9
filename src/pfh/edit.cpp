#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "directory_file.h"
#include "entry_edit.h"
#include "files/exit_status.h"
#include "files/headed_copy.h"
#include "files/in_place_report.h"
#include "files/messages.h"
#include "help_text.h"
#include "pfh/catalogue.h"
#include "pfh/editor.h"
#include "pfh/reader.h"
#include "settings.h"
#include "sound_header.h"
#include "subcommands.h"

namespace {

int reportFailure(std::FILE* err, const char* name, const InPlaceReplacement& replacement,
                  const FileFailure& failure) {
  return reportInPlaceFailure(err, name, replacement, failure, "edited");
}

// The header at the start of the file, refused unless it is whole and passes its checksum:
// writing it again would give a damaged header a checksum that passes. A directory file is
// refused too: its other headers would become the first one's body.
std::optional<pfh::HeaderEditor> readHeader(pfh::Reader& reader, const InPlaceReplacement& file,
                                            const char* name, std::FILE* err, int& status) {
  std::optional<pfh::HeaderView> header =
      readSoundHeader(reader, name, "so it is not edited", err, status);
  if (!header) {
    return std::nullopt;
  }
  if (isDirectoryFile(file.descriptor(), *header,
                      static_cast<std::uint64_t>(file.read().st_size))) {
    std::fprintf(err, "%s: holds more than one header (a directory file)\n",
                 shownName(err, name).c_str());
    status = STATUS_BAD_HEADER;
    return std::nullopt;
  }
  return pfh::HeaderEditor(*header);
}

// Writes the edited header and then the body as it stands, the header again once the body's
// length is known. A header that cannot be written is refused before the temporary file is made.
int replace(const pfh::HeaderEditor& header, pfh::Reader& reader, InPlaceReplacement& replacement,
            const char* name, std::FILE* err) {
  HeaderForBody edited = headerForBody(header);
  CopyNames names{name, name, false};
  if (int status = refuseUnwritableHeader(edited, std::nullopt, names, err); status != STATUS_OK) {
    return status;
  }
  if (FileResult failure = replacement.createTemporary()) {
    return reportFailure(err, name, replacement, *failure);
  }
  if (int status = copyUnderHeader(edited, reader, replacement.output(), names, err);
      status != STATUS_OK) {
    return status;
  }
  if (FileResult failure = replacement.commit()) {
    return reportFailure(err, name, replacement, *failure);
  }
  return STATUS_OK;
}

// Makes the changes in the header of the file name and replaces the file.
int editFile(const char* name, const std::vector<ItemChange>& changes, Console console) {
  InPlaceReplacement replacement;
  if (FileResult failure = replacement.open(name)) {
    return reportFailure(console.err, name, replacement, *failure);
  }
  pfh::Reader reader(replacement.input());
  int status = STATUS_OK;
  std::optional<pfh::HeaderEditor> header =
      readHeader(reader, replacement, name, console.err, status);
  if (!header) {
    return status;
  }
  for (const ItemChange& change : changes) {
    if (change.removes) {
      header->remove(change.number);
    } else {
      // Read by the item's rules, the value fits it.
      static_cast<void>(header->set(change.number, change.value));
    }
  }
  return replace(*header, reader, replacement, name, console.err);
}

} // namespace

int editCommand(const Request& request, Console console) {
  std::optional<std::vector<ItemChange>> changes = readSettings(request, console.err);
  if (!changes || refuseComputed(request, *changes,
                                 {pfh::ID_FILE_SIZE, pfh::ID_BODY_OFFSET, pfh::ID_HEADER_CHECKSUM},
                                 console.err)) {
    return STATUS_USAGE;
  }
  int status = STATUS_OK;
  bool oneEntry = request.entry || request.fileNumber;
  for (const std::string& name : request.operands) {
    status = std::max(status, oneEntry ? editEntry(name.c_str(), request, *changes, console)
                                       : editFile(name.c_str(), *changes, console));
  }
  return status;
}
