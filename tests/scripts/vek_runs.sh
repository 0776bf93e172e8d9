# shellcheck shell=bash
# Sourced by the install, package and example checks: an installed vek must answer as the built one.

# A vek built for another machine runs through the emulator that VEK_EMULATOR names, its words
# joined by spaces; empty on the build machine.
read -ra emulator <<<"${VEK_EMULATOR:-}"

# vekCommand <built vek> <path>: a command at path that runs the built vek.
vekCommand() {
  if ((${#emulator[@]} > 0)); then
    printf '#!/bin/sh\nexec %s %s "$@"\n' "${emulator[*]}" "$1" >"$2"
    chmod +x "$2"
  else
    ln -s "$1" "$2"
  fi
}

fail() {
  echo "$*" >&2
  exit 1
}

# completes <expected, blank-separated> <words of the command line, the last one being
# completed>: the bash completion function named by $completion offers exactly those words.
completes() {
  local expected=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  "${completion:?the completion function to try}" || true
  local offered
  offered=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ')
  [[ ${offered% } == "$expected" ]] ||
    fail "completing '$*' offers '${offered% }', not '$expected'"
}

# Runs vek with the arguments; leaves its standard output, standard error and exit status in
# $work/out, $work/err and $status.
runCapturing() {
  local work=$1
  shift
  status=0
  "${emulator[@]}" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
}

# checkVekRuns <installed vek> <built vek> <sample file> <scratch folder>
checkVekRuns() {
  local installed=$1 built=$2 sample=$3 scratch=$4
  mkdir -p "$scratch/installed" "$scratch/built"
  [[ -x $installed ]] || fail "$installed is not an executable file"

  runCapturing "$scratch/installed" "$installed"
  [[ $status -eq 1 ]] || fail "$installed without arguments: status $status, not 1"
  [[ ! -s $scratch/installed/out ]] || fail "$installed without arguments wrote to standard output"
  grep -qx 'Usage: vek \[-s\] \[-h\] \[-7\] <inputfile> \[<outputfile>\]' <<<"$(head -n 1 "$scratch/installed/err")" ||
    fail "$installed without arguments gave no usage text"
  runCapturing "$scratch/built" "$built"
  cmp -s "$scratch/installed/err" "$scratch/built/err" ||
    fail "$installed gives another usage text than $built"

  runCapturing "$scratch/installed" "$installed" "$sample"
  [[ $status -eq 0 ]] || fail "$installed $sample: status $status, not 0"
  [[ -s $scratch/installed/out ]] || fail "$installed $sample printed nothing"
  [[ ! -s $scratch/installed/err ]] || fail "$installed $sample warned: $(cat "$scratch/installed/err")"
  runCapturing "$scratch/built" "$built" "$sample"
  cmp -s "$scratch/installed/out" "$scratch/built/out" ||
    fail "$installed $sample prints another report than $built"
}

# Bytes 3, 4 to 7 and 8 of a gzip header: flags, time stamp, extra flags.
gzipHeaderIs() { # file flags time extraFlags
  [[ $(od -An -tu1 -j3 -N1 "$1" | tr -d ' ') == "$2" &&
    $(od -An -tu4 -j4 -N4 "$1" | tr -d ' ') == "$3" &&
    $(od -An -tu1 -j8 -N1 "$1" | tr -d ' ') == "$4" ]]
}

# checkInstalledFiles <folder of the files> <source folder> <upstream version> [<prefix>]
# The manual and the changelogs compressed as `gzip -9n` makes them (no name, no time stamp,
# best compression), the manual naming the sample files under the prefix they were installed
# for (the folder of the files, unless a package unpacked elsewhere), the copyright in Debian's
# format with the licence's own text, the sample files and the bash completion.
checkInstalledFiles() {
  local prefix=$1 sourceDir=$2 version=$3 installedFor=${4:-$1} doc=$1/share/doc/vek file page
  for file in "$prefix/share/man/man1/vek.1.gz" "$prefix/share/man/man1/pfh.1.gz" \
    "$doc/changelog.gz" "$doc/changelog.Debian.gz"; do
    [[ -f $file ]] || fail "$file is not installed"
    gzipHeaderIs "$file" 0 0 2 || fail "$file is not compressed with gzip -9n"
  done
  for page in vek.1 pfh.1; do
    gzip -dc "$prefix/share/man/man1/$page.gz" |
      cmp -s - <(sed "s|/usr/share/doc/vek/|$installedFor/share/doc/vek/|g" "$sourceDir/man/$page") ||
      fail "share/man/man1/$page.gz does not hold man/$page with the documents in $installedFor"
  done
  gzip -dc "$doc/changelog.gz" | cmp -s - "$sourceDir/NEWS" || fail "changelog.gz does not hold NEWS"
  cmp -s "$doc/json.md" "$sourceDir/docs/json.md" || fail "$doc/json.md is not installed"
  [[ $(head -n 1 "$sourceDir/NEWS") == "vek $version" ]] ||
    fail "NEWS does not begin with the entry for vek $version"
  grep -q "^vek ($version-[0-9]*) " <<<"$(gzip -dc "$doc/changelog.Debian.gz" | head -n 1)" ||
    fail "changelog.Debian.gz does not begin with an entry for vek $version"

  cmp -s "$doc/copyright" "$sourceDir/packaging/copyright" || fail "$doc/copyright is not installed"
  grep -q '^Format: .*copyright-format/1.0/$' <<<"$(head -n 1 "$doc/copyright")" ||
    fail "the copyright file is not in Debian's machine-readable format"
  # The licence paragraph is LICENSE's text from its first sentence on, indented one blank.
  awk '/^License: Expat$/ { n++; next } n == 2 { sub(/^ /, ""); print ($0 == "." ? "" : $0) }' \
    "$doc/copyright" | cmp -s - <(sed -n '/^Permission is hereby/,$p' "$sourceDir/LICENSE") ||
    fail "the licence in the copyright file differs from LICENSE"

  for file in hello.pfh hello.txt unsorted.pfd directory.pfd; do
    cmp -s "$doc/examples/$file" "$sourceDir/examples/$file" ||
      fail "$doc/examples/$file is not installed"
  done
  cmp -s "$prefix/share/bash-completion/completions/vek" "$sourceDir/packaging/vek.bash-completion" ||
    fail "the bash completion is not installed as share/bash-completion/completions/vek"
  cmp -s "$prefix/share/bash-completion/completions/pfh" "$sourceDir/packaging/pfh.bash-completion" ||
    fail "pfh's bash completion is not installed as share/bash-completion/completions/pfh"
}

# checkPfhRuns <installed pfh> <sample file> <scratch folder>: it answers and shows the sample.
checkPfhRuns() {
  local installed=$1 sample=$2 scratch=$3
  [[ -x $installed ]] || fail "$installed is not an executable file"
  runCapturing "$scratch/installed" "$installed" check "$sample"
  [[ $status -eq 0 && ! -s $scratch/installed/err ]] ||
    fail "$installed check $sample: status $status, $(cat "$scratch/installed/err")"
  runCapturing "$scratch/installed" "$installed" show --json "$sample"
  if [[ $status -ne 0 ]] ||
    ! grep -q '"name":"Title","value":"Hello from the ground station"' "$scratch/installed/out"; then
    fail "$installed show --json $sample does not show its Title"
  fi
}

# checkPythonRuns <folder holding the package pfh> <version> <a file with a header>: the
# system's Python imports the installed pfh, on the library that LD_LIBRARY_PATH names, and
# reads the header with it.
checkPythonRuns() {
  local got
  got=$(PYTHONPATH=$1 systemPython -c 'import sys, pfh
print(pfh.__version__, pfh.__file__, pfh.check(sys.argv[1]).ok)' "$3" 2>&1) ||
    fail "the installed Python package pfh does not work: $got"
  [[ $got == "$2 $1/pfh/__init__.py True" ]] ||
    fail "the installed Python package pfh says '$got', not version $2 from $1"
}

# systemPython <argument>...: the system's Python, which the binding is built for; under the
# sanitizers with their runtime loaded first (VEK_PYTHON_PRELOAD), as Python is built without it.
systemPython() {
  if [[ -n ${VEK_PYTHON_PRELOAD:-} ]]; then
    LD_PRELOAD=$VEK_PYTHON_PRELOAD ASAN_OPTIONS=detect_leaks=0 /usr/bin/python3 "$@"
  else
    /usr/bin/python3 "$@"
  fi
}
