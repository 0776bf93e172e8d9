"""PACSAT File Headers in Python: reading, checking, building and cleaning, on libpfh."""

from pfh._types import (
    Cleaning,
    ChecksumError,
    Compression,
    CutShortError,
    Dropped,
    DropReason,
    Error,
    FileCheck,
    NoHeaderError,
    SeuFlag,
    ValueType,
)
from pfh._pfh import (
    DirectoryReader,
    Header,
    Item,
    __version__,
    body_checksum,
    build,
    check,
    clean_directory,
    iter_directory,
    parse,
)

__all__ = [
    "ChecksumError", "Cleaning", "Compression", "CutShortError", "DirectoryReader", "DropReason",
    "Dropped", "Error", "FileCheck", "Header", "Item", "NoHeaderError", "SeuFlag", "ValueType",
    "__version__", "body_checksum", "build", "check", "clean_directory", "iter_directory", "parse",
]
