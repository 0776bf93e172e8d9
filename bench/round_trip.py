#!/usr/bin/python3
"""The lossless round trip of bench/run: `pfh show --json F | pfh create --from-json - BODY OUT`
must give F back byte for byte, for files of one header and a body, BODY being the bytes after
the header. A header whose File-size, Body-offset and Body-checksum describe a file elsewhere,
as the bench's small files keep a directory file's entries, is made again with
--directory-entry, and so is each header cut out of a directory file, on its own with no body.
Usage: round_trip.py PFH [--entries COUNT DIRFILE]... FILE...
Prints how many files and entries came back whole; the first one that does not is an error."""

import json
import pathlib
import subprocess
import sys
import tempfile


def run(arguments: list[str], stdin: bytes | None = None) -> subprocess.CompletedProcess[bytes]:
    return subprocess.run(arguments, capture_output=True, check=False, input=stdin)


def made_again(pfh: str, original: pathlib.Path, body: pathlib.Path, folder: pathlib.Path,
               entry: bool) -> bytes:
    shown = run([pfh, "show", "--json", str(original)])
    # An entry's Body-checksum describes a body that is not there, which show warns of.
    if shown.returncode != (3 if entry else 0):
        sys.exit(f"round_trip.py: pfh show --json {original}: status {shown.returncode}, "
                 f"{shown.stderr.decode(errors='replace')}")
    again = folder / "again"
    made = run([pfh, "create", *(["--directory-entry"] if entry else []), "--from-json", "-",
                str(body), str(again)], stdin=shown.stdout)
    if made.returncode != 0 or made.stderr:
        sys.exit(f"round_trip.py: pfh create --from-json for {original}: status "
                 f"{made.returncode}, {made.stderr.decode(errors='replace')}")
    return again.read_bytes()


def single_headers(pfh: str, files: list[pathlib.Path], folder: pathlib.Path) -> int:
    body = folder / "body"
    entries = 0
    for original in files:
        checked = json.loads(run([pfh, "check", "--json", str(original)]).stdout)
        bytes_ = original.read_bytes()
        body.write_bytes(bytes_[checked["bodyOffset"]["computed"]:])
        entry = not checked["passes"]
        entries += entry
        if made_again(pfh, original, body, folder, entry) != bytes_:
            sys.exit(f"round_trip.py: {original} did not come back byte for byte")
    return entries


# The first count headers of the directory file, each as its bytes, by the offsets pfh dir
# --json gives them; the last one ends where the file does.
def entries_of(pfh: str, directory: pathlib.Path, count: int) -> list[bytes]:
    listing = subprocess.Popen([pfh, "dir", "--json", str(directory)], stdout=subprocess.PIPE)
    offsets: list[int] = []
    assert listing.stdout is not None
    for line in listing.stdout:
        offsets.append(json.loads(line).get("offset", directory.stat().st_size))
        if len(offsets) > count:
            break
    listing.kill()
    listing.wait()
    with open(directory, "rb") as file:
        bytes_ = file.read(offsets[-1])
    return [bytes_[start:end] for start, end in zip(offsets, offsets[1:])]


def main() -> None:
    pfh, arguments = sys.argv[1], sys.argv[2:]
    entry_sources: list[tuple[int, pathlib.Path]] = []
    while arguments[:1] == ["--entries"]:
        entry_sources.append((int(arguments[1]), pathlib.Path(arguments[2])))
        arguments = arguments[3:]
    files = [pathlib.Path(name) for name in arguments]
    with tempfile.TemporaryDirectory() as name:
        folder = pathlib.Path(name)
        kept_as_entries = single_headers(pfh, files, folder)
        entries = 0
        empty = folder / "empty"
        empty.write_bytes(b"")
        for count, directory in entry_sources:
            for entry in entries_of(pfh, directory, count):
                original = folder / "entry"
                original.write_bytes(entry)
                if made_again(pfh, original, empty, folder, True) != entry:
                    sys.exit(f"round_trip.py: entry {entries} of {directory} did not come back "
                             "byte for byte")
                entries += 1
    print(f"{len(files)} files ({kept_as_entries} of them as entries) and {entries} headers of "
          "directory files came back byte for byte")


main()
