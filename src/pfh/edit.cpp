#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <vector>

#include "edited_header.h"
#include "files/exit_status.h"
#include "files/input_file.h"
#include "files/messages.h"
#include "files/open_reporting.h"
#include "files/replace_file.h"
#include "help_text.h"
#include "pfh/catalogue.h"
#include "pfh/reader.h"
#include "settings.h"
#include "subcommands.h"

namespace {

// The items edit computes itself, which an option may neither set nor remove.
bool isComputed(std::uint16_t number) {
  return number == pfh::ID_FILE_SIZE || number == pfh::ID_BODY_OFFSET ||
         number == pfh::ID_HEADER_CHECKSUM;
}

bool refuseComputed(const Request& request, const std::vector<ItemChange>& changes,
                    std::FILE* err) {
  for (std::size_t index = 0; index < changes.size(); ++index) {
    if (isComputed(changes[index].number)) {
      std::fprintf(err, "pfh edit: %s: %s is computed from the file\n",
                   request.settings[index].option.c_str(),
                   pfh::findItemDef(changes[index].number).name);
      return true;
    }
  }
  return false;
}

int changedMeanwhile(std::FILE* err, const char* name) {
  std::fprintf(err, "%s: changed while it was being edited\n", name);
  return STATUS_CHANGED_MEANWHILE;
}

bool isSameInode(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// The header at the start of the file, refused unless it is whole and passes its checksum:
// writing it again would give a damaged header a checksum that passes.
std::optional<EditedHeader> readHeader(pfh::Reader& reader, const char* name, std::FILE* err,
                                       int& status) {
  pfh::Step step = reader.next();
  status = STATUS_BAD_HEADER;
  switch (step.kind) {
  case pfh::StepKind::ReadError:
    reportSystemError(err, name, step.error);
    status = STATUS_READ_FAILED;
    return std::nullopt;
  case pfh::StepKind::EndOfFile:
  case pfh::StepKind::StrayBytes:
    reportNoHeader(err, name);
    return std::nullopt;
  case pfh::StepKind::CutShort:
    std::fprintf(err, "%s: the header is cut short, so it is not edited\n", name);
    return std::nullopt;
  case pfh::StepKind::Header:
    break;
  }
  if (!step.header.passes()) {
    std::fprintf(err, "%s: the header fails its checksum (%04x), so it is not edited\n", name,
                 step.header.computedSum());
    return std::nullopt;
  }
  status = STATUS_OK;
  return EditedHeader(step.header);
}

// Writes the edited header and then the body as it stands, the header again once the body's
// length is known.
int writeEdited(EditedHeader& header, pfh::Reader& reader, ByteSink& output, const char* name,
                std::FILE* err) {
  if (!output.write(header.bytesFor(0))) {
    reportError(err, name);
    return STATUS_WRITE_FAILED;
  }
  std::uint64_t bodyLength = 0;
  for (pfh::Block block = reader.nextBlock(); block.kind != pfh::BlockKind::EndOfFile;
       block = reader.nextBlock()) {
    if (block.kind == pfh::BlockKind::ReadError) {
      reportSystemError(err, name, block.error);
      return STATUS_READ_FAILED;
    }
    bodyLength += block.bytes.size();
    if (!output.write(block.bytes)) {
      reportError(err, name);
      return STATUS_WRITE_FAILED;
    }
  }
  std::vector<unsigned char> bytes = header.bytesFor(bodyLength);
  if (bytes.empty()) {
    std::fprintf(err, "%s: too large for a Pacsat File Header\n", name);
    return STATUS_TOO_LARGE;
  }
  if (!output.writeAt(0, bytes)) {
    reportError(err, name);
    return STATUS_WRITE_FAILED;
  }
  return STATUS_OK;
}

int replace(EditedHeader& header, pfh::Reader& reader, const struct stat& read,
            SafeReplacement& replacement, const char* name, std::FILE* err) {
  if (FileResult failure = replacement.createTemporary()) {
    reportFileFailure(err, name, replacement.folderName(), *failure);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  if (!replacement.takeOwnerAndGroup(read)) {
    std::fprintf(err, "%s: cannot keep the file's owner and group\n", name);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  if (!replacement.takePermissions(read)) {
    reportError(err, name);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  if (int status = writeEdited(header, reader, replacement.output(), name, err);
      status != STATUS_OK) {
    return status;
  }
  FileResult failure = replacement.commit([&] { return replacement.isUnchanged(read); });
  if (!failure) {
    return STATUS_OK;
  }
  if (failure->step == FileFailure::Step::Refused) {
    return changedMeanwhile(err, name);
  }
  reportFileFailure(err, name, replacement.folderName(), *failure);
  return STATUS_WRITE_FAILED;
}

} // namespace

int editCommand(const Request& request, Console console) {
  std::optional<std::vector<ItemChange>> changes = readSettings(request, console.err);
  if (!changes || refuseComputed(request, *changes, console.err)) {
    return STATUS_USAGE;
  }
  const char* name = request.operands[0].c_str();
  // Only a regular file can be replaced; the open of a FIFO must not wait for a writer first.
  InputFile input = openInputReporting(name, console.err, InputWait::NotAtAll);
  if (!input) {
    return STATUS_CANNOT_OPEN_INPUT;
  }
  if (!input.isRegular()) {
    reportNotRegular(console.err, name);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  // A writer that locks the file waits until the edited file stands in its place.
  struct stat read {};
  if (flock(input.descriptor(), LOCK_EX) != 0 || fstat(input.descriptor(), &read) != 0) {
    reportError(console.err, name);
    return STATUS_CANNOT_OPEN_INPUT;
  }
  // The name is resolved once, here; the rename goes to the file that was opened or nowhere.
  SafeReplacement replacement;
  if (FileResult failure = replacement.resolve(name)) {
    reportFileFailure(console.err, name, replacement.folderName(), *failure);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  if (!replacement.existing() || !isSameInode(*replacement.existing(), read)) {
    return changedMeanwhile(console.err, name);
  }
  pfh::Reader reader(input);
  int status = STATUS_OK;
  std::optional<EditedHeader> header = readHeader(reader, name, console.err, status);
  if (!header) {
    return status;
  }
  for (ItemChange& change : *changes) {
    if (change.removes) {
      header->remove(change.number);
    } else {
      header->set(change.number, std::move(change.value));
    }
  }
  return replace(*header, reader, read, replacement, name, console.err);
}
