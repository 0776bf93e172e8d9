#include <cstdint>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>

#include "cleaning/clean_directory.h"
#include "cleaning/collect_directory.h"
#include "cleaning/started_write_back.h"
#include "files/exit_status.h"
#include "files/input_file.h"
#include "files/messages.h"
#include "files/open_reporting.h"
#include "files/replace_file.h"

namespace {

// The size to reserve for a regular file's headers; 0 for one larger than memory can hold on a
// 32-bit machine, which then runs out of memory as it is collected instead of reserving a cut size.
std::size_t reservationFor(const struct stat& file) {
  return static_cast<std::uintmax_t>(file.st_size) > SIZE_MAX
             ? 0
             : static_cast<std::size_t>(file.st_size);
}

bool isSameInode(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

int changedMeanwhile(std::FILE* err, const char* name) {
  std::fprintf(err, "%s: changed while it was being cleaned\n", name);
  return STATUS_CHANGED_MEANWHILE;
}

// Writes the kept headers over the file that was read, refusing when the name has come to lead
// elsewhere, or the file has grown or been written, since it was read: the headers added in the
// meantime would be lost.
int rewrite(const char* name, pfh::DirectoryCleaning& cleaning, const struct stat& read,
            SafeReplacement& replacement, std::FILE* err) {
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
  StartedWriteBack output(replacement.output());
  try {
    if (!writeCleaned(cleaning, output)) {
      reportError(err, name);
      return STATUS_WRITE_FAILED;
    }
  } catch (const std::bad_alloc&) {
    reportOutOfMemory(err);
    return STATUS_OUT_OF_MEMORY;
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

int clean(const char* directoryName, Console console) {
  // Only a regular file can be replaced; the open of a FIFO must not wait for a writer first.
  InputFile inputFile = openInputReporting(directoryName, console.err, InputWait::NotAtAll);
  if (!inputFile) {
    return STATUS_CANNOT_OPEN_INPUT;
  }
  if (!inputFile.isRegular()) {
    reportNotRegular(console.err, directoryName);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  // A writer that locks the file waits until the cleaned file stands in its place.
  struct stat read {};
  if (flock(inputFile.descriptor(), LOCK_EX) != 0 || fstat(inputFile.descriptor(), &read) != 0) {
    reportError(console.err, directoryName);
    return STATUS_CANNOT_OPEN_INPUT;
  }
  // The name is resolved once, here; the rename goes to the file that was opened or nowhere.
  SafeReplacement replacement;
  if (FileResult failure = replacement.resolve(directoryName)) {
    reportFileFailure(console.err, directoryName, replacement.folderName(), *failure);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  if (!replacement.existing() || !isSameInode(*replacement.existing(), read)) {
    return changedMeanwhile(console.err, directoryName);
  }
  DirectoryCollection collection =
      collectDirectory(inputFile, directoryName, console, reservationFor(read));
  if (collection.status != STATUS_OK) {
    return collection.status;
  }
  // A clean file is left as it stands: no write, no rename, its time and identity kept.
  if (collection.cleaning->alreadyClean()) {
    return replacement.isUnchanged(read) ? STATUS_OK : changedMeanwhile(console.err, directoryName);
  }
  return rewrite(directoryName, *collection.cleaning, read, replacement, console.err);
}

} // namespace

int cleanDirectory(const char* directoryName) {
  Console console;
  // Wherever memory runs out, the cleaning says so in its own words.
  try {
    return clean(directoryName, console);
  } catch (const std::bad_alloc&) {
    reportOutOfMemory(console.err);
    return STATUS_OUT_OF_MEMORY;
  }
}
