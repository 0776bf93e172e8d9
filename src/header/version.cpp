/*
 * Returns the version macros this was compiled with as one value.
 */
#include "pfh/version.h"

namespace pfh {

Version version() {
  return {PFH_VERSION_MAJOR, PFH_VERSION_MINOR, PFH_VERSION_PATCH};
}

} // namespace pfh
