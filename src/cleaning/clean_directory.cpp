/*
 * Cleans one directory file in place: it is read whole into memory, checked, and written back
 * through a replacement only when cleaning would change it. One InPlaceReplacement carries the run
 * from open through createTemporary to commit, and a failure on the way returns before the later
 * steps. Exit statuses pass up unchanged, each failure having been reported where it was met.
 */
#include <cstdint>
#include <new>
#include <sys/stat.h>

#include "cleaning/clean_directory.h"
#include "cleaning/cleaning_threads.h"
#include "cleaning/collect_directory.h"
#include "cleaning/started_write_back.h"
#include "files/exit_status.h"
#include "files/in_place_report.h"
#include "files/messages.h"

// 0 for a file larger than memory can hold on a 32-bit machine, which then runs out of memory as
// it is collected instead of reserving a cut size.
std::size_t reservationFor(const struct stat& file) {
  // Compared in the widest type, before narrowing: with a 32-bit size_t, 5 GiB would be cut to 1
  // GiB. The 0 also means no worker threads and a first buffer of 64 KiB that doubles.
  return static_cast<std::uintmax_t>(file.st_size) > SIZE_MAX
             ? 0
             : static_cast<std::size_t>(file.st_size);
}

namespace {

int reportFailure(std::FILE* err, const char* name, const InPlaceReplacement& replacement,
                  const FileFailure& failure) {
  return reportInPlaceFailure(err, name, replacement, failure, "cleaned");
}

} // namespace

int rewriteDirectory(const char* name, pfh::DirectoryCleaning& cleaning,
                     InPlaceReplacement& replacement, std::FILE* err,
                     const pfh::PartsRunner* inParts) {
  if (FileResult failure = replacement.createTemporary()) {
    return reportFailure(err, name, replacement, *failure);
  }
  StartedWriteBack output(replacement.output());
  try {
    // A failed write leaves its reason in errno, so no call that could change errno belongs before
    // the report.
    if (!writeCleaned(cleaning, output, inParts)) {
      reportError(err, name);
      return STATUS_WRITE_FAILED;
    }
  } catch (const std::bad_alloc&) {
    reportOutOfMemory(err);
    return STATUS_OUT_OF_MEMORY;
  }
  if (FileResult failure = replacement.commit()) {
    return reportFailure(err, name, replacement, *failure);
  }
  return STATUS_OK;
}

int finishCleaning(const char* name, pfh::DirectoryCleaning& cleaning,
                   InPlaceReplacement& replacement, std::FILE* err,
                   const pfh::PartsRunner* inParts) {
  if (cleaning.alreadyClean()) {
    // The verdict holds only for the bytes read, so even with nothing to write the file is checked
    // for changes since.
    if (replacement.isUnchanged()) {
      return STATUS_OK;
    }
    reportChangedMeanwhile(err, name, "cleaned");
    return STATUS_CHANGED_MEANWHILE;
  }
  return rewriteDirectory(name, cleaning, replacement, err, inParts);
}

namespace {

int clean(const char* directoryName, Console console) {
  InPlaceReplacement replacement;
  if (FileResult failure = replacement.open(directoryName)) {
    return reportFailure(console.err, directoryName, replacement, *failure);
  }
  std::size_t size = reservationFor(replacement.read());
  // Must outlive both uses of runner(), which points into this object or is null, as for a file
  // below 8 MiB.
  CleaningThreads threads(size);
  DirectoryCollection collection = collectDirectory(replacement.input(), directoryName, console,
                                                    size, DamagedFile::Refused, threads.runner());
  // Tested before cleaning is dereferenced, since it can be empty after a failure.
  if (collection.status != STATUS_OK) {
    return collection.status;
  }
  return finishCleaning(directoryName, *collection.cleaning, replacement, console.err,
                        threads.runner());
}

} // namespace

int cleanDirectory(const char* directoryName) {
  // Declared outside the try so that the handler can still report through it.
  Console console;
  // Wherever memory runs out, the cleaning says so in its own words.
  try {
    return clean(directoryName, console);
  } catch (const std::bad_alloc&) {
    reportOutOfMemory(console.err);
    return STATUS_OUT_OF_MEMORY;
  }
}
