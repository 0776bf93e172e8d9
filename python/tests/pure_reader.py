"""A straightforward reading of the header format in plain Python, byte by byte: what the
binding is tested against, and what its speed is measured against."""

from __future__ import annotations

import dataclasses
from typing import Iterator, Optional

HEADER_CHECKSUM = 10
BODY_CHECKSUM = 9
FILE_NUMBER = 1


def integer(value: bytes) -> int:
    """A value of up to 4 bytes, low byte first; 0 for a longer one."""
    return int.from_bytes(value, "little") if len(value) <= 4 else 0


@dataclasses.dataclass
class Read:
    kind: str  # "header", "end", "stray" or "cut"
    start: int
    end: int  # the offset after the last byte of the header there was
    items: list[tuple[int, bytes]]
    computed: int
    expected: Optional[int]

    def last(self, number: int) -> Optional[bytes]:
        values = [value for item, value in self.items if item == number]
        return values[-1] if values else None

    @property
    def file_number(self) -> Optional[int]:
        value = self.last(FILE_NUMBER)
        return None if value is None else integer(value)

    @property
    def body_checksum(self) -> Optional[int]:
        value = self.last(BODY_CHECKSUM)
        return None if value is None else integer(value) & 0xFFFF


def read_header(data: bytes, start: int = 0) -> Read:
    rest = len(data) - start
    if rest == 0 or (rest == 1 and data[start] == 0xAA):
        return Read("end", start, start, [], 0, None)
    if data[start] != 0xAA or data[start + 1] != 0x55:
        return Read("stray", start, start, [], 0, None)
    at = start + 2
    total = 0xAA + 0x55
    items: list[tuple[int, bytes]] = []
    expected: Optional[int] = None
    while True:
        if len(data) - at < 3:
            return Read("cut", start, len(data), items, total & 0xFFFF, expected)
        number = data[at] | data[at + 1] << 8
        length = data[at + 2]
        total += data[at] + data[at + 1] + length
        at += 3
        if number == 0 and length == 0:
            return Read("header", start, at, items, total & 0xFFFF, expected)
        if len(data) - at < length:
            return Read("cut", start, len(data), items, total & 0xFFFF, expected)
        value = bytes(data[at:at + length])
        at += length
        if number == HEADER_CHECKSUM:
            expected = integer(value) & 0xFFFF
        else:
            total += sum(value)
        items.append((number, value))


def read_directory(data: bytes) -> Iterator[Read]:
    """Every step over a directory file, the one that ends it included."""
    at = 0
    while True:
        step = read_header(data, at)
        yield step
        if step.kind != "header":
            return
        at = step.end
