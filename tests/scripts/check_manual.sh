#!/usr/bin/env bash
# The manual page renders with no warning at all: groff's strictest warnings, and mandoc's
# lint.
# Usage: check_manual.sh <manual page>
set -euo pipefail
manual=$1

for tool in groff mandoc; do
  if ! command -v "$tool" >/dev/null; then
    echo "Skipped: $tool is not installed, so the manual page cannot be checked: run" \
      "scripts/install-dependencies (or apt-get install $tool)"
    exit 77
  fi
done
warnings=$(groff -man -ww -z "$manual" 2>&1)
if [[ -n $warnings ]]; then
  printf 'groff warns about %s:\n%s\n' "$manual" "$warnings"
  exit 1
fi

mandoc -T lint -W warning "$manual"
