#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "files/file_failure.h"
#include "files/output_file.h"

// A new file written beside the file it replaces and renamed over it only when whole, so that the
// name holds all its old bytes or all its new ones at every moment, and nothing is left beside it
// when the run fails or is interrupted. The name is resolved once: a symbolic link is followed
// when the replacement is prepared (the link stays, its target is replaced), and the folder is
// held open from then on, so a link changed later cannot redirect the rename. It prints nothing:
// each step returns what failed, and the caller reports it.
class SafeReplacement {
public:
  // Synced: the new bytes and the new name are on the disk before commit returns, so they also
  // last through a power cut. Unsynced: the name still holds all the old bytes or all the new
  // ones for every other program and after any failure of the run, but the system writes them
  // out in its own time.
  enum class Durability { Synced, Unsynced };

  explicit SafeReplacement(Durability durability = Durability::Synced) : durability_(durability) {}
  ~SafeReplacement(); // removes the temporary file, unless it was renamed
  SafeReplacement(const SafeReplacement&) = delete;
  SafeReplacement& operator=(const SafeReplacement&) = delete;

  // resolve, then createTemporary: before any writing, so that a folder that cannot take the
  // file is known at once.
  FileResult prepare(const char* name);
  // Follows name once if it is a symbolic link and opens the folder of the file it leads to
  // (Step::Open when it cannot).
  FileResult resolve(const char* name);
  // Makes the temporary file in the resolved folder, with 0666 & ~umask (Step::MakeTemporary
  // when the folder will not take it). Refuses an existing file that the user may not write
  // (Step::Open).
  FileResult createTemporary();
  // Removes the temporary file, unless it was renamed; the name is left as it was.
  void discard();

  // What stood under the resolved name when it was prepared (not following a link); none when
  // nothing did.
  const std::optional<struct stat>& existing() const { return existing_; }
  // The folder the file is replaced in, as it is named in messages: "." for a name typed without
  // one.
  const std::string& folderName() const { return folderName_; }
  // True when the name now leads, without following a link, to the file described by before,
  // with the same size and modification time.
  bool isUnchanged(const struct stat& before) const;
  // Gives the temporary file the permission bits of original, less set-user-ID and set-group-ID
  // (the new contents are not the program that was trusted with them), and its owner and group
  // where they differ from the runner's; false, with errno, when the system does not allow it.
  bool takePermissions(const struct stat& original);
  bool takeOwnerAndGroup(const struct stat& original);

  OutputFile& output() { return output_; }
  const OutputFile& output() const { return output_; }

  // Syncs (when Synced) and closes the temporary file, lets mayReplace (when given) refuse
  // (Step::Refused), renames the file over the name and syncs the folder. A signal from the rename
  // on no longer ends the run: the name holds the new file, and the run ends with its own status.
  // Whatever fails, no temporary file is left.
  FileResult commit(const std::function<bool()>& mayReplace = nullptr);

private:
  // discard, then the failure of step with the errno it left.
  FileFailure fail(FileFailure::Step step);

  std::string folderName_; // "." for a name typed without a folder
  std::string entry_;      // the file's name inside the folder
  std::string temporary_;  // the temporary file's name inside the folder; empty: none made
  int folder_ = -1;
  std::optional<struct stat> existing_;
  OutputFile output_;
  bool renamed_ = false;
  Durability durability_;
};
