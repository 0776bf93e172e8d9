#!/usr/bin/env bash
# Runs every example command shown in the README and the manual page and compares
# what it prints with what the document shows, so the documents cannot drift from the tool.
# The README's commands run in the source tree and must leave it as they found it; the
# manual's run in a copy of the installed sample files, as the manual says.
# A command is a line "$ command" in an indented block; the lines after it, at the same
# indentation, are its standard output and standard error as shown.
# The Python document's commands run the system's Python on the built package, when there is one.
# Usage: check_examples.sh <built vek> <source folder> <built pfh> [<folder of the built Python
#        package pfh>]
set -euo pipefail
built=$1 sourceDir=$2 builtPfh=$3 pythonPackages=${4:-}
source "$(dirname "$0")/vek_runs.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Splits a text into cmd.N and expected.N files under the folder given.
extractExamples() {
  awk -v dir="$1" '
    function finish() { if (n > 0) close(dir "/expected." n); pending = 0 }
    match($0, /^ +\$ /) {
      finish(); n++; indent = RLENGTH - 2
      printf "%s\n", substr($0, RLENGTH + 1) > (dir "/cmd." n); close(dir "/cmd." n)
      printf "" > (dir "/expected." n); inCommand = 1; next
    }
    inCommand && $0 == "" { pending++; next }
    inCommand && substr($0, 1, indent) ~ /^ *$/ && length($0) > indent {
      for (; pending > 0; pending--) print "" > (dir "/expected." n)
      print substr($0, indent + 1) > (dir "/expected." n); next
    }
    { inCommand = 0; pending = 0 }
    END { finish(); print n > (dir "/count") }
  '
}

# Every file under a folder with a sum of its bytes, one a line.
treeState() {
  (cd "$1" && find . -type f -exec md5sum {} + | sort)
}

# Runs the examples of one document in order, in one folder laid out as the source tree is,
# from the subfolder given ("." for the top).
checkDocument() {
  local name=$1 folder=$2 examples=$scratch/$1 work=$scratch/$1-work
  mkdir -p "$examples" "$work/build" "$work/bin"
  cp -R "$sourceDir/examples" "$work/examples"
  # The README runs the build's ./build/vek and ./build/pfh, the manuals installed ones.
  vekCommand "$built" "$work/build/vek"
  vekCommand "$built" "$work/bin/vek"
  vekCommand "$builtPfh" "$work/build/pfh"
  vekCommand "$builtPfh" "$work/bin/pfh"
  if [ -n "$pythonPackages" ]; then
    printf '#!/usr/bin/env bash\nsource %s\nPYTHONPATH=%s systemPython "$@"\n' \
      "$(realpath "$(dirname "$0")/vek_runs.sh")" "$pythonPackages" >"$work/bin/python3"
    chmod +x "$work/bin/python3"
  fi
  extractExamples "$examples"
  local count
  count=$(cat "$examples/count")
  [ "$count" -gt 0 ] || fail "$name shows no example commands"
  local treeBefore
  treeBefore=$(treeState "$work")
  for ((i = 1; i <= count; i++)); do
    # On a terminal, as a user runs it: standard output goes out line by line between the
    # messages, and no line end is turned into a carriage return and a line feed.
    (cd "$work/$folder" && PATH="$work/bin:$PATH" TZ=UTC LC_ALL=C script -qec "stty -onlcr; $(cat "$examples/cmd.$i")" \
      /dev/null </dev/null >"$examples/actual.$i" 2>&1) || true
    # Trailing line ends do not show in a document, so they do not count.
    if [ "$(cat "$examples/expected.$i")" != "$(cat "$examples/actual.$i")" ]; then
      fail "$name: \$ $(cat "$examples/cmd.$i") prints otherwise than shown:
$(diff "$examples/expected.$i" "$examples/actual.$i")"
    fi
  done
  if [[ $folder == . && $(treeState "$work") != "$treeBefore" ]]; then
    fail "$name: the examples leave files behind or change them:
$(diff <(echo "$treeBefore") <(treeState "$work"))"
  fi
}

checkDocument README . <"$sourceDir/README.md"
if [ -n "$pythonPackages" ]; then
  checkDocument python . <"$sourceDir/docs/python.md"
fi
# The manual's examples are its .EX blocks; written out indented, each line that ends in a
# backslash joined to the next as roff joins them, with the roff escapes they use turned back
# into the characters they stand for.
manualExamples() {
  awk '/^\.EX/ { inside = 1; next } /^\.EE/ { inside = 0; print "."; next }
       inside && /\\$/ { joined = joined substr($0, 1, length($0) - 1); next }
       { print (inside ? "    " joined $0 : "."); joined = "" }' "$1" |
    sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" -e 's/\\e/\\/g'
}
manualExamples "$sourceDir/man/vek.1" | checkDocument manual examples
manualExamples "$sourceDir/man/pfh.1" | checkDocument pfh-manual examples
