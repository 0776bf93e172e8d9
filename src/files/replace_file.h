#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "files/file_failure.h"
#include "files/kept_attributes.h"
#include "files/output_file.h"

// A new file written beside the file it replaces and renamed over it only when whole, so that the
// name holds all its old bytes or all its new ones at every moment, and nothing is left beside it
// when the run fails or is interrupted. The file replaced is the one that the caller's own open of
// the name reached, so a symbolic link leads only where the system lets an open follow it (the
// link stays, its target is replaced); the folder is held open from then on, so a link changed
// later cannot redirect the rename. The new file is its runner's alone, mode 0600, until it is
// whole: only then does it take the old file's owner, group, permission bits and access ACL. It
// prints nothing: each step returns what failed, and the caller reports it.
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

  // Finds the folder and the entry of the file that the caller opened as name, described by
  // opened, by following name's own links as the open did, and opens the folder (Step::Open when
  // it cannot; Step::Refused when the name no longer leads to that file). Without opened, name
  // leads to nothing, and the new file takes it in name's own folder.
  FileResult resolve(const char* name, const struct stat* opened);
  // Makes the temporary file in the resolved folder, mode 0600 (Step::MakeTemporary when the
  // folder will not take it). Refuses an existing file that the user may not write (Step::Open).
  FileResult createTemporary();
  // Takes the extended attributes of the open file descriptor, the one replaced, over: those that
  // grant nothing at once (Step::KeepAttributes when the system refuses one), its access ACL at
  // commit.
  FileResult takeAttributes(int descriptor);
  // From commit on, the new file takes original's owner and group where they differ from the
  // runner's, and its permission bits less set-user-ID and set-group-ID (the new contents are not
  // the program that was trusted with them). Without it, a new file takes 0666 & ~umask.
  void keepAccessOf(const struct stat& original) { original_ = original; }
  // Removes the temporary file, unless it was renamed; the name is left as it was.
  void discard();
  // Removes what stands under the resolved name: the empty file that the caller's open made
  // there, which the new file is to take the place of only when whole.
  void removeExisting();

  // What stood under the resolved name when it was prepared (not following a link); none when
  // nothing did.
  const std::optional<struct stat>& existing() const { return existing_; }
  // The folder the file is replaced in, as it is named in messages: "." for a name typed without
  // one.
  const std::string& folderName() const { return folderName_; }
  // True when the name now leads, without following a link, to the file described by before,
  // with the same size, modification time and change time.
  bool isUnchanged(const struct stat& before) const;
  // Whether the system would let the runner give the new file original's owner and group.
  bool mayTakeOwnerAndGroup(const struct stat& original) const;

  OutputFile& output() { return output_; }
  const OutputFile& output() const { return output_; }

  // Syncs (when Synced) the temporary file, gives it the owner, group, permission bits and
  // access ACL it keeps (Step::KeepOwner, Step::KeepPermissions, Step::KeepAttributes), closes
  // it, refuses (Step::Refused) when the name no longer holds what stood there at resolve (the
  // same device and inode, or still nothing) or when mayReplace (when given) says no, renames the
  // file over the name and syncs the folder. A signal from the rename on no longer ends the run:
  // the name holds the new file, and the run ends with its own status. Whatever fails, no
  // temporary file is left.
  FileResult commit(const std::function<bool()>& mayReplace = nullptr);

private:
  // discard, then the failure of step with the errno it left.
  FileFailure fail(FileFailure::Step step);
  // True when the resolved name, not following a link, still leads to the file that stood there
  // when it was resolved, or still to nothing.
  bool holdsWhatWasResolved() const;
  // The owner, group, permission bits and access ACL, given once the contents are whole.
  FileResult giveAccess();

  std::string folderName_; // "." for a name typed without a folder
  std::string entry_;      // the file's name inside the folder
  std::string temporary_;  // the temporary file's name inside the folder; empty: none made
  int folder_ = -1;
  std::optional<struct stat> existing_;
  std::optional<struct stat> original_; // whose owner, group and permission bits the file keeps
  KeptAttributes attributes_;
  OutputFile output_;
  bool renamed_ = false;
  Durability durability_;
};
