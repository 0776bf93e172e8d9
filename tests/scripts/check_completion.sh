#!/usr/bin/env bash
# The bash completion offers the option letters while no file name has been given, and file
# names after that and wherever a word does not begin with '-'.
# Usage: check_completion.sh <completion file>
set -euo pipefail
# shellcheck source=/dev/null
source "$1"
source "$(dirname "$0")/vek_runs.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
touch hello.pfh hello.txt unsorted.pfd ./-y

completion=_vek

completes '-7 -a -c -d -h -s -t' vek -
completes '-7 -a -c -d -h -s -t' vek -s -
completes '-d' vek -t -d
completes 'hello.pfh hello.txt' vek -d hel
completes '-y hello.pfh hello.txt unsorted.pfd' vek -c ''
completes 'unsorted.pfd' vek -c un
# After the first file name every word is a file name, even one that begins with '-'.
completes '-y' vek hello.pfh -
