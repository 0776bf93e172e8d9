#!/usr/bin/env bash
# `cmake --install` into an empty prefix gives libpfh with its SONAME and version, exporting
# only pfh:: symbols, its headers, its CMake package and its pkg-config file; the client in
# examples/list-titles, built outside the source tree once with find_package(pfh 1.1) and once
# with pkg-config, runs against it and lists the sample directory file.
# Usage: check_library_install.sh <cmake> <build folder> <source folder> <library version>
#   <soversion>
set -euo pipefail
cmake=$1 build=$2 sourceDir=$3 version=$4 soversion=$5
source "$(dirname "$0")/vek_runs.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" ||
  fail "cmake --install failed: $(cat "$scratch/install.log")"
library=$(find "$prefix" -name "libpfh.so.$version" -type f)
[[ -n $library ]] || fail "libpfh.so.$version is not installed"
libdir=$(dirname "$library")
[[ $(readlink "$libdir/libpfh.so.$soversion") == "libpfh.so.$version" ]] ||
  fail "libpfh.so.$soversion does not lead to libpfh.so.$version"
[[ -L $libdir/libpfh.so ]] || fail "libpfh.so, for linking, is not installed"
objdump -p "$library" | grep -q "SONAME *libpfh.so.$soversion\$" ||
  fail "the library's SONAME is not libpfh.so.$soversion"
[[ -f $prefix/include/pfh/pfh.h ]] || fail "the headers are not installed in include/pfh"

# Everything the library exports is in namespace pfh (its typeinfo and vtables included).
exported=$(nm -D --defined-only "$library" | awk '{ print $3 }' | c++filt)
outside=$(grep -v 'pfh::' <<<"$exported" || true)
[[ -z $outside ]] || fail "the library exports more than pfh::
$outside"

expected="00001a2b Club news for April, corrected
00001a2c Net tonight on the evening pass
00001a2d Keplerian elements, week 15"
checkClient() { # client how
  local out
  out=$(LD_LIBRARY_PATH=$libdir "${emulator[@]}" "$1" "$sourceDir/examples/directory.pfd") ||
    fail "the client built with $2 failed"
  [[ $out == "$expected" ]] || fail "the client built with $2 printed:
$out"
}

cp -r "$sourceDir/examples/list-titles" "$scratch/client"
# A cross build names its toolchain, whose search stays within the target's root: pfh_DIR
# points past it.
# A sanitized library wants its client sanitized too: VEK_CLIENT_FLAGS says how.
read -ra clientFlags <<<"${VEK_CLIENT_FLAGS:-}"
if ! "$cmake" -S "$scratch/client" -B "$scratch/client/build" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_FLAGS="${clientFlags[*]}" \
  ${VEK_TOOLCHAIN:+-DCMAKE_TOOLCHAIN_FILE="$VEK_TOOLCHAIN" -Dpfh_DIR="$libdir/cmake/pfh"} \
  >"$scratch/client.log" 2>&1 || ! "$cmake" --build "$scratch/client/build" >>"$scratch/client.log" 2>&1; then
  fail "the client does not build with find_package(pfh): $(cat "$scratch/client.log")"
fi
checkClient "$scratch/client/build/list-titles" "find_package(pfh)"

export PKG_CONFIG_PATH=$libdir/pkgconfig
# shellcheck disable=SC2046 # the flags are words of their own
"${CXX:-c++}" "${clientFlags[@]}" -o "$scratch/list-titles" "$scratch/client/list_titles.cpp" \
  $(pkg-config --cflags --libs pfh) 2>"$scratch/pkg-config.log" ||
  fail "the client does not build with pkg-config: $(cat "$scratch/pkg-config.log")"
checkClient "$scratch/list-titles" "pkg-config"
