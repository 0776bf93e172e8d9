"""Reading a directory file from every kind of source, and what a source may do on the way."""

import errno
import io
import mmap
import os
import signal
import subprocess
import sys
import threading

import pytest
from hypothesis import HealthCheck, given, settings, strategies as st

import pfh
from pure_reader import read_directory
from support import header, numbered


def sources(tmp_path, data):
    """The same bytes as a path, a str path, a file object and every kind of buffer."""
    path = tmp_path / "dir.pfd"
    path.write_bytes(data)
    with open(path, "r+b") as file:
        mapped = mmap.mmap(file.fileno(), 0) if data else None
    found = {"path": path, "str": str(path), "file object": io.BytesIO(data), "bytes": data,
             "bytearray": bytearray(data), "memoryview": memoryview(data)}
    if mapped is not None:
        found["mmap"] = mapped
    return found


def everything(source):
    """The headers with their offsets, and the error that ended them, if any."""
    got = []
    try:
        with pfh.iter_directory(source) as headers:
            for offset, h in headers:
                got.append((offset, h.bytes))
    except pfh.Error as error:
        return got, (type(error), error.offset)
    return got, None


def modelled(data):
    got = []
    for step in read_directory(data):
        if step.kind == "header" and step.computed == step.expected:
            got.append((step.start, data[step.start:step.end]))
        elif step.kind == "header":
            return got, (pfh.ChecksumError, step.start)
        elif step.kind != "end":
            error = pfh.CutShortError if step.kind == "cut" else pfh.NoHeaderError
            return got, (error, step.start)
    return got, None


directories = st.lists(
    st.one_of(st.integers(0, 2**32 - 1).map(numbered),
              st.binary(max_size=300).map(lambda title: numbered(1, title[:255]))),
    max_size=6).map(b"".join)


@settings(suppress_health_check=[HealthCheck.function_scoped_fixture], max_examples=60)
@given(directories, st.sampled_from([b"", b"\xaa", b"x", b"\xaa\x55\x01", b"\xaa\x55\0\0\0"]))
def test_every_source_gives_the_same_headers_and_offsets(tmp_path, directory, ending):
    data = directory + ending
    expected = modelled(data)
    for kind, source in sources(tmp_path, data).items():
        assert everything(source) == expected, kind


def test_a_failing_checksum_is_raised_at_its_header_and_the_reading_goes_on():
    good, bad = numbered(1), header([(1, b"\2\0\0\0")], right=False)
    headers = pfh.iter_directory(good + bad + good)
    assert next(headers)[0] == 0
    with pytest.raises(pfh.ChecksumError) as failed:
        next(headers)
    assert failed.value.offset == len(good) and failed.value.header.bytes == bad
    assert next(headers)[0] == len(good + bad)
    assert list(headers) == []
    unchecked = [h.passes for _, h in pfh.iter_directory(good + bad, verify=False)]
    assert unchecked == [True, False]


def test_a_file_objects_exception_comes_through_unchanged():
    raised = ValueError("the station's own error")

    class Failing(io.RawIOBase):
        def __init__(self):
            self.calls = 0

        def read(self, size=-1):
            self.calls += 1
            if self.calls == 1:
                return numbered(5)
            raise raised

    headers = pfh.iter_directory(Failing())
    with pytest.raises(ValueError) as got:
        list(headers)
    assert got.value is raised

    class Reentering(io.RawIOBase):
        def read(self, size=-1):
            next(reentered)

    reentered = pfh.iter_directory(Reentering())
    with pytest.raises(RuntimeError):
        next(reentered)
    with pytest.raises(TypeError):
        list(pfh.iter_directory(io.StringIO("text")))
    with pytest.raises(TypeError):
        pfh.iter_directory(42)


def test_a_failed_read_is_an_oserror_naming_the_file(tmp_path):
    with pytest.raises(IsADirectoryError) as failed:
        list(pfh.iter_directory(tmp_path))
    assert (failed.value.errno, failed.value.filename) == (errno.EISDIR, tmp_path)
    with pytest.raises(FileNotFoundError):
        pfh.iter_directory(tmp_path / "missing")
    (tmp_path / "dir").write_bytes(numbered(1))
    with pytest.raises(ValueError):
        pfh.iter_directory(f"{tmp_path}/dir\0ignored")


def test_a_read_failing_midway_is_an_oserror_after_the_headers_before_it(tmp_path):
    library = os.environ.get("VEK_FAILING_IO")
    if not library:
        pytest.skip("the fault library is built with the GoogleTest suites, which are not")
    path = tmp_path / "dir.pfd"
    path.write_bytes(numbered(1) * 5)
    script = ("import sys, pfh\n"
              "try:\n"
              "    for offset, _ in pfh.iter_directory(sys.argv[1]):\n"
              "        print(offset)\n"
              "except OSError as error:\n"
              "    print(error.errno, error.filename)\n"
              "try:\n"
              "    pfh.check(sys.argv[1])\n"
              "except OSError as error:\n"
              "    print(error.errno, error.filename)\n")
    preload = " ".join(filter(None, [os.environ.get("LD_PRELOAD"), library]))
    # The reads of the file pass 45 bytes, two headers and a part of the third, then fail.
    environment = dict(os.environ, LD_PRELOAD=preload, VEK_FAIL_CALL="read",
                       VEK_FAIL_PATH=str(path), VEK_FAIL_AFTER="45")
    run = subprocess.run([sys.executable, "-c", script, str(path)], env=environment,
                         capture_output=True, text=True, check=True)
    assert run.stdout.splitlines() == ["0", "20", f"{errno.EIO} {path}", f"{errno.EIO} {path}"]


def test_buffers_are_held_while_they_are_read():
    data = bytearray(numbered(1) + numbered(2))
    headers = pfh.iter_directory(data)
    next(headers)
    with pytest.raises(BufferError):
        data.extend(b"more")
    headers.close()
    data.extend(b"more")
    with pytest.raises(StopIteration):
        next(headers)


def test_other_threads_run_while_a_read_waits(tmp_path):
    fifo = tmp_path / "fifo"
    os.mkfifo(fifo)
    got = []
    reader = threading.Thread(target=lambda: got.extend(o for o, _ in pfh.iter_directory(fifo)))
    reader.start()
    # The reader waits in open and then in read for this thread, which needs the interpreter.
    with open(fifo, "wb") as writer:
        writer.write(numbered(1))
        writer.flush()
        writer.write(numbered(2))
    reader.join(timeout=60)
    assert not reader.is_alive() and got == [0, len(numbered(1))]


def test_ctrl_c_interrupts_a_read_that_waits(tmp_path):
    script = ("import os, pfh\n"
              "r, w = os.pipe()\n"
              "print(r, flush=True)\n"
              "list(pfh.iter_directory(f'/proc/self/fd/{r}'))\n")
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
    child.stdout.readline()
    # Waits for the child to be in the read of its pipe, as the kernel shows it.
    for _ in range(1_000_000):
        with open(f"/proc/{child.pid}/wchan") as waiting:
            if "pipe" in waiting.read():
                break
        os.sched_yield()
    else:
        pytest.fail("the child never waited in a read of its pipe")
    child.send_signal(signal.SIGINT)
    _, errors = child.communicate(timeout=60)
    assert "KeyboardInterrupt" in errors
    assert child.returncode == -signal.SIGINT
