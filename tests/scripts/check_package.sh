#!/usr/bin/env bash
# `cpack -G DEB` builds a package named vek that holds the tool, its manual page, the documents
# Debian asks for, the sample files and the bash completion; the tool unpacked from it works,
# and lintian, where it is installed, finds no fault in it. Installing it with dpkg needs root,
# so that is left to a person.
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
packages=("$scratch"/package/vek_*.deb)
[[ ${#packages[@]} -eq 1 && -f ${packages[0]} ]] || fail "cpack made no vek_*.deb"
package=${packages[0]}

[[ $(dpkg-deb -f "$package" Package) == vek ]] || fail "the package is not named vek"
# A build for another machine names that machine, not the one it was built on.
architecture=${VEK_PACKAGE_ARCHITECTURE:-$(dpkg --print-architecture)}
[[ $(dpkg-deb -f "$package" Architecture) == "$architecture" ]] ||
  fail "the package is for $(dpkg-deb -f "$package" Architecture), not $architecture"
if command -v dpkg-shlibdeps >/dev/null; then
  dpkg-deb -f "$package" Depends | grep -q 'libc6' || fail "the package does not depend on libc6"
fi
dpkg-deb -x "$package" "$scratch/root"
checkInstalledFiles "$scratch/root/usr" "$sourceDir" "$version"
checkVekRuns "$scratch/root/usr/bin/vek" "$built" "$sourceDir/examples/hello.pfh" "$scratch"
checkPfhRuns "$scratch/root/usr/bin/pfh" "$sourceDir/examples/hello.pfh" "$scratch"

# An initial package closes no bug: vek is not uploaded to Debian, so there is no request to
# package it that the changelog could close.
if command -v lintian >/dev/null; then
  lintian "$package" 2>&1 | grep -v 'running with root privileges' |
    grep -v '^W: vek: initial-upload-closes-no-bugs ' >"$scratch/lintian.log" || true
  [[ ! -s $scratch/lintian.log ]] || fail "lintian finds faults in the package:
$(cat "$scratch/lintian.log")"
fi
