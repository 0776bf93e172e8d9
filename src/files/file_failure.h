#pragma once

#include <optional>

// What failed in the files layer, with the system's reason; the mode that called chooses the
// message and the exit status.
struct FileFailure {
  enum class Step {
    SameFile,        // the output is the input itself
    OpenInput,       // the file to replace in place could not be opened, locked or examined
    NotRegular,      // the file to replace in place is not a regular file
    Open,            // the name could not be resolved, its folder opened, or the file opened
    MakeTemporary,   // the folder would not take the temporary file
    KeepOwner,       // the new file could not take the old one's owner and group
    KeepPermissions, // the new file could not take the old one's permission bits
    KeepAttributes,  // the new file could not take the old one's extended attributes
    HardLinks,       // the file to replace in place has other names, which a rename would split
    Write,           // a write, sync, close or rename of the new file
    SyncFolder,      // the sync of the folder after the rename: the name already holds the new file
    Refused,         // the caller's last check before the rename said no
  };
  Step step;
  int error = 0; // errno; 0 for SameFile, NotRegular, HardLinks and Refused
};

// None when the step was done.
using FileResult = std::optional<FileFailure>;
