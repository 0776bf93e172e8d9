#!/usr/bin/env python3
"""Writes a directory file of COUNT realistic headers in ascending file-number order."""

import struct
import sys


def item(number, value):
    return struct.pack("<HB", number, len(value)) + value


def header(file_number):
    name = b"%08X" % file_number
    items = [
        item(0x01, struct.pack("<I", file_number)),
        item(0x02, name),
        item(0x03, b"   "),
        item(0x04, struct.pack("<I", 1000 + file_number % 50000)),
        item(0x05, struct.pack("<I", 700000000 + file_number)),
        item(0x06, struct.pack("<I", 700000000 + file_number)),
        item(0x07, b"\x00"),
        item(0x08, b"\x00"),
        item(0x09, struct.pack("<H", file_number & 0xFFFF)),
        item(0x0B, struct.pack("<H", 170)),
        item(0x10, b"G0ABC"),
        item(0x11, b"G0ABC "),
        item(0x12, struct.pack("<I", 700000100 + file_number)),
        item(0x13, b"\x00"),
        item(0x14, b"ALL"),
        item(0x15, b"      "),
        item(0x16, b"\x00\x00\x00\x00"),
        item(0x17, b"\x00\x00\x00\x00"),
        item(0x18, b"\x00"),
        item(0x19, b"\x00"),
        item(0x22, b"Weekly bulletin number %d" % file_number),
        item(0x23, b"NEWS AMSAT"),
    ]
    body = b"\xaa\x55" + b"".join(items)
    # The checksum item's own value bytes do not count in the sum.
    checksum = (sum(body) + 0x0A + 2) & 0xFFFF
    return body + item(0x0A, struct.pack("<H", checksum)) + b"\x00\x00\x00"


def main():
    count, path = int(sys.argv[1]), sys.argv[2]
    with open(path, "wb") as out:
        for file_number in range(1, count + 1):
            out.write(header(file_number))


main()
