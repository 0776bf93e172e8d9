#pragma once

#include <string>

#include "files/file_failure.h"
#include "files/input_file.h"
#include "files/output_file.h"
#include "files/replace_file.h"

// The output file of the copy and of -a. A regular file is replaced through a temporary file and
// a rename only where the new file can be all the old one was: its folder takes a new file, the
// new file can have the old one's owner and group, and no other name links to the old one.
// Otherwise it is written in place, as a shell's > writes it, and a failure or a signal can then
// leave it partly written. A device such as /dev/null is written as it stands.
class OutputTarget final : public ByteSink {
public:
  // How a file written in place is emptied: at the open, as a shell's > does (the copy), or only
  // when the writing begins, so that a run refused or stopped before that leaves it as it was
  // (-a, which asks its questions first).
  enum class Emptying { AtOpen, AtFirstWrite };

  OutputTarget(SafeReplacement::Durability durability, Emptying emptying)
      : replacement_(durability), durability_(durability), emptying_(emptying) {}

  // Opens name for writing, following a link only where the system's open does; refuses the
  // input itself (Step::SameFile). New files get 0666 & ~umask; a replacement takes the old
  // file's owner, group, permission bits and extended attributes as SafeReplacement keeps them.
  FileResult open(const InputFile& input, const char* name);
  // The folder named in a failure to make the temporary file.
  const std::string& folderName() const { return replacement_.folderName(); }
  // The descriptor written: the temporary file's, or the output's own when written in place.
  int descriptor() const;

  bool write(std::span<const unsigned char> bytes) override;
  bool writeAt(std::uint64_t position, std::span<const unsigned char> bytes) override;
  // finish, for a ByteSink: false, with errno, when it failed.
  bool close() override;
  bool wasRefusedAsChanged() const override { return refusedAsChanged_; }
  // Renames the replacement over the name, or syncs (when Synced) and closes the file written in
  // place (Step::Write when that failed). A name that no longer leads to the file that open
  // reached, or that leads to one where open found none, keeps it and loses the new file
  // (Step::Refused).
  FileResult finish();

private:
  FileResult openDevice(const char* name);
  // Makes the file that a dangling link leads to, where the system's open would, and replaces it.
  FileResult createThroughLink(const char* name);
  // Writes the file opened in place, emptied as emptying_ says.
  FileResult writeInPlace(OutputFile opened);

  SafeReplacement replacement_;
  OutputFile inPlace_; // open when the output is written in place
  SafeReplacement::Durability durability_;
  Emptying emptying_;
  bool isRegular_ = false;        // the file written in place is a regular file, not a device
  bool emptied_ = false;          // the file written in place is empty by now, or needs no emptying
  bool refusedAsChanged_ = false; // close kept the new file from a name that led elsewhere
};
