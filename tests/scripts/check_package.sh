#!/usr/bin/env bash
# `cpack -G DEB` builds three packages: vek, which holds the tool, its manual page, the
# documents Debian asks for, the sample files and the bash completion; libpfh1, the shared
# library, which has ldconfig run by a trigger; libpfh-dev, its headers, CMake package and
# pkg-config file. The tool unpacked from them works, and lintian, where it is installed, finds
# no fault in any of them. Installing them with dpkg needs root, so that is left to a person.
# Usage: check_package.sh <cpack> <build folder> <built vek> <source folder> <version>
set -euo pipefail
cpack=$1 build=$2 built=$3 sourceDir=$4 version=$5
source "$(dirname "$0")/vek_runs.sh"

if ! command -v dpkg-deb >/dev/null; then
  echo "Skipped: dpkg-deb is not installed, so no Debian package can be built"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package" >"$scratch/cpack.log" ||
  fail "cpack failed: $(cat "$scratch/cpack.log")"
onePackage() { # name: the path of the one package of that name
  local -a found=("$scratch"/package/"$1"_*.deb)
  [[ ${#found[@]} -eq 1 && -f ${found[0]} ]] || fail "cpack made no $1_*.deb"
  echo "${found[0]}"
}
package=$(onePackage vek)
library=$(onePackage libpfh1)
development=$(onePackage libpfh-dev)

[[ $(dpkg-deb -f "$package" Package) == vek ]] || fail "the package is not named vek"
# A build for another machine names that machine, not the one it was built on.
architecture=${VEK_PACKAGE_ARCHITECTURE:-$(dpkg --print-architecture)}
[[ $(dpkg-deb -f "$package" Architecture) == "$architecture" ]] ||
  fail "the package is for $(dpkg-deb -f "$package" Architecture), not $architecture"
if command -v dpkg-shlibdeps >/dev/null; then
  dpkg-deb -f "$package" Depends | grep -q 'libc6' || fail "the package does not depend on libc6"
fi
dpkg-deb -f "$package" Depends | grep -q "libpfh1 (= $version-" ||
  fail "vek does not depend on its own libpfh1"
[[ $(dpkg-deb -f "$package" Recommends) == bash-completion ]] ||
  fail "vek does not recommend bash-completion, which its completions need"
dpkg-deb -f "$development" Depends | grep -q "libpfh1 (= $version-" ||
  fail "libpfh-dev does not depend on its own libpfh1"
dpkg-deb --ctrl-tarfile "$library" | tar -xO ./triggers | grep -qx 'activate-noawait ldconfig' ||
  fail "libpfh1 does not have ldconfig run by a trigger"
for file in "$package" "$library" "$development"; do
  dpkg-deb -x "$file" "$scratch/root"
done
checkInstalledFiles "$scratch/root/usr" "$sourceDir" "$version" /usr
[[ -n $(find "$scratch/root/usr/lib" -name 'libpfh.so.1') ]] || fail "libpfh1 holds no libpfh.so.1"
[[ -f $scratch/root/usr/include/pfh/pfh.h ]] || fail "libpfh-dev holds no headers"
LD_LIBRARY_PATH=$(dirname "$(find "$scratch/root/usr/lib" -name 'libpfh.so.1')")
export LD_LIBRARY_PATH
checkVekRuns "$scratch/root/usr/bin/vek" "$built" "$sourceDir/examples/hello.pfh" "$scratch"
checkPfhRuns "$scratch/root/usr/bin/pfh" "$sourceDir/examples/hello.pfh" "$scratch"

# An initial package closes no bug: vek is not uploaded to Debian, so there is no request to
# package it that the changelog could close.
if command -v lintian >/dev/null; then
  lintian "$package" "$library" "$development" 2>&1 | grep -v 'running with root privileges' |
    grep -Ev '^W: (vek|libpfh1|libpfh-dev): initial-upload-closes-no-bugs ' >"$scratch/lintian.log" ||
    true
  [[ ! -s $scratch/lintian.log ]] || fail "lintian finds faults in the packages:
$(cat "$scratch/lintian.log")"
fi
