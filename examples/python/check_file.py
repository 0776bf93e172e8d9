#!/usr/bin/python3
"""Checks a file with a header: the header checksum, Body-offset, File-size and the body's sum."""

import sys

import pfh


def main(path: str) -> int:
    try:
        result = pfh.check(path)
    except (pfh.Error, OSError) as error:
        # As pfh check: 1 for a file that is not right, 2 for one that cannot be read.
        print(f"{path}: {error}", file=sys.stderr)
        return 2 if isinstance(error, OSError) else 1
    for name in ("header_passes", "body_offset_matches", "file_size_matches",
                 "body_checksum_matches"):
        print(f"{name.replace('_', ' ')}: {'yes' if getattr(result, name) else 'NO'}")
    return 0 if result.ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
