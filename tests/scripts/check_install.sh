#!/usr/bin/env bash
# `cmake --install` into a fresh prefix gives a working bin/vek and the manual page.
# Usage: check_install.sh <cmake> <build folder> <built vek> <source folder>
set -euo pipefail
cmake=$1 build=$2 built=$3 sourceDir=$4
source "$(dirname "$0")/vek_runs.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" ||
  fail "cmake --install failed: $(cat "$scratch/install.log")"
cmp -s "$sourceDir/man/vek.1" "$prefix/share/man/man1/vek.1" ||
  fail "the manual page is not installed as share/man/man1/vek.1"
checkVekRuns "$prefix/bin/vek" "$built" "$sourceDir/examples/hello.pfh" "$scratch"
