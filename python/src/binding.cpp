// The module pfh._pfh: libpfh's headers, items, directory reading, building, checking and
// cleaning as Python objects. Every object it hands out owns what it shows (a header is a copy
// of its bytes), and a buffer it reads is held, so that nothing points into memory that may go.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <datetime.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "adapters.h"

namespace py = pybind11;
using namespace pybind11::literals;

namespace pfh_python {
namespace {

// What the module makes and raises that is written in Python (pfh/_types.py), taken at import
// and kept for the life of the interpreter.
struct PythonTypes {
  // The first two are looked up by value in enumerated(), so a code without a member comes back as
  // a number; valueType is called with the library's own type number.
  py::object valueType, seuFlag, compression;
  // Exception classes, called to make the instance that raise() then sets. Each takes a message
  // and an offset; cutShortError and checksumError also take the header as far as it was read.
  py::object noHeaderError, cutShortError, checksumError;
  py::object dropReason, dropped, cleaning, fileCheck;
  py::object utc;
};
// Set once by defineModule and dereferenced without a check, so it must be filled before a bound
// function can run. Being a plain pointer, it has no destructor that would drop Python references
// after the interpreter has shut down.
PythonTypes* python = nullptr;

// Sets Python's error indicator, then throws: the constructor of error_already_set takes the error
// out of the indicator, and pybind11 puts it back at the edge of the module. Must be called with
// the interpreter held.
[[noreturn]] void raise(const py::object& type, const py::object& error) {
  PyErr_SetObject(type.ptr(), error.ptr());
  throw py::error_already_set();
}

[[noreturn]] void raiseOsError(int error, py::handle filename) {
  // PyErr_SetFromErrnoWithFilenameObject reads errno itself and picks the subclass from it: ENOENT
  // becomes FileNotFoundError. The number is therefore handed in as an argument and put back right
  // before the call, after whatever else has run since the failure.
  errno = error;
  PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError,
                                       filename.is_none() ? nullptr : filename.ptr());
  throw py::error_already_set();
}

[[noreturn]] void raiseOverflow(const std::string& message) {
  PyErr_SetString(PyExc_OverflowError, message.c_str());
  throw py::error_already_set();
}

// A Python buffer, held (and so kept alive and unchanged in size) while it is read.
class HeldBuffer {
public:
  // PyBUF_SIMPLE asks for one contiguous run of bytes, and an object that cannot give it raises
  // here. A constructor that throws gets no destructor call, so a view that was not obtained is
  // not released.
  explicit HeldBuffer(py::handle object) {
    if (PyObject_GetBuffer(object.ptr(), &view_, PyBUF_SIMPLE) != 0) {
      throw py::error_already_set();
    }
  }
  // Releasing a buffer needs the interpreter. Where a function also gives the interpreter up, the
  // HeldBuffer must be declared before the gil_scoped_release, so that it is destroyed after the
  // lock is back.
  ~HeldBuffer() { PyBuffer_Release(&view_); }
  HeldBuffer(const HeldBuffer&) = delete;
  HeldBuffer& operator=(const HeldBuffer&) = delete;

