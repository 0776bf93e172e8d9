#!/usr/bin/env bash
# The symbols file of libpfh's Debian package names every symbol the built library exports:
# dpkg-gensymbols -c1 fails when one it names is gone. A symbol the library gained is shown, to
# be added to the file with the version that brought it.
# The version is the package's (1.2.0-1): dpkg-gensymbols lets a symbol of the very version it is
# given vanish, as one that was never released.
# With --update, writes the symbols file from the library instead, every symbol at the version
# given: for a new SONAME's first release.
# Usage: check_symbols.sh <library> <symbols file> <package> <package version> [--update]
set -euo pipefail
library=$1 symbols=$2 package=$3 version=$4 update=${5:-}

fail() {
  echo "$*" >&2
  exit 1
}
command -v dpkg-gensymbols >/dev/null ||
  fail "dpkg-gensymbols is not installed, so the symbols file cannot be checked: install it with \`apt-get install dpkg-dev\`"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# dpkg-gensymbols reads the package's name from a control file and the library from the
# package's tree.
mkdir -p "$scratch/debian" "$scratch/tree/usr/lib"
printf 'Source: vek\n\nPackage: %s\nArchitecture: any\n' "$package" >"$scratch/debian/control"
cp "$library" "$scratch/tree/usr/lib/"
cd "$scratch"
if [[ $update == --update ]]; then
  dpkg-gensymbols -p"$package" -v"${version%-*}" -Ptree -O"$scratch/found" >/dev/null 2>&1
  # The private node is no part of the ABI: one optional pattern stands for whatever it holds.
  {
    head -n 1 "$scratch/found"
    echo "* Build-Depends-Package: libpfh-dev"
    echo " (symver|optional)PFH_PRIVATE ${version%-*}"
    tail -n +2 "$scratch/found" | grep -v '@PFH_PRIVATE '
  } >"$symbols"
  echo "wrote $symbols"
  exit 0
fi
dpkg-gensymbols -p"$package" -v"$version" -Ptree -I"$symbols" -O"$scratch/found" -c1 >"$scratch/diff" 2>&1 ||
  fail "the library lacks symbols that $symbols names:
$(cat "$scratch/diff")"
if [[ -s $scratch/diff ]]; then
  echo "the library exports symbols that $symbols does not name yet:"
  cat "$scratch/diff"
fi
