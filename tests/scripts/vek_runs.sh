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
  head -n 1 "$scratch/installed/err" | grep -qx 'Usage: vek \[-s\] \[-h\] \[-7\] <inputfile> \[<outputfile>\]' ||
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
