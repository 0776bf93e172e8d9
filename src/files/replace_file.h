#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "files/output_file.h"

// A new file written beside the file it replaces and renamed over it only when whole, so that the
// name holds all its old bytes or all its new ones at every moment, and nothing is left beside it
// when the run fails or is interrupted. The name is resolved once: a symbolic link is followed
// when the replacement is prepared (the link stays, its target is replaced), and the folder is
// held open from then on, so a link changed later cannot redirect the rename.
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
  int prepare(const char* name, std::FILE* err);
  // Follows name once if it is a symbolic link and opens the folder of the file it leads to.
  // Returns STATUS_OK, or STATUS_CANNOT_OPEN_OUTPUT after "name: reason" on err.
  int resolve(const char* name, std::FILE* err);
  // Makes the temporary file in the resolved folder, with 0666 & ~umask. Refuses an existing file
  // that the user may not write. Returns STATUS_OK, or STATUS_CANNOT_OPEN_OUTPUT after its
  // message on err.
  int createTemporary(std::FILE* err);

  // What stood under the resolved name when it was prepared (not following a link); none when
  // nothing did.
  const std::optional<struct stat>& existing() const { return existing_; }
  // True when the name now leads, without following a link, to the file described by before,
  // with the same size and modification time.
  bool isUnchanged(const struct stat& before) const;
  // Gives the temporary file the permission bits of original, and its owner and group where they
  // differ from the runner's; false, with errno, when the system does not allow it.
  bool takePermissions(const struct stat& original);
  bool takeOwnerAndGroup(const struct stat& original);

  OutputFile& output() { return output_; }

  // Syncs (when Synced) and closes the temporary file, lets beforeRename (when given) refuse with a
  // status after its own message, renames the file over the name and syncs the folder. Returns
  // STATUS_OK, the status of beforeRename, or STATUS_WRITE_FAILED after "name: reason" on err (the
  // folder's name when only its sync failed: the file then already holds its new bytes; with err
  // null, no message and errno telling why). Whatever fails, no temporary file is left.
  int commit(std::FILE* err, const std::function<int()>& beforeRename = nullptr);

private:
  // Removes the temporary file, unless it was renamed.
  void discard();
  // discard, then "name: reason" on err for the errno of the failure; gives status.
  int fail(std::FILE* err, const std::string& name, int status);

  std::string shownName_;  // as typed, for messages
  std::string folderName_; // "." for a name typed without a folder
  std::string entry_;      // the file's name inside the folder
  std::string temporary_;  // the temporary file's name inside the folder; empty: none made
  int folder_ = -1;
  std::optional<struct stat> existing_;
  OutputFile output_;
  bool renamed_ = false;
  Durability durability_;
};
