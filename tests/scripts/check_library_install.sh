#!/usr/bin/env bash
# `cmake --install` into an empty prefix gives libpfh with its SONAME and version, exporting
# only pfh:: symbols (and vek's private ones), its headers, its CMake package and its pkg-config file; the client in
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
grep -q "SONAME *libpfh.so.$soversion\$" <<<"$(objdump -p "$library")" ||
  fail "the library's SONAME is not libpfh.so.$soversion"
[[ -f $prefix/include/pfh/pfh.h ]] || fail "the headers are not installed in include/pfh"
docs=$prefix/share/doc/libpfh-dev
for file in library.md json.md; do
  cmp -s "$docs/$file" "$sourceDir/docs/$file" || fail "docs/$file is not installed in $docs"
done
if command -v doxygen >/dev/null; then
  grep -q 'libpfh' "$docs/reference/index.html" 2>/dev/null ||
    fail "the reference is not installed in $docs/reference"
fi

# Everything the library exports is in namespace pfh (its typeinfo and vtables included), in the
# version node of its SONAME, but for what it shares with vek alone, in its private node.
exported=$(nm -D --defined-only --with-symbol-versions "$library" | awk '$2 != "A" { print $3 }' |
  c++filt)
outside=$(grep -Ev "pfh::.*@@PFH_$soversion\$|^pfh_private::.*@@PFH_PRIVATE\$" <<<"$exported" ||
  true)
[[ -z $outside ]] || fail "the library exports more than pfh:: in PFH_$soversion:
$outside"
# Nor the classes nested in its types that are its own.
nested=$(grep -E 'pfh::[A-Za-z]+::(State|Values)::' <<<"$exported" || true)
[[ -z $nested ]] || fail "the library exports its internals:
$nested"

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

# A cross build names its toolchain, whose search stays within the target's root: pfh_DIR
# points past it.
# A sanitized library wants its client sanitized too: VEK_CLIENT_FLAGS says how.
read -ra clientFlags <<<"${VEK_CLIENT_FLAGS:-}"
buildClient() { # folder of examples/
  cp -r "$sourceDir/examples/$1" "$scratch/$1"
  if ! "$cmake" -S "$scratch/$1" -B "$scratch/$1/build" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_FLAGS="${clientFlags[*]}" \
    ${VEK_TOOLCHAIN:+-DCMAKE_TOOLCHAIN_FILE="$VEK_TOOLCHAIN" -Dpfh_DIR="$libdir/cmake/pfh"} \
    >"$scratch/$1.log" 2>&1 || ! "$cmake" --build "$scratch/$1/build" >>"$scratch/$1.log" 2>&1; then
    fail "examples/$1 does not build with find_package(pfh): $(cat "$scratch/$1.log")"
  fi
}
buildClient list-titles
checkClient "$scratch/list-titles/build/list-titles" "find_package(pfh)"

export PKG_CONFIG_PATH=$libdir/pkgconfig
# C++20 is the least a client needs: the flags choose no standard, so a newer one stays.
[[ $(pkg-config --cflags pfh) != *-std=* ]] ||
  fail "pkg-config's flags choose the client's standard: $(pkg-config --cflags pfh)"
# shellcheck disable=SC2046 # the flags are words of their own
"${CXX:-c++}" -std=c++20 "${clientFlags[@]}" -o "$scratch/list-titles-pkg-config" \
  "$scratch/list-titles/list_titles.cpp" \
  $(pkg-config --cflags --libs pfh) 2>"$scratch/pkg-config.log" ||
  fail "the client does not build with pkg-config: $(cat "$scratch/pkg-config.log")"
checkClient "$scratch/list-titles-pkg-config" "pkg-config"

# The check client: the version it runs with, a sound file, and a copy one byte longer.
buildClient check-file
sample=$sourceDir/examples/hello.pfh
out=$(LD_LIBRARY_PATH=$libdir "${emulator[@]}" "$scratch/check-file/build/check-file" "$sample") ||
  fail "check-file finds $sample not sound: $out"
[[ $out == "libpfh $version, built with $version
$sample: sound" ]] || fail "check-file printed:
$out"
cp "$sample" "$scratch/changed.pfh"
printf 'X' >>"$scratch/changed.pfh"
status=0
out=$(LD_LIBRARY_PATH=$libdir "${emulator[@]}" "$scratch/check-file/build/check-file" \
  "$scratch/changed.pfh") || status=$?
[[ $status -eq 1 && $out == *"changed.pfh: File-size is not the file's" ]] ||
  fail "check-file on a longer copy: status $status, $out"
