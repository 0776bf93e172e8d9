#!/usr/bin/python3
"""Writes a file made of a new header and a copy of a plain file, with its title and source."""

import datetime
import pathlib
import sys

import pfh


def main(source: str, target: str, title: str, call_sign: str) -> int:
    body = pathlib.Path(source).read_bytes()
    stem, _, extension = pathlib.Path(source).name.partition(".")
    items = {"File-name": stem[:8].ljust(8), "File-ext": extension[:3].ljust(3),
             "Create-time": datetime.datetime.now(datetime.timezone.utc),
             "Source": call_sign, "Destination": "ALL", "Title": title,
             "User-Filename": pathlib.Path(source).name}
    pathlib.Path(target).write_bytes(pfh.build(items, body=body))
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
