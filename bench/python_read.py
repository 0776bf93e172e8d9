#!/usr/bin/python3
"""The Python cases of bench/run: a directory file read with the binding or with a plain Python
reader of the format, either walking every header (its checksum and file number) or taking six
typed listing fields of each. Prints what it found, so that the two can be compared.
Usage: python_read.py binding|plain walk|fields FILE"""

import datetime
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "python" / "tests"))
from pure_reader import integer, read_directory  # noqa: E402

UTC = datetime.timezone.utc
FIELDS = ("File-number", "File-size", "Create-time", "Source", "Destination", "Title")
NUMBERS = (1, 4, 5, 16, 20, 34)


def binding(path, fields):
    import pfh
    total = 0
    for _, header in pfh.iter_directory(path, verify=False):
        if fields:
            values = header.values(*FIELDS)
            total += len(values[5]) + values[0] + values[2].day
        elif header.passes:
            total += header.file_number
    return total


def plain_value(number, value):
    if number in (16, 20, 34):
        return value.split(b"\0", 1)[0].decode("latin-1")
    seconds = integer(value)
    if number == 5:
        return datetime.datetime.fromtimestamp(seconds, UTC) if seconds else None
    return seconds


def plain(path, fields):
    total = 0
    for step in read_directory(pathlib.Path(path).read_bytes()):
        if step.kind != "header":
            break
        if fields:
            values = [plain_value(n, step.last(n)) for n in NUMBERS]
            total += len(values[5]) + values[0] + values[2].day
        elif step.computed == step.expected:
            total += step.file_number
    return total


if __name__ == "__main__":
    reader, case, path = sys.argv[1:4]
    print((binding if reader == "binding" else plain)(path, case == "fields"))
