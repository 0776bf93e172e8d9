"""The cleaning of a directory file against a model of its rules."""

import pytest
from hypothesis import given, strategies as st

import pfh
from support import header, numbered


def unnumbered(title=b""):
    return header([(34, title)])


def cleaned_by_model(entries, trailing):
    """entries: (file number or None, header bytes) in file order."""
    offsets, at = [], 0
    for _, data in entries:
        offsets.append(at)
        at += len(data)
    last = {}
    for index, (number, _) in enumerate(entries):
        if number:
            last[number] = index
    kept = [last[number] for number in sorted(last)]
    dropped = [(offsets[i], pfh.DropReason.UNNUMBERED if not number else
                pfh.DropReason.SUPERSEDED) for i, (number, _) in enumerate(entries)
               if i not in kept]
    if trailing:
        dropped.append((at, pfh.DropReason.TRAILING_BYTE))
    return [(offsets[i], entries[i][1]) for i in kept], dropped


entry = st.one_of(
    st.tuples(st.sampled_from([0, 1, 2, 7, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF]),
              st.binary(max_size=3)).map(lambda n: (n[0], numbered(n[0], n[1]))),
    st.binary(max_size=3).map(lambda title: (None, unnumbered(title))))


@given(st.lists(entry, max_size=8), st.booleans())
def test_cleaning_agrees_with_a_model_of_its_rules(entries, trailing):
    data = b"".join(data for _, data in entries) + (b"\xaa" if trailing else b"")
    kept, dropped = cleaned_by_model(entries, trailing)
    result = pfh.clean_directory(data)
    assert [(offset, h.bytes) for offset, h in result.kept] == kept
    assert [(d.offset, d.reason) for d in result.dropped] == dropped
    assert result.data == b"".join(h for _, h in kept)
    assert result.already_clean == (result.data == data)
    again = pfh.clean_directory(result.data)
    assert again.already_clean and again.data == result.data


def test_headers_seven_three_seven_keep_the_second_seven():
    first, three, second = numbered(7, b"a"), numbered(3), numbered(7, b"b")
    result = pfh.clean_directory(first + three + second)
    assert result.data == three + second
    assert result.dropped[0].header.bytes == first


@pytest.mark.parametrize("data, error, offset", [
    (numbered(1) + b"x", pfh.NoHeaderError, 20),
    (numbered(1) + header([(1, b"\2\0\0\0")], right=False) + numbered(3), pfh.ChecksumError, 20),
    (numbered(1) + numbered(2)[:-1], pfh.CutShortError, 20),
])
def test_a_fault_anywhere_stops_the_cleaning(data, error, offset):
    assert len(numbered(1)) == 20
    with pytest.raises(error) as raised:
        pfh.clean_directory(data)
    assert raised.value.offset == offset
