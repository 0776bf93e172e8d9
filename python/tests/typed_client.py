"""A station program's use of pfh, which the type checker must accept as it stands: the tests
run it through mypy --strict, not through pytest."""

import datetime
import mmap
from pathlib import Path
from typing import Optional

import pfh


def titles(directory: Path) -> list[tuple[int, str]]:
    found: list[tuple[int, str]] = []
    with pfh.iter_directory(directory) as headers:
        for offset, header in headers:
            title = header.get("Title")
            found.append((offset, title.value if title and isinstance(title.value, str) else ""))
    return found


def upload(title: str, body: bytes) -> bytes:
    now = datetime.datetime.now(datetime.timezone.utc)
    return pfh.build({"Title": title, "Create-time": now, "Priority": 1}, body=body)


def checked(path: Path) -> Optional[int]:
    try:
        result: pfh.FileCheck = pfh.check(path)
    except pfh.CutShortError as error:
        return error.header.length
    except pfh.Error:
        return None
    return result.body_checksum if result.ok else None


def cleaned(data: mmap.mmap) -> bytes:
    cleaning = pfh.clean_directory(data)
    reasons: list[pfh.DropReason] = [dropped.reason for dropped in cleaning.dropped]
    return cleaning.data if reasons or not cleaning.already_clean else b""


def renamed(header: pfh.Header) -> pfh.Header:
    seu = header["SEU-flag"].value
    return header.replace({"Title": f"{seu!r}", "Keywords": None}) if header.passes else header
