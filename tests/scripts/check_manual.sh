#!/usr/bin/env bash
# The manual page renders with no warning at all: groff's strictest warnings, and mandoc's
# lint where mandoc is installed.
# Usage: check_manual.sh <manual page>
set -euo pipefail
manual=$1

if ! command -v groff >/dev/null; then
  echo "Skipped: groff is not installed, so the manual page cannot be checked"
  exit 77
fi
warnings=$(groff -man -ww -z "$manual" 2>&1)
if [[ -n $warnings ]]; then
  printf 'groff warns about %s:\n%s\n' "$manual" "$warnings"
  exit 1
fi

if command -v mandoc >/dev/null; then
  mandoc -T lint -W warning "$manual"
fi
