"""The plain Python types of the package: the value codes, the errors and the results."""

from __future__ import annotations

import dataclasses
import enum
from typing import TYPE_CHECKING, Optional

if TYPE_CHECKING:
    from pfh._pfh import Header


class ValueType(enum.IntEnum):
    """What an item's value holds; for the three integer kinds the code is the width."""

    TEXT = 0
    BYTE = 1
    WORD = 2
    TIME = 3
    LONG = 4
    RAW = 5
    SEU = 6
    COMPRESSION = 7


class SeuFlag(enum.IntEnum):
    """The SEU-flag item: single-event upsets met while the file was stored."""

    NONE = 0
    CORRECTABLE = 1
    UNCORRECTABLE = 2


class Compression(enum.IntEnum):
    """The Compression-type item."""

    NONE = 0
    PKARC = 1
    PKZIP = 2
    DESCRIBED = 255  # see the Compression-Description item


class Error(Exception):
    """A fault in the bytes of a header or a directory file, at an offset from its start."""

    def __init__(self, message: str, offset: int) -> None:
        super().__init__(message)
        self.offset = offset

    def __reduce__(self) -> tuple[object, ...]:
        return (type(self), (self.args[0], self.offset))


class NoHeaderError(Error):
    """The bytes where a header could start are not one: no signature, or stray bytes."""


class CutShortError(Error):
    """The bytes end inside a header; ``header`` holds what came of it."""

    def __init__(self, message: str, offset: int, header: Header) -> None:
        super().__init__(message, offset)
        self.header = header

    def __reduce__(self) -> tuple[object, ...]:
        return (type(self), (self.args[0], self.offset, self.header))


class ChecksumError(Error):
    """A whole header whose header checksum does not match."""

    def __init__(self, message: str, offset: int, header: Header) -> None:
        super().__init__(message, offset)
        self.header = header

    @property
    def computed(self) -> int:
        return self.header.computed_checksum

    @property
    def expected(self) -> Optional[int]:
        return self.header.header_checksum

    def __reduce__(self) -> tuple[object, ...]:
        return (type(self), (self.args[0], self.offset, self.header))


class DropReason(enum.Enum):
    """Why the cleaning of a directory file leaves a header out."""

    UNNUMBERED = "unnumbered"  # file number 0, or no File-number item
    SUPERSEDED = "superseded"  # a later header carries the same file number
    TRAILING_BYTE = "trailing byte"  # a lone 0xAA after the last header


@dataclasses.dataclass(frozen=True)
class Dropped:
    """A header, or the trailing byte, that the cleaning leaves out."""

    offset: int
    reason: DropReason
    header: Optional[Header]


@dataclasses.dataclass(frozen=True)
class Cleaning:
    """A directory file's cleaning: the headers it keeps, in their new order, with their
    offsets in the file as it was; those it drops; and the cleaned file's bytes."""

    kept: list[tuple[int, Header]]
    dropped: list[Dropped]
    already_clean: bool
    data: bytes


@dataclasses.dataclass(frozen=True)
class FileCheck:
    """A whole file checked: its header against its own bytes and against the body after it."""

    header: Header
    file_size: int
    body_checksum: int  # the sum of the body's bytes
    header_passes: bool
    body_offset_matches: bool  # Body-offset is the header's length
    file_size_matches: bool  # File-size is the file's length
    body_checksum_matches: bool  # Body-checksum is the body's sum

    @property
    def ok(self) -> bool:
        return (self.header_passes and self.body_offset_matches and self.file_size_matches
                and self.body_checksum_matches)