  // The span points into the Python object and is good as long as this HeldBuffer lives.
  std::span<const unsigned char> bytes() const {
    return {static_cast<const unsigned char*>(view_.buf), static_cast<std::size_t>(view_.len)};
  }

private:
  Py_buffer view_{};
};

// Lets other Python threads run while a thread that holds the interpreter waits on a read.
class WaitWithoutInterpreter {
public:
  // The check covers both ways the library is called: DirectoryReader::next() holds the
  // interpreter, so it is given up here, while check() has released it already, so state_ stays
  // null and the destructor has nothing to restore.
  WaitWithoutInterpreter() : state_(PyGILState_Check() != 0 ? PyEval_SaveThread() : nullptr) {}
  ~WaitWithoutInterpreter() {
    if (state_ != nullptr) {
      PyEval_RestoreThread(state_);
    }
  }
  WaitWithoutInterpreter(const WaitWithoutInterpreter&) = delete;
  WaitWithoutInterpreter& operator=(const WaitWithoutInterpreter&) = delete;

private:
  PyThreadState* state_;
};

// An input the library reads, which may meet a Python exception on the way: it is kept, the
// read fails, and the exception is raised as it was once the library has returned.
class PythonSource : public pfh::ByteSource {
public:
  // Call it with the interpreter held, after the library has returned and before its error number
  // is looked at. The stored exception goes back into Python's indicator and is cleared here
  // before the throw, so it is raised once.
  void raisePending() {
    if (pending_) {
      pending_->restore();
      pending_.reset();
      throw py::error_already_set();
    }
  }
  // The name that an OSError of its reads carries; None for one without a name.
  virtual py::object name() const { return py::none(); }

protected:
  // Set by readBlock() when it returns -1 because of a Python exception; empty when the read
  // failed with a plain errno.
  std::optional<py::error_already_set> pending_;
};

// A file opened by its path, read with read(2) outside the interpreter's lock; a signal that
// interrupts a read runs its Python handler, and a handler that raises (Ctrl-C) ends the read.
class FileSource final : public PythonSource {
public:
  explicit FileSource(py::object path) : path_(std::move(path)) {
    // os.fsencode takes str and path objects alike and encodes with the file system's encoding, so
    // a name that came from os.listdir with undecodable bytes turns back into those same bytes.
    std::string name = py::module_::import("os").attr("fsencode")(path_).cast<std::string>();
    if (name.find('\0') != std::string::npos) { // open() would take the name up to it
      throw py::value_error("embedded null byte in the path " + std::string(py::repr(path_)));
    }
    for (;;) {
      {
        // The inner scope ends the wait before anything below touches Python: both raiseOsError
        // and PyErr_CheckSignals need the interpreter. Opening can block, for example on a FIFO
        // with no writer, and other threads run meanwhile.
        WaitWithoutInterpreter wait;
        // O_CLOEXEC keeps the descriptor from programs the process later executes; O_NOCTTY keeps
        // a terminal opened by its path from becoming the controlling terminal.
        descriptor_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
      }
      if (descriptor_ >= 0) {
        return;
      }
      int error = errno;
      if (error != EINTR) {
        raiseOsError(error, path_);
      }
      // An interrupted open runs the Python signal handlers. If one raises, its exception leaves
      // the constructor; otherwise the loop tries the open again.
      if (PyErr_CheckSignals() != 0) {
        throw py::error_already_set();
      }
    }
  }
  // A constructor that returned has an open descriptor, and one that threw gets no destructor
  // call, so there is no -1 to close here.
  ~FileSource() override { ::close(descriptor_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // Returns the count of bytes read, 0 at the end of the file, or -1 with errno set. It may be
  // entered with or without the interpreter held, and leaves that as it found it.
  ssize_t readBlock(unsigned char* buffer, std::size_t size) override {
    for (;;) {
      ssize_t count = 0;
      int error = 0;
      {
        WaitWithoutInterpreter wait;
        count = ::read(descriptor_, buffer, size);
        // Copied before the wait ends, because taking the interpreter back runs other calls that
        // may change errno. It is put back below for the caller, who reads it after a -1.
        error = errno;
      }
      if (count >= 0 || error != EINTR) {
        errno = error;
        return count;
      }
      // PyErr_CheckSignals needs the interpreter, which the thread lacks when check() has released
      // it; if the thread holds it already, this merely nests. When no handler raises, the lock is
      // given back and the read is tried again.
      py::gil_scoped_acquire interpreter;
      if (PyErr_CheckSignals() != 0) {
        // Takes the exception out of Python's indicator and keeps it. The library sees just a
        // failed read with EINTR, and raisePending() later raises the real exception, such as
        // KeyboardInterrupt.
        pending_ = py::error_already_set();
        errno = EINTR;
        return -1;
      }
    }
  }
  std::optional<std::uint64_t> knownSize() const override {
    // A size is given for regular files alone: for a pipe or a terminal st_size does not say how
    // much there is to read, so those, and a failed fstat, give no size.
    struct stat status {};
    if (::fstat(descriptor_, &status) == 0 && S_ISREG(status.st_mode)) {
      return static_cast<std::uint64_t>(status.st_size);
    }
    return std::nullopt;
  }
  py::object name() const override { return path_; }

private:
  py::object path_;
  int descriptor_ = -1;
};

// A binary file object, read with its read(); what it raises comes through unchanged.
class FileObjectSource final : public PythonSource {
public:
  // Looks read up once, so an object without it fails here. A bound method holds a reference to
  // its object, which keeps the file object alive for the reads to come.
  explicit FileObjectSource(const py::object& file) : read_(file.attr("read")) {}

  ssize_t readBlock(unsigned char* buffer, std::size_t size) override {
    // All of this method works on Python objects, so the interpreter is held throughout. The catch
    // clauses turn Python errors into a -1, so that they do not unwind through the library's
    // frames.
    py::gil_scoped_acquire interpreter;
    try {
      py::object got = read_(size);
      if (got.is_none()) { // a file in non-blocking mode with nothing to read yet
        // Nothing is left pending here, so the errno itself becomes the error: EAGAIN reaches
        // Python as BlockingIOError.
        errno = EAGAIN;
        return -1;
      }
      HeldBuffer bytes(got);
      // The buffer has room for size bytes and no more. The check must come before the memcpy,
      // which would otherwise write past its end when a file object ignores the size it was asked
      // for.
      if (bytes.bytes().size() > size) {
        throw py::value_error("read() returned more bytes than it was asked for");
      }
      std::memcpy(buffer, bytes.bytes().data(), bytes.bytes().size());
      return static_cast<ssize_t>(bytes.bytes().size());
    } catch (py::error_already_set& error) {
      pending_ = error;
    } catch (py::builtin_exception& error) {
      // A builtin_exception such as the value_error above is a C++ exception with no Python error
      // set yet. set_error() puts it in the indicator, from which error_already_set can take it
      // like the other kind.
      error.set_error();
      pending_ = py::error_already_set();
    }
    // This number merely marks the read as failed: on this path an exception is pending, and
    // callers raise that before they look at the errno.
    errno = EIO;
    return -1;
  }

private:
  py::object read_;
};

// An input and the reader over it: a path or a file object through its PythonSource, a bytes,
// bytearray, memoryview or mmap object read in place, held (so kept alive and unchanged in size)
// for as long as the reader may point into it.
class Input {
public:
  // The order of the tests decides. A str is a path, but bytes are a buffer and so are read as
  // data, not as a file name. An mmap object has both a buffer and a read(); the buffer is tested
  // first, so it is read in place.
  explicit Input(const py::object& source) {
    if (py::isinstance<py::str>(source) || py::hasattr(source, "__fspath__")) {
      source_ = std::make_unique<FileSource>(source);
    } else if (PyObject_CheckBuffer(source.ptr()) != 0) {
      buffer_.emplace(source);
    } else if (py::hasattr(source, "read")) {
      source_ = std::make_unique<FileObjectSource>(source);
    } else {
      throw py::type_error("expected a path, a binary file object or a buffer, not " +
                           std::string(py::str(source.get_type().attr("__name__"))));
    }
    // The reader refers to the source or to the held bytes, so whichever is used must exist before
    // it. An Input cannot be moved, as HeldBuffer cannot, which is why DirectoryReader keeps it
    // behind a pointer.
    if (source_) {
      reader_.emplace(*source_);
    } else {
      reader_.emplace(pfh::ByteView(buffer_->bytes()));
    }
  }

  pfh::Reader& reader() { return *reader_; }
  // Raises the exception that a read of the source met, if one did.
  void raisePending() {
    if (source_) {
      source_->raisePending();
    }
  }
  // The name that an OSError of its reads carries; None for one without a name.
  py::object name() const { return source_ ? source_->name() : py::none(); }

private:
  std::unique_ptr<PythonSource> source_; // none for a buffer
  std::optional<HeldBuffer> buffer_;
  std::optional<pfh::Reader> reader_; // reads one of the two, so goes first
};

// One item as Python sees it: its number and a copy of its value bytes.
struct ItemValue {
  std::uint16_t number = 0;
  Bytes raw;
};

// Latin-1 has a character for each byte value, so no byte makes the decoding fail: 0xE9 becomes é.
// The item is a mere carrier for Item::text(), with 0 standing in for its number.
py::object textOf(std::span<const unsigned char> raw) {
  pfh::Item item{0, raw};
  std::string_view text = item.text();
  return py::reinterpret_steal<py::object>(
      PyUnicode_DecodeLatin1(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr));
}

// The enumerator of code, or the plain number for a code the enumeration does not name.
py::object enumerated(const py::object& enumeration, std::uint32_t code) {
  // Looks the code up in the dict an Enum keeps from values to members, with the code itself as
  // the default. Calling the enumeration would raise ValueError for an unknown code, and so make a
  // header with one unreadable.
  return enumeration.attr("_value2member_map_").attr("get")(code, code);
}

py::object utcTime(std::uint32_t seconds) {
  std::time_t time = seconds;
  std::tm civil{};
  gmtime_r(&time, &civil);
  // tm_year counts from 1900 and tm_mon from 0, hence the additions: for 0 seconds they hold 70
  // and 0, giving January 1970. The zero after the seconds is the microseconds.
  return py::reinterpret_steal<py::object>(PyDateTimeAPI->DateTime_FromDateAndTime(
      civil.tm_year + 1900, civil.tm_mon + 1, civil.tm_mday, civil.tm_hour, civil.tm_min,
      civil.tm_sec, 0, python->utc.ptr(), PyDateTimeAPI->DateTimeType));
}

py::object valueOf(std::uint16_t number, std::span<const unsigned char> raw) {
  const pfh::ItemDef& def = pfh::findItemDef(number);
  pfh::Item item{number, raw};
  if (def.type == pfh::ValueType::Text) {
    return textOf(raw);
  }
  // Bytes that do not suit the item's type come back as they are instead of raising, so a
  // malformed value can still be looked at. This must precede integer(), which the cases below
  // rely on.
  if (def.type == pfh::ValueType::Raw || !pfh::hasTypedForm(def.type, item)) {
    return py::bytes(reinterpret_cast<const char*>(raw.data()), raw.size());
  }
  std::uint32_t integer = item.integer();
  switch (def.type) {
  case pfh::ValueType::Time:
    // A zero time is shown as None, not as 1 January 1970.
    return integer == 0 ? py::object(py::none()) : utcTime(integer);
  case pfh::ValueType::Seu:
    return enumerated(python->seuFlag, integer);
  case pfh::ValueType::Compression:
    return enumerated(python->compression, integer);
  default:
    return py::int_(integer);
  }
}

py::object valueOf(const ItemValue& item) {
  return valueOf(item.number, item.raw);
}

// The known item of the name a str holds, read in place: a program names the same few items of
// every header.
const pfh::ItemDef* namedItem(const py::handle& name) {
  Py_ssize_t size = 0;
  // The letters are a UTF-8 form cached inside the str, so nothing is copied and they live as long
  // as it does. A str with a lone surrogate has no such form, and its UnicodeEncodeError is raised
  // here.
  const char* letters = PyUnicode_AsUTF8AndSize(name.ptr(), &size);
  if (letters == nullptr) {
    throw py::error_already_set();
  }
  return pfh::findItemDef(std::string_view(letters, static_cast<std::size_t>(size)));
}

std::uint16_t numberOf(const py::handle& key) {
  if (py::isinstance<py::str>(key)) {
    if (const pfh::ItemDef* def = namedItem(key)) {
      return def->number;
    }
    throw py::key_error(py::repr(key).cast<std::string>() + " names no known item");
  }
  if (py::isinstance<py::int_>(key)) {
    long long number = key.cast<long long>();
    // Checked before the narrowing below, which would wrap: 0x10000 would become item 0.
    if (number < 0 || number > 0xFFFF) {
      throw py::key_error("item numbers run from 0 to 0xFFFF, not " + std::to_string(number));
    }
    return static_cast<std::uint16_t>(number);
  }
  throw py::type_error("an item is named by its number or its name, not by a " +
                       std::string(py::str(key.get_type().attr("__name__"))));
}

// The counterpart of valueOf(): turns a Python value into an item's bytes. Text and buffers are
// taken whatever the item's type; just the number branch asks the type for its width.
Bytes bytesOf(std::uint16_t number, const py::handle& value) {
  Bytes bytes;
  const pfh::ItemDef& def = pfh::findItemDef(number);
  if (py::isinstance<py::str>(value)) {
    // Characters above U+00FF have no Latin-1 byte, and raise UnicodeEncodeError instead of being
    // replaced.
    py::object encoded = py::reinterpret_steal<py::object>(PyUnicode_AsLatin1String(value.ptr()));
    if (!encoded) {
      throw py::error_already_set();
    }
    std::string text = encoded.cast<std::string>();
    bytes.assign(text.begin(), text.end());
  } else if (PyObject_CheckBuffer(value.ptr()) != 0) {
    HeldBuffer held(value);
    bytes.assign(held.bytes().begin(), held.bytes().end());
  } else if (PyDateTime_Check(value.ptr())) {
    // timestamp() reads a datetime without a zone as local time, so the same program would store
    // different seconds on machines in different zones.
    if (value.attr("tzinfo").is_none()) {
      throw py::value_error(std::string(def.name) + ": a time needs its time zone");
    }
    // timestamp() gives a float, and py::int_ cuts its fraction off: 12:00:00.9 is stored as
    // 12:00:00.
    long long seconds = py::int_(value.attr("timestamp")()).cast<long long>();
    if (seconds < 0 || seconds > 0xFFFFFFFFLL) {
      raiseOverflow(std::string(def.name) + ": a time from 1970 to 2106, not " +
                    std::string(py::str(value)));
    }
    bytes = pfh::lowByteFirst(static_cast<std::uint64_t>(seconds), 4);
  } else if (py::isinstance<py::int_>(value)) {
    std::size_t width = pfh::valueWidth(def.type);
    // A width of 0 marks a type with no form as a number. It has to be caught before the range
    // check, where it would give a limit of 1.
    if (width == 0) {
      throw py::type_error(std::string(def.name) + " (0x" + std::to_string(number) +
                           ") holds bytes or text, not a number");
    }
    py::int_ integer = py::reinterpret_borrow<py::int_>(value);
    // Compared as Python integers, since the value may be too large for a C++ type; the cast below
    // is then sure to fit. With width 1 the limit is 1 << 8 = 256, so 255 passes and 256 raises.
    // The shift holds for widths up to 7.
    if (integer < py::int_(0) || integer >= py::int_(1ULL << (8 * width))) {
      raiseOverflow(std::string(def.name) + ": " + std::string(py::str(integer)) +
                    " does not fit in " + std::to_string(width) + " byte(s)");
    }
    bytes = pfh::lowByteFirst(integer.cast<std::uint64_t>(), width);
  } else {
    throw py::type_error(std::string(def.name) + ": a value is bytes, a str, an int or a " +
                         "datetime, not a " +
                         std::string(py::str(value.get_type().attr("__name__"))));
  }
  // An item's length is kept in one byte, so 255 is the most it can state. Checked here for all
  // the branches at once.
  if (bytes.size() > 255) {
    throw py::value_error(std::string(def.name) + ": a value holds at most 255 bytes, not " +
                          std::to_string(bytes.size()));
  }
  return bytes;
}

// Items and their values from a mapping or from pairs; a value of None leaves an item out.
ItemValues itemValuesOf(const py::object& items) {
  // A mapping gives its pairs through items(); anything else is iterated as pairs. Pairs can name
  // one item more than once, and both entries are kept, in the order given.
  py::object pairs = py::hasattr(items, "items") ? items.attr("items")() : items;
  ItemValues values;
  for (py::handle pair : pairs) {
    auto [key, value] = pair.cast<std::pair<py::object, py::object>>();
    std::uint16_t number = numberOf(key);
    if (value.is_none()) {
      values.emplace_back(number, std::nullopt);
    } else {
      values.emplace_back(number, bytesOf(number, value));
    }
  }
  return values;
}

py::bytes bytesObject(std::span<const unsigned char> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A header from bytes that begin with one, whole or cut short.
OwnedHeader headerFrom(const py::object& data) {
  // More lenient than parse(): a header cut short is accepted and no checksum is verified.
  // Unpickling relies on this to bring back whatever Header was pickled.
  HeldBuffer held(data);
  Found found = parseStart(held.bytes());
  if (found.kind != pfh::StepKind::Header && found.kind != pfh::StepKind::CutShort) {
    raise(python->noHeaderError, python->noHeaderError("no Pacsat File Header", 0));
  }
  return std::move(found.header);
}

// The place must come from places() of this same header: its offset and length are used on the
// bytes without a check.
ItemValue itemAt(const OwnedHeader& header, const OwnedHeader::ItemPlace& place) {
  auto value = header.bytes.begin() + place.offset;
  return {place.number, Bytes(value, value + place.length)};
}

std::vector<ItemValue> itemsOf(const OwnedHeader& header) {
  std::vector<ItemValue> items;
  for (const OwnedHeader::ItemPlace& place : header.places()) {
    items.push_back(itemAt(header, place));
  }
  return items;
}

std::optional<ItemValue> lastItem(const OwnedHeader& header, std::uint16_t number) {
  const std::vector<OwnedHeader::ItemPlace>& places = header.places();
  // Searched from the back, so that of several items with one number the last counts. values()
  // searches the same way, and to_dict() agrees because a later item overwrites an earlier one.
  for (auto place = places.rbegin(); place != places.rend(); ++place) {
    if (place->number == number) {
      return itemAt(header, *place);
    }
  }
  return std::nullopt;
}

std::string hex(std::uint32_t value, int digits) {
  // One character more than the digits, as snprintf also writes a terminating null, which
  // pop_back() then takes off. hex(0x1f, 4) gives "001f".
  std::string text(static_cast<std::size_t>(digits) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%0*x", digits, value);
  text.pop_back();
  return text;
}

// Raises the error for a step that is not a header: NoHeaderError, CutShortError, or the
// failed read's OSError.
[[noreturn]] void raiseFor(Found& found, py::handle filename) {
  std::string at = " at offset " + std::to_string(found.offset);
  switch (found.kind) {
  // raise() does not return, so no case runs into the next. The header is moved into the
  // exception, which leaves found without it.
  case pfh::StepKind::CutShort:
    raise(python->cutShortError, python->cutShortError("the bytes end inside the header" + at,
                                                       found.offset, std::move(found.header)));
  case pfh::StepKind::ReadError:
    raiseOsError(found.error, filename);
  // Takes in stray bytes and the end of the input alike, so data with nothing in it raises
  // NoHeaderError too.
  default:
    raise(python->noHeaderError, python->noHeaderError("no Pacsat File Header" + at, found.offset));
  }
}

[[noreturn]] void raiseChecksumError(OwnedHeader&& header, std::uint64_t offset) {
  // Built in full before the header is moved into the exception below. A header without a checksum
  // item has no expected sum, fails passes() and reads "none" here.
  std::string message = "header checksum error at offset " + std::to_string(offset) + ": " +
                        hex(header.computedSum, 4) + ", the header says " +
                        (header.expectedSum ? hex(*header.expectedSum, 4) : "none");
  raise(python->checksumError, python->checksumError(message, offset, std::move(header)));
}

// The headers of a directory file with their offsets, one at a time.
class DirectoryReader {
public:
  DirectoryReader(const py::object& source, bool verify)
      : input_(std::make_unique<Input>(source)), verify_(verify) {}

  // Gives one (offset, header) pair a call. An empty input_ means finished or closed, and each
  // further call then raises StopIteration, as Python asks of iterators.
  py::tuple next() {
    if (!input_) {
      throw py::stop_iteration();
    }
    Found found;
    {
      // Covers just the read, during which other Python code can run: a FileSource gives the
      // interpreter up and a file object's read() is Python itself. The flag is tested and set
      // with the interpreter held, so it needs no lock of its own.
      Busy reading(busy_);
      found = foundIn(input_->reader().next());
    }
    if (found.kind != pfh::StepKind::Header) {
      // The name is taken while input_ still exists. The input then moves to a local, which leaves
      // the reader closed whatever is raised below but keeps the source alive for raisePending().
      py::object filename = input_->name();
      std::unique_ptr<Input> input = std::move(input_);
      close();
      // Comes before the kind is examined: an exception from a read shows up as a mere ReadError,
      // and would otherwise be raised as an OSError with a made-up errno.
      input->raisePending();
      if (found.kind == pfh::StepKind::EndOfFile) {
        throw py::stop_iteration();
      }
      raiseFor(found, filename);
    }
    // input_ stays in place here, unlike above, so after a ChecksumError the caller may call
    // next() again for what follows.
    if (verify_ && !found.header.passes()) {
      raiseChecksumError(std::move(found.header), found.offset);
    }
    return py::make_tuple(found.offset, std::move(found.header));
  }

  void close() {
    // Dropping the input in the middle of a read would free the reader and buffers that the read
    // is using. Closing a reader twice does no harm.
    if (busy_) {
      throw std::runtime_error("the directory is being read by another thread");
    }
    input_.reset();
  }

private:
  // Marks a reading in progress: another thread's, or one that a file object's read() starts
  // again, may not read or close the same reader meanwhile.
  class Busy {
  public:
    explicit Busy(bool& busy) : busy_(busy) {
      // Throws before the flag is set, and so without its destructor running: the flag of the
      // reading already in progress stays up.
      if (busy_) {
        throw std::runtime_error("the directory is being read already");
      }
      busy_ = true;
    }
    ~Busy() { busy_ = false; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

  private:
    bool& busy_;
  };

  std::unique_ptr<Input> input_;
  bool verify_;
  bool busy_ = false;
};

// Stricter than the Header constructor: a header cut short raises CutShortError, with the part
// that was read inside it, and with verify a failing checksum raises too.
py::object parse(const py::object& data, bool verify) {
  HeldBuffer held(data);
  Found found = parseStart(held.bytes());
  if (found.kind != pfh::StepKind::Header) {
    raiseFor(found, py::none());
  }
  if (verify && !found.header.passes()) {
    raiseChecksumError(std::move(found.header), 0);
  }
  return py::cast(std::move(found.header));
}

py::bytes build(const py::object& items, const py::object& body) {
  // Done first, with the interpreter held, as it reads Python objects. What follows the release
  // works on C++ data and on the held body alone.
  ItemValues values = itemValuesOf(items);
  HeldBuffer held(body);
  Bytes file;
  {
    py::gil_scoped_release released;
    file = buildHeader(values, held.bytes());
    file.insert(file.end(), held.bytes().begin(), held.bytes().end());
  }
  return bytesObject(file);
}

std::uint16_t bodyChecksum(const py::object& data) {
  HeldBuffer held(data);
  // Declared after held, so destroyed before it: the interpreter is back by the time the buffer is
  // released.
  py::gil_scoped_release released;
  return pfh::sumOfBytes(held.bytes());
}

py::object check(const py::object& source) {
  Input input(source);
  pfh::FileCheck result;
  {
    // Released for the whole check, though the source may need Python: its readBlock() takes the
    // interpreter back for as long as it needs it.
    py::gil_scoped_release released;
    result = pfh::checkFile(input.reader());
  }
  input.raisePending();
  if (result.error != 0) {
    raiseOsError(result.error, input.name());
  }
  OwnedHeader header = ownHeader(result.view(), result.whole());
  if (!result.whole()) {
    // The offset is 0 because a checked file has its header at its start. raiseFor() does not
    // return, so the moved header is not used below.
    Found found{result.kind, 0, std::move(header)};
    raiseFor(found, input.name());
  }
  return python->fileCheck("header"_a = std::move(header), "file_size"_a = result.fileLength(),
                           "body_checksum"_a = result.bodySum,
                           "header_passes"_a = result.headerChecksum.passes,
                           "body_offset_matches"_a = result.bodyOffset.passes,
                           "file_size_matches"_a = result.fileSize.passes,
                           "body_checksum_matches"_a = result.bodyChecksum.passes);
}

// The name of the member of pfh.DropReason for reason.
const char* dropReasonMember(pfh::DropReason reason) {
  switch (reason) {
  case pfh::DropReason::Unnumbered:
    return "UNNUMBERED";
  case pfh::DropReason::Superseded:
    return "SUPERSEDED";
  case pfh::DropReason::TrailingBytes:
    return "TRAILING_BYTE";
  }
  // Reached by a value that no case covers; pybind11 raises it in Python as RuntimeError.
  throw std::logic_error("a reason for a dropped header that the module does not know");
}

py::object cleanDirectoryOf(const py::object& data) {
  HeldBuffer held(data);
  std::span<const unsigned char> bytes = held.bytes();
  CleaningResult result;
  {
    py::gil_scoped_release released;
    result = cleanDirectory(bytes);
  }
  // Offsets and lengths in the plan refer to the data passed in, not to the cleaned result, so
  // each header is parsed again from the held buffer and copied.
  auto headerAt = [&](std::uint64_t offset, std::uint64_t length) {
    return ownHeader(pfh::parseHeader(bytes.subspan(offset, length)).header(), true);
  };
  const pfh::DirectoryVerdict& verdict = result.verdict;
  // A directory with a fault yields no cleaning at all: one of the errors below is raised,
  // carrying the fault's offset in the data.
  if (verdict.fault != pfh::DirectoryFault::None) {
    Found found;
    found.offset = verdict.offset;
    // The verdict has just the place and kind of the fault, so the bytes there are parsed again to
    // give the exception its header.
    Found atFault = parseStart(bytes.subspan(verdict.offset));
    switch (verdict.fault) {
    case pfh::DirectoryFault::FailedCheck:
      raiseChecksumError(std::move(atFault.header), verdict.offset);
    case pfh::DirectoryFault::CutShort:
      found.kind = pfh::StepKind::CutShort;
      found.header = std::move(atFault.header);
      break;
    default:
      // raiseFor() makes NoHeaderError of this kind; the header stays empty, as there is none to
      // show.
      found.kind = pfh::StepKind::StrayBytes;
      break;
    }
    raiseFor(found, py::none());
  }
  py::list kept;
  for (const pfh::KeptHeader& header : result.plan.kept) {
    kept.append(py::make_tuple(header.offset, headerAt(header.offset, header.length)));
  }
  py::list dropped;
  for (const pfh::DroppedHeader& drop : result.plan.dropped) {
    // Trailing bytes are not a header that could be parsed, so their entry has None in its place.
    py::object header = drop.reason == pfh::DropReason::TrailingBytes
                            ? py::object(py::none())
                            : py::cast(headerAt(drop.offset, drop.length));
    dropped.append(python->dropped(drop.offset,
                                   python->dropReason.attr(dropReasonMember(drop.reason)), header));
  }
  return python->cleaning("kept"_a = kept, "dropped"_a = dropped,
                          "already_clean"_a = result.alreadyClean,
                          "data"_a = bytesObject(result.cleaned));
}

py::object itemName(const ItemValue& item) {
  return py::str(pfh::findItemDef(item.number).name);
}

std::string itemRepr(const ItemValue& item) {
  return "pfh.Item(0x" + hex(item.number, 2) + " " +
         std::string(pfh::findItemDef(item.number).name) + ": " +
         std::string(py::repr(valueOf(item))) + ")";
}

std::string headerRepr(const OwnedHeader& header) {
  std::string number = header.fileNumber ? "0x" + hex(*header.fileNumber, 8) : "none";
  return "pfh.Header(file number " + number + ", " + std::to_string(header.bytes.size()) +
         " bytes" + (header.whole ? "" : ", cut short") +
         (header.passes() ? "" : ", failing its checksum") + ")";
}

// An item found is an Item object, even when its value is None, so None from here means that the
// header lacks the item. The callers' is_none() tests rest on that.
py::object itemOrNone(const OwnedHeader& header, const py::handle& key) {
  std::optional<ItemValue> item = lastItem(header, numberOf(key));
  return item ? py::cast(std::move(*item)) : py::object(py::none());
}

void defineModule(py::module_& module) {
  // Runs while this module is still being set up, so pfh._types must be importable without
  // anything defined below.
  py::module_ types = py::module_::import("pfh._types");
  py::module_ datetime = py::module_::import("datetime");
  // Filled by position, in the order of the fields of PythonTypes. All of them are py::object, so
  // the compiler would accept two that changed places: change both lists together.
  python = new PythonTypes{types.attr("ValueType"),
                           types.attr("SeuFlag"),
                           types.attr("Compression"),
                           types.attr("NoHeaderError"),
                           types.attr("CutShortError"),
                           types.attr("ChecksumError"),
                           types.attr("DropReason"),
                           types.attr("Dropped"),
                           types.attr("Cleaning"),
                           types.attr("FileCheck"),
                           datetime.attr("timezone").attr("utc")};
  // Fills PyDateTimeAPI, which utcTime() and the PyDateTime_Check in bytesOf() go through. Without
  // it they would use a null pointer.
  PyDateTime_IMPORT;
  if (PyDateTimeAPI == nullptr) {
    throw py::error_already_set();
  }
  pfh::Version version = pfh::version();
  module.attr("__version__") = std::to_string(version.major) + "." + std::to_string(version.minor) +
                               "." + std::to_string(version.patch);

  py::class_<ItemValue>(module, "Item", "One item of a header: its number and value bytes.")
      .def(py::init([](std::uint16_t number, const py::object& raw) {
             HeldBuffer held(raw);
             if (held.bytes().size() > 255) {
               throw py::value_error("a value holds at most 255 bytes");
             }
             return ItemValue{number, Bytes(held.bytes().begin(), held.bytes().end())};
           }),
           "number"_a, "raw"_a)
      .def_readonly("number", &ItemValue::number)
      .def_property_readonly("name", &itemName)
      .def_property_readonly("type",
                             [](const ItemValue& item) {
                               // Passes the library's enumerator as a number, so the Python
                               // ValueType has to give its members the same numbers.
                               return python->valueType(
                                   static_cast<int>(pfh::findItemDef(item.number).type));
                             })
      .def_property_readonly("raw", [](const ItemValue& item) { return bytesObject(item.raw); })
      .def_property_readonly("length", [](const ItemValue& item) { return item.raw.size(); })
      .def_property_readonly("value", [](const ItemValue& item) { return valueOf(item); })
      .def("__repr__", &itemRepr)
      .def("__eq__",
           [](const ItemValue& item, const py::object& other) -> py::object {
             if (!py::isinstance<ItemValue>(other)) {
               // Lets Python ask the other operand and then fall back to identity, so comparing an
               // item with 3 gives False instead of an error.
               return py::reinterpret_borrow<py::object>(Py_NotImplemented);
             }
             const auto& that = other.cast<const ItemValue&>();
             return py::bool_(item.number == that.number && item.raw == that.raw);
           })
      .def("__hash__",
           [](const ItemValue& item) {
             // Made from the same two fields that equality compares, so equal items land in the
             // same place in a dict or set.
             return py::hash(py::make_tuple(item.number, bytesObject(item.raw)));
           })
      .def(py::pickle(
          [](const ItemValue& item) { return py::make_tuple(item.number, bytesObject(item.raw)); },
          [](const py::tuple& state) {
            // pybind11 casts bytes to std::string byte for byte, without decoding, so values that
            // are not text survive pickling.
            auto raw = state[1].cast<std::string>();
            return ItemValue{state[0].cast<std::uint16_t>(), Bytes(raw.begin(), raw.end())};
          }));

  py::class_<OwnedHeader>(module, "Header",
                          "A header: a copy of its bytes, its items and its checksums.")
      .def(py::init(&headerFrom), "data"_a)
      .def_property_readonly("bytes",
                             [](const OwnedHeader& header) { return bytesObject(header.bytes); })
      .def_property_readonly("length",
                             [](const OwnedHeader& header) { return header.bytes.size(); })
      .def_readonly("whole", &OwnedHeader::whole)
      .def_readonly("computed_checksum", &OwnedHeader::computedSum)
      .def_readonly("header_checksum", &OwnedHeader::expectedSum)
      .def_property_readonly("passes", &OwnedHeader::passes)
      .def_readonly("body_checksum", &OwnedHeader::bodyChecksum)
      .def_readonly("file_number", &OwnedHeader::fileNumber)
      .def("__getitem__",
           [](const OwnedHeader& header, const py::object& key) {
             py::object item = itemOrNone(header, key);
             if (item.is_none()) {
               throw py::key_error(py::repr(key).cast<std::string>());
             }
             return item;
           })
      .def(
          "get",
          [](const OwnedHeader& header, const py::object& key, const py::object& fallback) {
            // The fallback is for an item the header lacks. A name that is no known item still
            // raises KeyError, from numberOf(), so a misspelling does not pass for an absent item.
            py::object item = itemOrNone(header, key);
            return item.is_none() ? fallback : item;
          },
          "key"_a, "default"_a = py::none())
      .def("values",
           [](const OwnedHeader& header, const py::args& keys) {
             // Many values in one call, for a program that takes the same few of every header.
             py::tuple values(keys.size());
             // Reads values straight from the header's bytes, without making an Item for each. The
             // result has one entry per key, in the order of the keys, with None for an item the
             // header lacks.
             const std::vector<OwnedHeader::ItemPlace>& places = header.places();
             for (std::size_t i = 0; i < keys.size(); ++i) {
               std::uint16_t number = numberOf(keys[i]);
               auto place = std::find_if(places.rbegin(), places.rend(),
                                         [&](const auto& item) { return item.number == number; });
               values[i] =
                   place == places.rend()
                       ? py::object(py::none())
                       : valueOf(number,
                                 std::span(header.bytes).subspan(place->offset, place->length));
             }
             return values;
           })
      .def("__contains__",
           [](const OwnedHeader& header, const py::object& key) {
             // An unknown name is simply not in the header, where numberOf() would raise KeyError.
             // Keys that are neither str nor int still raise TypeError there.
             if (py::isinstance<py::str>(key) && namedItem(key) == nullptr) {
               return false;
             }
             return lastItem(header, numberOf(key)).has_value();
           })
      .def("__len__", [](const OwnedHeader& header) { return header.places().size(); })
      .def("__iter__",
           [](const OwnedHeader& header) { return py::iter(py::cast(itemsOf(header))); })
      .def("to_dict",
           [](const OwnedHeader& header) {
             py::dict values;
             for (const ItemValue& item : itemsOf(header)) {
               const pfh::ItemDef& def = pfh::findItemDef(item.number);
               // A definition numbered 0 is taken as having no name of its own, and the item's
               // number becomes the key. Otherwise unknown items would share one key and overwrite
               // each other.
               py::object key = def.number != 0 ? py::object(py::str(def.name))
                                                : py::object(py::int_(item.number));
               values[key] = valueOf(item);
             }
             return values;
           })
      .def(
          "replace",
          [](const OwnedHeader& header, const py::object& changes) {
            // Refused because the rest of its items and its terminator are missing, so there is no
            // complete header to edit.
            if (!header.whole) {
              throw py::value_error("a header cut short cannot be changed");
            }
            ItemValues values = itemValuesOf(changes);
            for (const auto& [number, value] : values) {
              // Looks for an empty value, not for None: removing items numbered 0 is allowed, and
              // so is a value with bytes in it.
              if (number == 0 && value && value->empty()) {
                throw py::value_error("an empty item numbered 0 would end the header");
              }
            }
            Bytes edited = editHeader(header, values);
            // Parsed again so that the new Header has sums, file number and items that match its
            // edited bytes. The original is left as it was.
            Found found = parseStart(edited);
            return std::move(found.header);
          },
          "changes"_a)
      .def("__repr__", &headerRepr)
      .def("__eq__",
           [](const OwnedHeader& header, const py::object& other) -> py::object {
             if (!py::isinstance<OwnedHeader>(other)) {
               return py::reinterpret_borrow<py::object>(Py_NotImplemented);
             }
             // The bytes alone decide, and __hash__ and pickling use the same bytes: the other
             // properties are read from them.
             return py::bool_(header.bytes == other.cast<const OwnedHeader&>().bytes);
           })
      .def("__hash__",
           [](const OwnedHeader& header) { return py::hash(bytesObject(header.bytes)); })
      .def(py::pickle([](const OwnedHeader& header) { return bytesObject(header.bytes); },
                      [](const py::bytes& state) { return headerFrom(state); }));

  py::class_<DirectoryReader>(module, "DirectoryReader",
                              "The headers of a directory file with their offsets.")
      .def("__iter__", [](py::object self) { return self; })
      .def("__next__", &DirectoryReader::next)
      .def("__enter__", [](py::object self) { return self; })
      .def("__exit__", [](DirectoryReader& reader, const py::object&, const py::object&,
                          const py::object&) { reader.close(); })
      .def("close", &DirectoryReader::close);

  module.def("parse", &parse, "data"_a, py::kw_only(), "verify"_a = true);
  module.def(
      "iter_directory",
      [](const py::object& source, bool verify) {
        // The source is opened at this call, not at the first step, so a missing file raises here.
        return std::make_unique<DirectoryReader>(source, verify);
      },
      "source"_a, py::kw_only(), "verify"_a = true);
  module.def("build", &build, "items"_a, py::kw_only(), "body"_a = py::bytes());
  module.def("body_checksum", &bodyChecksum, "data"_a);
  module.def("check", &check, "source"_a);
  module.def("clean_directory", &cleanDirectoryOf, "data"_a);
}

} // namespace
} // namespace pfh_python

PYBIND11_MODULE(_pfh, module) {
  pfh_python::defineModule(module);
}
