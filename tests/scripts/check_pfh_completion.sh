#!/usr/bin/env bash
# The bash completion of pfh offers the subcommands first, then each subcommand's options, the
# values of --compression, --set and --unset, and file names.
# Usage: check_pfh_completion.sh <completion file>
set -euo pipefail
# shellcheck source=/dev/null
source "$1"
source "$(dirname "$0")/vek_runs.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
touch hello.pfh hello.txt ./-y

completion=_pfh

completes '--help --version check clean create dir edit extract list show' pfh ''
completes 'check clean create' pfh c
completes '--drop-damaged' pfh clean --d
completes '--help --json --utc' pfh list -
completes '--json' pfh show --j
completes '--verbose' pfh check hello.pfh --v
completes '--compression-description= --compression=' pfh create --compr
completes 'pkarc pkzip' pfh create --compression pk
completes 'pkarc pkzip' pfh create --compression = pk
completes 'none pkarc pkzip' pfh create --compression =
completes '--compression=pkzip' pfh create --compression=pkz
completes 'Title=' pfh edit --set Ti
completes '--entry=' pfh edit --e
completes '--file-number=' pfh edit d --f
completes 'Upload-time' pfh edit --unset = Up
# The items edit computes are not offered.
completes 'File-Description= File-ext= File-name= File-number= File-type=' pfh edit --set File-
completes 'Body-checksum' pfh edit --unset Bo
completes '' pfh edit --set Header-
completes '--help --json --utc' pfh show -
completes '--quiet' pfh check --q
completes '' pfh create --title ''
completes 'hello.pfh hello.txt' pfh show hel
completes '-y' pfh show -- -
completes 'hello.pfh hello.txt' pfh extract hel
completes '' pfh bogus ''
