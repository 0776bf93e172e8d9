"""Headers made byte by byte for the tests, apart from the library's builder."""

from __future__ import annotations

from typing import Iterable


def item(number: int, value: bytes) -> bytes:
    return number.to_bytes(2, "little") + bytes([len(value)]) + value


def header(items: Iterable[tuple[int, bytes]], *, checksum: bool = True, right: bool = True) -> bytes:
    """The signature, the items and the terminator; with a Header-checksum item at the end that
    matches (or, not right, is one off)."""
    body = b"".join(item(number, value) for number, value in items)
    if not checksum:
        return b"\xaa\x55" + body + b"\0\0\0"
    total = (0xAA + 0x55 + sum(body) + 10 + 2) & 0xFFFF
    if not right:
        total = (total + 1) & 0xFFFF
    return b"\xaa\x55" + body + item(10, total.to_bytes(2, "little")) + b"\0\0\0"


def numbered(number: int, title: bytes = b"") -> bytes:
    return header([(1, number.to_bytes(4, "little")), (34, title)])
