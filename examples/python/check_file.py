#!/usr/bin/python3
"""Checks a file with a header: the header checksum, Body-offset, File-size and the body's sum."""

import sys

import pfh


def main(path: str) -> int:
    try:
        result = pfh.check(path)
    except pfh.Error as error:
        print(f"{path}: {error}", file=sys.stderr)
        return 3
    except OSError as error:
        print(f"{path}: {error.strerror}", file=sys.stderr)
        return 2
    for name in ("header_passes", "body_offset_matches", "file_size_matches",
                 "body_checksum_matches"):
        print(f"{name.replace('_', ' ')}: {'yes' if getattr(result, name) else 'NO'}")
    return 0 if result.ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
