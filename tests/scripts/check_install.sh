#!/usr/bin/env bash
# `cmake --install` into a fresh prefix gives a working bin/vek (on the installed libpfh), the
# manual page, the documents, the sample files and the bash completion; without gzip it fails
# and says so.
# Usage: check_install.sh <cmake> <build folder> <built vek> <source folder> <version>
set -euo pipefail
cmake=$1 build=$2 built=$3 sourceDir=$4 version=$5
source "$(dirname "$0")/vek_runs.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix

"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" ||
  fail "cmake --install failed: $(cat "$scratch/install.log")"
checkInstalledFiles "$prefix" "$sourceDir" "$version"
# The installed programs find the installed library by themselves, without ldconfig or a
# search path in the environment: under a prefix of any name, and under /usr/local (here a
# scratch root laid out as it), whose library folder the loader searches only once ldconfig ran.
unset LD_LIBRARY_PATH
checkVekRuns "$prefix/bin/vek" "$built" "$sourceDir/examples/hello.pfh" "$scratch"
checkPfhRuns "$prefix/bin/pfh" "$sourceDir/examples/hello.pfh" "$scratch"
DESTDIR=$scratch/root "$cmake" --install "$build" --prefix /usr/local >"$scratch/install.log" ||
  fail "cmake --install into /usr/local failed: $(cat "$scratch/install.log")"
checkVekRuns "$scratch/root/usr/local/bin/vek" "$built" "$sourceDir/examples/hello.pfh" "$scratch"
checkPfhRuns "$scratch/root/usr/local/bin/pfh" "$sourceDir/examples/hello.pfh" "$scratch"
# With the Python binding built, the install holds it where Debian's Python looks under a prefix
# other than /usr: lib/python3.X/dist-packages, which is on its path for /usr/local. The module
# finds the library by itself there too.
if [[ ${VEK_PYTHON:-0} == 1 ]]; then
  pythonVersion=$(/usr/bin/python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
  checkPythonRuns "$prefix/lib/python$pythonVersion/dist-packages" "$version" \
    "$sourceDir/examples/hello.pfh"
  [[ -d $scratch/root/usr/local/lib/python$pythonVersion/dist-packages/pfh ]] ||
    fail "the Python package is not where Python $pythonVersion looks under /usr/local"
  /usr/bin/python3 -c 'import sys; sys.exit("/usr/local/lib/python'"$pythonVersion"'/dist-packages" not in sys.path)' ||
    fail "Python $pythonVersion does not look in /usr/local/lib/python$pythonVersion/dist-packages"
fi

# Without gzip the install stops and says what to install (CMake wraps the message's lines).
if PATH=$scratch/nowhere "$cmake" --install "$build" --prefix "$scratch/without-gzip" \
  >"$scratch/without-gzip.log" 2>&1; then
  fail "cmake --install without gzip succeeded"
fi
grep -q 'gzip is not installed;.*apt-get install gzip' <<<"$(tr -s ' \n' '  ' <"$scratch/without-gzip.log")" ||
  fail "cmake --install without gzip does not say so: $(cat "$scratch/without-gzip.log")"
