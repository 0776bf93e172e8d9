#!/usr/bin/env bash
# Run by ctest after the tests: names each skipped test with the reason it gave, which ctest
# itself does not show. A GoogleTest skip gives its reason on the line after "...: Skipped";
# a script test prints "Skipped: <reason>" before it exits with 77.
# Usage: skip_reasons.sh <ctest's Testing/Temporary/LastTest.log.tmp>
set -euo pipefail
[[ -f $1 ]] || exit 0
awk '
  /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[^:]*: /, "", name); next }
  reasonNext { print "Skipped " name ": " $0; reasonNext = 0; next }
  /: Skipped$/ { reasonNext = 1; next }
  /^Skipped: / { print "Skipped " name ": " substr($0, 10) }
' "$1"
