#!/usr/bin/env bash
# libpfh's ABI is the one of the last release with the same SONAME, abi/libpfh.so.<N>.abi, or
# grows it by new symbols only: the library is built again with -g, in a folder of its own, by
# the compiler that made the baselines (g++), and abigail's abidw and abidiff compare it with the
# baseline. Any other change fails the check: the SONAME must change, and a new baseline be
# written, with --update.
# Usage: check_abi.sh <cmake> <source folder> <scratch build folder> [--update]
set -euo pipefail
cmake=$1 sourceDir=$2 build=$3 update=${4:-}

fail() {
  echo "$*" >&2
  exit 1
}
for tool in abidw abidiff; do
  command -v "$tool" >/dev/null ||
    fail "$tool is not installed, so libpfh's ABI cannot be checked: install it with \`apt-get install abigail-tools\`"
done
command -v g++ >/dev/null || fail "g++ is not installed: install it with \`apt-get install g++\`"

# ccache, where it is installed, makes a build of unchanged sources a matter of moments.
launcher=$(command -v ccache || true)
"$cmake" -S "$sourceDir" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=g++ \
  ${launcher:+-DCMAKE_CXX_COMPILER_LAUNCHER="$launcher"} -DBUILD_TESTING=OFF >"$build.log" 2>&1 ||
  fail "the -g build cannot be configured: $(cat "$build.log")"
"$cmake" --build "$build" --target pfh --parallel 2 >>"$build.log" 2>&1 ||
  fail "the -g build of libpfh failed: $(cat "$build.log")"
# Through the link the build makes to the library it built: an older version's file may still lie
# in the folder.
library=$(readlink -f "$build/libpfh.so")
soname=$(objdump -p "$library" | awk '$1 == "SONAME" { print $2 }')
[[ -n $soname ]] || fail "$library has no SONAME"
baseline=$sourceDir/abi/$soname.abi

# The private node is no part of the ABI (src/header/libpfh.map): its symbols, those of namespace
# pfh_private, are left out of the description and of the comparison. (abidw 2.2 drops nothing
# by symbol_version, so they are named by their namespace.)
suppressions=$build/private-node.abignore
printf '[suppress_function]\n  symbol_name_regexp = ^_ZN11pfh_private\n  drop = yes\n' >"$suppressions"
# The paths of the source folder are left out, so that the description is the same wherever the
# library was built.
abidw --headers-dir "$sourceDir/include/pfh" --drop-private-types --drop-undefined-syms \
  --suppressions "$suppressions" \
  --no-show-locs --no-comp-dir-path --no-corpus-path "$library" |
  sed "s|path='$sourceDir/|path='|" >"$build/$soname.abi"
if [[ $update == --update ]]; then
  cp "$build/$soname.abi" "$baseline"
  echo "wrote $baseline"
  exit 0
fi
[[ -f $baseline ]] ||
  fail "no ABI baseline for $soname: a new SONAME's first release writes abi/$soname.abi with --update"

# abidiff's status is a set of bits: 4 an ABI change, 8 an incompatible one. Added symbols are
# left out of the comparison, so that any other change fails.
status=0
report=$(abidiff --no-added-syms --suppressions "$suppressions" "$baseline" "$build/$soname.abi") ||
  status=$?
if ((status != 0)); then
  printf 'libpfh changed its ABI against %s (abidiff status %d):\n%s\n' \
    "abi/$soname.abi" "$status" "$report" >&2
  exit 1
fi
