"""Reading one header: its checksums, its items and their values, and the faults."""

import ctypes
import datetime
import pickle

import pytest
from hypothesis import given, strategies as st

import pfh
from pure_reader import read_header
from support import header, item

UTC = datetime.timezone.utc


@pytest.mark.parametrize("data, computed, expected, length", [
    (bytes.fromhex("aa55000000"), 0xFF, None, 5),
    (bytes.fromhex("aa550a00020b01000000"), 0x010B, 0x010B, 10),
    (bytes.fromhex("aa5509000234120a00025c01000000"), 0x015C, 0x015C, 15),
    # An item numbered 0 with a value is an ordinary item; its bytes count.
    (bytes.fromhex("aa5500000201020a00021001000000") + b"body", 0x0110, 0x0110, 15),
    # A Header-checksum of one byte; two of them, the later counting.
    (bytes.fromhex("aa550a00012a000000"), 0x010A, 0x2A, 9),
    (bytes.fromhex("aa550a0002ffff0a00021701000000"), 0x0117, 0x0117, 15),
])
def test_checksums_of_known_headers(data, computed, expected, length):
    h = pfh.parse(data, verify=False)
    assert (h.computed_checksum, h.header_checksum, h.length) == (computed, expected, length)
    assert h.passes == (computed == expected)
    assert h.whole


@pytest.mark.parametrize("data, error, offset", [
    (b"", pfh.NoHeaderError, 0),
    (b"\xaa", pfh.NoHeaderError, 0),
    (b"A", pfh.NoHeaderError, 0),
    (b"\xaa\x56\x00\x00\x00", pfh.NoHeaderError, 0),
    (bytes.fromhex("aa5522000541"), pfh.CutShortError, 0),
    (bytes.fromhex("aa5522"), pfh.CutShortError, 0),
    (header([(34, b"x")], right=False), pfh.ChecksumError, 0),
    (header([(34, b"x")], checksum=False), pfh.ChecksumError, 0),
])
def test_faults_raise_errors_with_their_offsets(data, error, offset):
    with pytest.raises(error) as raised:
        pfh.parse(data)
    assert isinstance(raised.value, pfh.Error)
    assert raised.value.offset == offset


def test_the_errors_carry_the_header_as_far_as_it_went():
    with pytest.raises(pfh.CutShortError) as cut:
        pfh.parse(header([(34, b"title"), (35, b"keywords")])[:-15])
    assert not cut.value.header.whole
    assert [i.value for i in cut.value.header] == ["title"]
    bad = header([(34, b"x")], right=False)
    with pytest.raises(pfh.ChecksumError) as failed:
        pfh.parse(bad)
    assert failed.value.header.bytes == bad
    assert failed.value.expected == failed.value.computed + 1


TIME = 1_798_791_600  # 2027-01-01 08:20:00 UTC


@pytest.mark.parametrize("number, raw, value", [
    (1, (0x12345678).to_bytes(4, "little"), 0x12345678),
    (8, b"\x07", 7),
    (11, b"\x10\x01", 0x110),
    (34, b"Title\xe9", "Title\u00e9"),  # Latin-1
    (34, b"up to\0the zero", "up to"),
    (34, b"", ""),
    (5, TIME.to_bytes(4, "little"), datetime.datetime(2027, 1, 1, 8, 20, tzinfo=UTC)),
    (5, b"\0\0\0\0", None),
    (5, b"\xff\xff\xff\xff", datetime.datetime(2106, 2, 7, 6, 28, 15, tzinfo=UTC)),
    (7, b"\x01", pfh.SeuFlag.CORRECTABLE),
    (25, b"\xff", pfh.Compression.DESCRIBED),
    (25, b"\x09", 9),  # a code no enumerator names
    (8, b"\x01\x02", b"\x01\x02"),  # a value of the wrong width stays bytes
    (5, b"\x01\x02", b"\x01\x02"),
    (0x99, b"\x00\x01", b"\x00\x01"),
])
def test_typed_values(number, raw, value):
    got = pfh.parse(header([(number, raw)]))[number]
    assert got.value == value
    assert type(got.value) is type(value)
    assert (got.number, got.raw, got.length) == (number, raw, len(raw))


@pytest.mark.parametrize("number, name, kind", [
    (1, "File-number", pfh.ValueType.LONG),
    (5, "Create-time", pfh.ValueType.TIME),
    (7, "SEU-flag", pfh.ValueType.SEU),
    (0x26, "User-Filename", pfh.ValueType.TEXT),
    (0x0126, "Unknown-Header-Type", pfh.ValueType.RAW),
    (0, "Unknown-Header-Type", pfh.ValueType.RAW),
])
def test_items_are_named_by_the_catalogue(number, name, kind):
    got = pfh.Item(number, b"")
    assert (got.name, got.type) == (name, kind)


