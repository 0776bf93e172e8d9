#!/usr/bin/env bash
# `cpack -G DEB` builds three packages: vek, which holds the tool, its manual page, the
# documents Debian asks for, the sample files and the bash completion; libpfh<SONAME>, the
# shared library, which has ldconfig run by a trigger and a symbols file; libpfh-dev, its headers, CMake package and
# pkg-config file. The tool unpacked from them works, and lintian, where it is installed, finds
# no fault in any of them. Installing them with dpkg needs root, so that is left to a person.
# Usage: check_package.sh <cpack> <build folder> <built vek> <source folder> <version> <soversion>
set -euo pipefail
cpack=$1 build=$2 built=$3 sourceDir=$4 version=$5 soversion=$6
libraryPackage=libpfh$soversion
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
library=$(onePackage "$libraryPackage")
development=$(onePackage libpfh-dev)

[[ $(dpkg-deb -f "$package" Package) == vek ]] || fail "the package is not named vek"
# A build for another machine names that machine, not the one it was built on.
architecture=${VEK_PACKAGE_ARCHITECTURE:-$(dpkg --print-architecture)}
[[ $(dpkg-deb -f "$package" Architecture) == "$architecture" ]] ||
  fail "the package is for $(dpkg-deb -f "$package" Architecture), not $architecture"
if command -v dpkg-shlibdeps >/dev/null; then
  dpkg-deb -f "$package" Depends | grep -q 'libc6' || fail "the package does not depend on libc6"
fi
dpkg-deb -f "$package" Depends | grep -q "$libraryPackage (= $version-" ||
  fail "vek does not depend on its own $libraryPackage"
dpkg-deb -f "$development" Depends | grep -q "$libraryPackage (= $version-" ||
  fail "libpfh-dev does not depend on its own $libraryPackage"
dpkg-deb --ctrl-tarfile "$library" | tar -xO ./triggers | grep -qx 'activate-noawait ldconfig' ||
  fail "$libraryPackage does not have ldconfig run by a trigger"
# Only a 64-bit machine's package has a symbols file (CMakeLists.txt says why).
if [[ $(dpkg-architecture -a"$architecture" -qDEB_HOST_ARCH_BITS 2>/dev/null) == 64 ]]; then
  dpkg-deb --ctrl-tarfile "$library" | tar -xO ./symbols | grep -q "^libpfh.so.$soversion $libraryPackage " ||
    fail "$libraryPackage has no symbols file for libpfh.so.$soversion"
fi
for file in "$package" "$library" "$development"; do
  dpkg-deb -x "$file" "$scratch/root"
done
checkInstalledFiles "$scratch/root/usr" "$sourceDir" "$version" /usr
[[ -n $(find "$scratch/root/usr/lib" -name "libpfh.so.$soversion") ]] ||
  fail "$libraryPackage holds no libpfh.so.$soversion"
[[ -f $scratch/root/usr/include/pfh/pfh.h ]] || fail "libpfh-dev holds no headers"
LD_LIBRARY_PATH=$(dirname "$(find "$scratch/root/usr/lib" -name "libpfh.so.$soversion")")
export LD_LIBRARY_PATH
checkVekRuns "$scratch/root/usr/bin/vek" "$built" "$sourceDir/examples/hello.pfh" "$scratch"
checkPfhRuns "$scratch/root/usr/bin/pfh" "$sourceDir/examples/hello.pfh" "$scratch"

# An initial package closes no bug: vek is not uploaded to Debian, so there is no request to
# package it that the changelog could close.
if command -v lintian >/dev/null; then
  lintian "$package" "$library" "$development" 2>&1 | grep -v 'running with root privileges' |
    grep -Ev "^W: (vek|$libraryPackage|libpfh-dev): initial-upload-closes-no-bugs " >"$scratch/lintian.log" ||
    true
  [[ ! -s $scratch/lintian.log ]] || fail "lintian finds faults in the packages:
$(cat "$scratch/lintian.log")"
fi
