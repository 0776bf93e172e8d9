#pragma once

/// @file
/// Which libpfh a program was built with, and which one it runs with.

#include "pfh/export.h"

/// The major version of the headers the program is built with: the library's interface changes
/// only with it.
#define PFH_VERSION_MAJOR 1
/// The minor version of the headers: a later minor version only adds to the interface.
#define PFH_VERSION_MINOR 2
/// The patch version of the headers: fixes that change nothing of the interface.
#define PFH_VERSION_PATCH 0
/// The three as one number, major * 10000 + minor * 100 + patch, for a comparison in the
/// preprocessor.
#define PFH_VERSION_NUMBER (PFH_VERSION_MAJOR * 10000 + PFH_VERSION_MINOR * 100 + PFH_VERSION_PATCH)

namespace pfh {

/// A version of libpfh, in its three parts.
struct Version {
  int major; ///< changes when the interface does
  int minor; ///< grows when the interface gains something
  int patch; ///< grows with every fix
};

/// The version of the library the program runs with, which may be later than the headers it
/// was built with (PFH_VERSION_MAJOR, PFH_VERSION_MINOR, PFH_VERSION_PATCH).
[[nodiscard]] PFH_API Version version();

} // namespace pfh