def test_a_header_reads_as_a_mapping_in_file_order():
    h = pfh.parse(header([(34, b"first"), (0x99, b"\x01"), (16, b"N0CALL"), (34, b"second")]))
    assert [i.number for i in h] == [34, 0x99, 16, 34, 10]
    assert len(h) == 5
    assert h["Title"].value == "second" == h["title"].value == h[0x22].value
    assert "Source" in h and 0x99 in h and "Keywords" not in h and "No-such-name" not in h
    assert h.get("Keywords") is None and h.get(35, 1) == 1
    with pytest.raises(KeyError):
        h["Keywords"]
    with pytest.raises(KeyError):
        h["No-such-name"]
    with pytest.raises(KeyError):
        h[0x10000]
    with pytest.raises(TypeError):
        h[1.5]
    assert h.values("Title", 0x99, "keywords") == ("second", b"\x01", None)
    with pytest.raises(KeyError):
        h.values("Title", "No-such-name")
    values = h.to_dict()
    assert values["Title"] == "second" and values[0x99] == b"\x01" and values["Source"] == "N0CALL"


def test_headers_and_items_compare_pickle_and_show():
    data = header([(1, b"\x2a\0\0\0"), (34, b"hello")])
    h = pfh.parse(data + b"body")
    assert h == pfh.Header(data) and hash(h) == hash(pfh.Header(data))
    assert h != pfh.parse(header([(34, b"hello")]))
    assert pickle.loads(pickle.dumps(h)) == h
    assert pickle.loads(pickle.dumps(h["Title"])) == h["Title"] == pfh.Item(34, b"hello")
    assert repr(h["Title"]) == "pfh.Item(0x22 Title: 'hello')"
    assert repr(h) == f"pfh.Header(file number 0x0000002a, {len(data)} bytes)"
    error = pickle.loads(pickle.dumps(pfh.ChecksumError("m", 7, h)))
    assert (error.offset, error.header) == (7, h)


def test_a_header_outlives_the_buffer_it_came_from():
    data = bytearray(header([(34, b"hello")]))
    h = pfh.parse(data)
    data[:] = b"\0" * len(data)
    del data
    assert h["Title"].value == "hello" and h.passes


header_items = st.lists(st.tuples(st.integers(0, 0xFFFF), st.binary(max_size=300)), max_size=8)


@st.composite
def header_like_bytes(draw):
    """Bytes that are often a header, whole, damaged or cut short, and sometimes anything."""
    if draw(st.booleans()):
        return draw(st.binary(max_size=40))
    items = [(n, v[:255]) for n, v in draw(header_items) if (n, v[:255]) != (0, b"")]
    data = bytearray(header(items, checksum=draw(st.booleans())))
    for _ in range(draw(st.integers(0, 2))):
        data[draw(st.integers(0, len(data) - 1))] = draw(st.integers(0, 255))
    return bytes(data[:draw(st.integers(0, len(data)))] + draw(st.binary(max_size=4)))


@given(header_like_bytes())
def test_parse_agrees_with_a_plain_reading_of_the_format(data):
    model = read_header(data)
    if model.kind in ("end", "stray"):
        with pytest.raises(pfh.NoHeaderError):
            pfh.parse(data, verify=False)
        return
    if model.kind == "cut":
        with pytest.raises(pfh.CutShortError) as cut:
            pfh.parse(data, verify=False)
        h = cut.value.header
    else:
        h = pfh.parse(data, verify=False)
    assert h.whole == (model.kind == "header")
    assert h.bytes == data[:model.end]
    assert [(i.number, i.raw) for i in h] == model.items
    assert (h.computed_checksum, h.header_checksum) == (model.computed, model.expected)
    assert (h.file_number, h.body_checksum) == (model.file_number, model.body_checksum)


def test_the_version_is_the_loaded_librarys():
    class Version(ctypes.Structure):
        _fields_ = [("major", ctypes.c_int), ("minor", ctypes.c_int), ("patch", ctypes.c_int)]

    with open("/proc/self/maps") as maps:
        paths = {line.split()[-1] for line in maps if "/libpfh.so" in line}
    assert len(paths) == 1
    version = ctypes.CDLL(paths.pop())._ZN3pfh7versionEv  # pfh::version()
    version.restype = Version
    got = version()
    assert pfh.__version__ == f"{got.major}.{got.minor}.{got.patch}"
