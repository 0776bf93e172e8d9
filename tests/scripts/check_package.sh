#!/usr/bin/env bash
# `cpack -G DEB` builds three packages: vek, which holds the tool, its manual page, the
# documents Debian asks for, the sample files and the bash completion; libpfh<SONAME>, the
# shared library, which has ldconfig run by a trigger and a symbols file; libpfh-dev, its
# headers, CMake package and pkg-config file. The tool unpacked from them works, every entry has
# its fixed mode whatever the builder's umask, and lintian finds no fault in any of them.
# Installing them with dpkg needs root, so that is left to a person.
# Usage: check_package.sh <cpack> <build folder> <built vek> <source folder> <version> <soversion>
set -euo pipefail
cpack=$1 build=$2 built=$3 sourceDir=$4 version=$5 soversion=$6
libraryPackage=libpfh$soversion
source "$(dirname "$0")/vek_runs.sh"

if ! command -v dpkg-deb >/dev/null; then
  echo "Skipped: dpkg-deb is not installed, so no Debian package can be built"
  exit 77
fi
if ! command -v lintian >/dev/null; then
  echo "Skipped: lintian is not installed, so the packages cannot be checked: run" \
    "scripts/install-dependencies (or apt-get install lintian)"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Built under the most open and the most closed umask: the modes must not follow either.
for mask in 000 077; do
  (umask "$mask" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package-$mask" \
    >"$scratch/cpack.log") || fail "cpack under umask $mask failed: $(cat "$scratch/cpack.log")"
  for file in "$scratch/package-$mask"/*.deb; do
    # Folders 0755, programs 0755, other files 0644, links as they are.
    wrongModes=$(dpkg-deb -c "$file" | awk '
      { mode = $1; path = $6 }
      mode ~ /^l/ { next }
      mode ~ /^d/ { if (mode != "drwxr-xr-x") print mode, path; next }
      path ~ /^\.\/usr\/bin\// { if (mode != "-rwxr-xr-x") print mode, path; next }
      mode != "-rw-r--r--" { print mode, path }')
    [[ -z $wrongModes ]] || fail "built under umask $mask, ${file##*/} holds:
$wrongModes"
  done
done
mv "$scratch/package-000" "$scratch/package"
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
# Outputs are taken whole before grep -q looks at them: grep leaving at the first match would
# kill a writer with more to write by SIGPIPE, which pipefail reports as a failed check.
if command -v dpkg-shlibdeps >/dev/null; then
  grep -q 'libc6' <<<"$(dpkg-deb -f "$package" Depends)" || fail "the package does not depend on libc6"
fi
grep -q "$libraryPackage (= $version-" <<<"$(dpkg-deb -f "$package" Depends)" ||
  fail "vek does not depend on its own $libraryPackage"
grep -q "$libraryPackage (= $version-" <<<"$(dpkg-deb -f "$development" Depends)" ||
  fail "libpfh-dev does not depend on its own $libraryPackage"
grep -qx 'bash-completion' <<<"$(dpkg-deb -f "$package" Recommends)" ||
  fail "vek does not recommend bash-completion, without which its completion is inactive"
grep -qx 'activate-noawait ldconfig' <<<"$(dpkg-deb --ctrl-tarfile "$library" | tar -xO ./triggers)" ||
  fail "$libraryPackage does not have ldconfig run by a trigger"
# Only a 64-bit machine's package has a symbols file (CMakeLists.txt says why).
if [[ $(dpkg-architecture -a"$architecture" -qDEB_HOST_ARCH_BITS 2>/dev/null) == 64 ]]; then
  grep -q "^libpfh.so.$soversion $libraryPackage " <<<"$(dpkg-deb --ctrl-tarfile "$library" | tar -xO ./symbols)" ||
    fail "$libraryPackage has no symbols file for libpfh.so.$soversion"
fi
for file in "$package" "$library" "$development"; do
  dpkg-deb -x "$file" "$scratch/root"
done
checkInstalledFiles "$scratch/root/usr" "$sourceDir" "$version" /usr
[[ -n $(find "$scratch/root/usr/lib" -name "libpfh.so.$soversion") ]] ||
  fail "$libraryPackage holds no libpfh.so.$soversion"
[[ -f $scratch/root/usr/include/pfh/pfh.h ]] || fail "libpfh-dev holds no headers"
[[ -f $scratch/root/usr/share/doc/libpfh-dev/library.md ]] || fail "libpfh-dev holds no library.md"
[[ -f $scratch/root/usr/share/doc/vek/json.md ]] || fail "vek holds no json.md"
# The packaged programs carry no search path: /usr's library folder is the loader's own.
for program in "$scratch"/root/usr/bin/*; do
  ! grep -q 'R.*PATH' <<<"$(readelf -d "$program")" || fail "$program has a library search path"
done
LD_LIBRARY_PATH=$(dirname "$(find "$scratch/root/usr/lib" -name "libpfh.so.$soversion")")
export LD_LIBRARY_PATH
checkVekRuns "$scratch/root/usr/bin/vek" "$built" "$sourceDir/examples/hello.pfh" "$scratch"
checkPfhRuns "$scratch/root/usr/bin/pfh" "$sourceDir/examples/hello.pfh" "$scratch"
# With the Python binding built, python3-pfh holds it for the Python it was built for.
packages=("$package" "$library" "$development")
if [[ ${VEK_PYTHON:-0} == 1 ]]; then
  python=$(onePackage python3-pfh)
  packages+=("$python")
  grep -q "$libraryPackage (= $version-" <<<"$(dpkg-deb -f "$python" Depends)" ||
    fail "python3-pfh does not depend on its own $libraryPackage"
  pythonVersion=$(/usr/bin/python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
  grep -q "python3 (>= $pythonVersion~)" <<<"$(dpkg-deb -f "$python" Depends)" ||
    fail "python3-pfh does not depend on Python $pythonVersion"
  dpkg-deb -x "$python" "$scratch/root"
  checkPythonRuns "$scratch/root/usr/lib/python3/dist-packages" "$version" \
    "$sourceDir/examples/hello.pfh"
fi

# An initial package closes no bug: vek is not uploaded to Debian, so there is no request to
# package it that the changelog could close.
lintian "${packages[@]}" 2>&1 | grep -v 'running with root privileges' |
  grep -Ev "^W: (vek|$libraryPackage|libpfh-dev|python3-pfh): initial-upload-closes-no-bugs " \
    >"$scratch/lintian.log" ||
  true
[[ ! -s $scratch/lintian.log ]] || fail "lintian finds faults in the packages:
$(cat "$scratch/lintian.log")"
