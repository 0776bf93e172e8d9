"""Building, changing and checking headers."""

import datetime

import pytest
from hypothesis import given, strategies as st

import pfh
from support import header

UTC = datetime.timezone.utc
FILLED_IN = {4, 9, 10, 11}  # File-size, Body-checksum, Header-checksum, Body-offset


def test_build_fills_in_the_layout_and_both_checksums():
    body = b"73 de N0CALL\r\n"
    data = pfh.build({"Title": "hello", 16: "N0CALL", "Create-time":
                      datetime.datetime(2027, 1, 1, tzinfo=UTC), "Priority": 3}, body=body)
    h = pfh.parse(data)
    assert data.endswith(body) and h.length == len(data) - len(body)
    assert h["File-size"].value == len(data) and h["Body-offset"].value == h.length
    assert h.body_checksum == pfh.body_checksum(body) == sum(body) & 0xFFFF
    assert h["Title"].value == "hello" and h["Priority"].value == 3
    assert h["Create-time"].value == datetime.datetime(2027, 1, 1, tzinfo=UTC)
    assert pfh.check(data).ok


@pytest.mark.parametrize("items, error", [
    ({"Priority": 256}, OverflowError),
    ({"File-number": -1}, OverflowError),
    ({"Title": 5}, TypeError),
    ({"Title": "x" * 256}, ValueError),
    ({"Title": "\u20ac"}, UnicodeEncodeError),
    ({"Create-time": datetime.datetime(2027, 1, 1)}, ValueError),
    ({"Create-time": datetime.datetime(1969, 1, 1, tzinfo=UTC)}, OverflowError),
    ({"Title": 1.5}, TypeError),
    ({"No-such-item": b""}, KeyError),
    ({0x10000: b""}, KeyError),
])
def test_build_refuses_what_it_would_change(items, error):
    with pytest.raises(error):
        pfh.build(items)


known_values = st.one_of(
    st.tuples(st.sampled_from(["Title", "Keywords", "Source", "Destination"]),
              st.text(st.characters(min_codepoint=1, max_codepoint=255), max_size=255)),
    st.tuples(st.sampled_from(["File-number", "Expire-time"]), st.integers(1, 2**32 - 1)),
    st.tuples(st.sampled_from(["Priority", "File-type"]), st.integers(0, 255)),
    st.tuples(st.integers(0x40, 0xFFFF), st.binary(max_size=255)),
)


@given(st.lists(known_values, max_size=10), st.binary(max_size=500))
def test_build_then_parse_gives_the_items_back(given_items, body):
    items = dict(given_items)
    h = pfh.parse(pfh.build(items, body=body))
    assert h.passes and h.body_checksum == pfh.body_checksum(body)
    for key, value in items.items():
        if value == "" and key in ("Title", "Keywords"):  # left out, as not mandatory
            assert key not in h
            continue
        got = h[key].value
        if isinstance(got, datetime.datetime):
            got = int(got.timestamp())
        assert got == value


def test_replace_keeps_the_order_and_the_body():
    body = b"the body"
    old = pfh.parse(pfh.build({"Title": "old", "Keywords": "k", 0x99: b"x"}, body=body))
    new = old.replace({"Title": "a longer title", "Keywords": None, 0x77: b"\x01"})
    assert new.passes
    kept = [i.number for i in old if i.number != 35]
    at = kept.index(0x99)  # a new item goes before the first of a higher number
    assert [i.number for i in new] == kept[:at] + [0x77] + kept[at:]
    assert new["Title"].value == "a longer title" and "Keywords" not in new
    assert new["Body-offset"].value == new.length
    assert new["File-size"].value == new.length + len(body)
    assert new.body_checksum == old.body_checksum
    assert pfh.check(new.bytes + body).ok


def test_replace_sets_the_first_of_repeated_items_and_adds_the_computed_ones():
    old = pfh.parse(header([(0x99, b"u"), (34, b"one"), (34, b"two")], checksum=False),
                    verify=False)
    new = old.replace([("Title", "three")])
    # Without a File-size the header is taken to have no body.
    assert [(i.number, i.value) for i in new] == [
        (4, new.length), (10, new.header_checksum), (11, new.length), (0x99, b"u"), (34, "three")]
    assert new.passes


def test_replace_refuses_what_would_break_the_header():
    with pytest.raises(ValueError):
        pfh.parse(header([(34, b"x")])).replace({0: b""})
    with pytest.raises(ValueError):  # longer than the catalogue allows
        pfh.parse(header([(34, b"x")])).replace({"File-ext": "toolong"})
    with pytest.raises(pfh.CutShortError) as cut:
        pfh.parse(header([(34, b"x")])[:-4])
    with pytest.raises(ValueError):
        cut.value.header.replace({"Title": "y"})


def good_file(body=b"line one\r\nline two\r\n"):
    return bytearray(pfh.build({"Title": "t"}, body=body))


def with_item(data, number, value):
    """The file with the last item numbered number given value, its header checksum made
    right again."""
    h = pfh.parse(data, verify=False)
    items = [(i.number, i.raw) for i in h if i.number != 10]
    at = max(k for k, (n, _) in enumerate(items) if n == number)
    items[at] = (number, value)
    return header(items) + bytes(data[h.length:])


@pytest.mark.parametrize("change, failing", [
    (lambda data: data, set()),
    (lambda data: data + b"x", {"file_size_matches", "body_checksum_matches"}),
    (lambda data: data[:-1], {"file_size_matches", "body_checksum_matches"}),
    (lambda data: data[:-1] + b"X", {"body_checksum_matches"}),
    (lambda data: with_item(data, 9, b"\0\0"), {"body_checksum_matches"}),
    (lambda data: with_item(data, 4, b"\1\0\0\0"), {"file_size_matches"}),
    (lambda data: with_item(data, 11, b"\1\0"), {"body_offset_matches"}),
    # A Body-offset one byte shorter shortens the header too.
    (lambda data: with_item(data, 11, b"\1"), {"body_offset_matches", "file_size_matches"}),
])
def test_check_says_which_part_of_a_file_is_wrong(tmp_path, change, failing):
    data = bytes(change(good_file()))
    (tmp_path / "file").write_bytes(data)
    for source in (data, tmp_path / "file", open(tmp_path / "file", "rb")):
        result = pfh.check(source)
        flags = {"header_passes", "body_offset_matches", "file_size_matches",
                 "body_checksum_matches"}
        assert {name for name in flags if not getattr(result, name)} == failing
        assert result.ok == (not failing)
        assert result.file_size == len(data)


def test_check_raises_for_a_file_without_a_whole_header(tmp_path):
    with pytest.raises(pfh.NoHeaderError):
        pfh.check(b"plain text")
    with pytest.raises(pfh.CutShortError):
        pfh.check(bytes(good_file())[:20])
    with pytest.raises(IsADirectoryError):
        pfh.check(tmp_path)
    damaged = good_file()
    damaged[8] ^= 1
    assert not pfh.check(damaged).header_passes
