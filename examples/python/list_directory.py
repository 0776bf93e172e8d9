#!/usr/bin/python3
"""Lists a directory file: offset, file number, checksum verdict and title of each header."""

import sys

import pfh


def main(path: str) -> int:
    status = 0
    headers = pfh.iter_directory(path, verify=False)
    try:
        with headers:
            for offset, header in headers:
                title = header.get("Title")
                verdict = "ok " if header.passes else "BAD"
                print(f"{offset:8d} {header.file_number or 0:08x} {verdict} "
                      f"{title.value if title else ''}")
                status = status or (0 if header.passes else 3)
    except pfh.Error as error:
        print(f"{path}: {error}", file=sys.stderr)
        return 3
    except OSError as error:
        print(f"{path}: {error.strerror}", file=sys.stderr)
        return 2
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
