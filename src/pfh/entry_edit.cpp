/*
 * Edits one header inside a file of several, leaving the other bytes alone. editEntry() opens the
 * file, has findEntry() walk its headers for the chosen one, applies the changes to the editor
 * kept in Entry, and builds the new header before a temporary file is made. copyWithEntry() then
 * reads the same descriptor again from the start and uses Entry's offset and length to put the new
 * header where the old one lay. The commit comes last, after the whole copy has succeeded.
 */
#include "entry_edit.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <unistd.h>

#include "files/exit_status.h"
#include "files/in_place_report.h"
#include "files/messages.h"
#include "files/replace_in_place.h"
#include "pfh/catalogue.h"
#include "pfh/checksum.h"
#include "pfh/editor.h"
#include "pfh/reader.h"
#include "stored_sizes.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The chosen header: where it lies, and what the edit starts from.
struct Entry {
  std::uint64_t offset = 0;
  // The length as read, not after the edit: copyWithEntry() drops this many bytes however long the
  // new header is.
  std::uint64_t length = 0;
  bool passes = false;
  std::uint16_t computedSum = 0;
  std::optional<pfh::HeaderEditor> editor;
  // Taken before any change is made, so that the sizes can be put back after the edit.
  std::optional<StoredSizes> stored;
};

// The index counts from 1, so entry 0 matches nothing. If both choices are given, the entry number
// decides.
bool chooses(const Request& request, std::uint64_t index, const pfh::HeaderView& header) {
  return request.entry ? index == *request.entry : header.fileNumber() == request.fileNumber;
}

// Walks the headers for the one chosen; by file number to the end, so that a number held by two
// headers is told. Bytes that start no header, or a header cut short, end the walk.
std::optional<Entry> findEntry(pfh::Reader& reader, const char* name, const Request& request,
                               std::FILE* err, int& status) {
  std::optional<Entry> found;
  std::uint64_t headers = 0;
  std::size_t matches = 0;
  for (bool walking = true; walking && !(request.entry && found);) {
    // Asked for before next(), which moves the reader on past the header.
    std::uint64_t offset = reader.position();
    pfh::Step step = reader.next();
    switch (step.kind()) {
    case pfh::StepKind::ReadError:
      reportSystemError(err, name, step.error());
      status = STATUS_READ_FAILED;
      return std::nullopt;
    case pfh::StepKind::EndOfFile:
    case pfh::StepKind::StrayBytes:
    case pfh::StepKind::CutShort:
      walking = false;
      break;
    case pfh::StepKind::Header:
      // step.header() is a call into the library: taken once.
      if (const pfh::HeaderView& header = step.header(); chooses(request, ++headers, header)) {
        ++matches;
        // With a file number a later match overwrites an earlier one, which does no harm: more
        // than one match is refused below.
        found.emplace(Entry{offset, header.length(), header.passes(), header.computedSum(),
                            pfh::HeaderEditor(header), StoredSizes(header)});
      }
      break;
    }
  }
  // Shared by the refusals that follow; STATUS_OK returns only when a single passing header is
  // left.
  status = STATUS_BAD_HEADER;
  if (matches == 0 && request.entry) {
    std::fprintf(err, "%s: no header %llu: the file holds %llu\n", shownName(err, name).c_str(),
                 static_cast<unsigned long long>(*request.entry),
                 static_cast<unsigned long long>(headers));
    return std::nullopt;
  }
  // An entry number has either matched once or returned above, so only a choice by file number
  // gets in here and request.fileNumber has a value.
  if (matches != 1) {
    std::fprintf(err, "%s: %zu headers have file number %08lx%s\n", shownName(err, name).c_str(),
                 matches, static_cast<unsigned long>(*request.fileNumber),
                 matches == 0 ? "" : "; --entry chooses one");
    return std::nullopt;
  }
  if (!found->passes) {
    std::fprintf(err,
                 "%s: the header at offset %llu fails its checksum (%04x), so it is not edited\n",
                 name, static_cast<unsigned long long>(found->offset), found->computedSum);
    return std::nullopt;
  }
  status = STATUS_OK;
  return found;
}

// Copies the file read into the replacement, the entry's bytes replaced by header.
int copyWithEntry(InPlaceReplacement& replacement, const Entry& entry, const Bytes& header,
                  const char* name, std::FILE* err) {
  // findEntry() has moved the descriptor's position. Without going back to the start, the copy
  // would lack the bytes already read.
  if (lseek(replacement.input().descriptor(), 0, SEEK_SET) < 0) {
    reportError(err, name);
    return STATUS_READ_FAILED;
  }
  pfh::Reader raw(replacement.input());
  OutputFile& output = replacement.output();
  std::uint64_t at = 0; // where the block's first byte lies in the file
  bool written = false;
  pfh::Block block = raw.nextBlock();
  for (; block.kind == pfh::BlockKind::Bytes; block = raw.nextBlock()) {
    std::span<const unsigned char> bytes = block.bytes;
    std::uint64_t end = at + bytes.size();
    // Each block splits into bytes before the entry, bytes of the entry and bytes after it. Take
    // an entry at 100, 50 long. A block of 120 bytes from 0 has before 100 and skipped 20, and the
    // new header follows the first 100 bytes. The next block, 200 bytes from 120, has before 0 and
    // skipped 30, so its last 170 bytes are copied.
    std::size_t before =
        at < entry.offset ? std::min<std::uint64_t>(bytes.size(), entry.offset - at) : 0;
    std::uint64_t entryEnd = entry.offset + entry.length;
    std::size_t skipped = std::min<std::uint64_t>(
        bytes.size() - before, entryEnd > at + before ? entryEnd - (at + before) : 0);
    // A block that ends exactly at the entry's offset has before equal to its size; the header
    // then waits for the next block, so it is not written twice.
    bool reachesEntry = !written && at + before == entry.offset && before < bytes.size();
    if (!output.write(bytes.first(before)) || (reachesEntry && !output.write(header)) ||
        !output.write(bytes.subspan(before + skipped))) {
      reportError(err, name);
      return STATUS_WRITE_FAILED;
    }
    written = written || reachesEntry;
    at = end;
  }
  if (block.kind == pfh::BlockKind::ReadError) {
    reportSystemError(err, name, block.error);
    return STATUS_READ_FAILED;
  }
  return STATUS_OK;
}

int reportFailure(std::FILE* err, const char* name, const InPlaceReplacement& replacement,
                  const FileFailure& failure) {
  return reportInPlaceFailure(err, name, replacement, failure, "edited");
}

} // namespace

int editEntry(const char* name, const Request& request, const std::vector<ItemChange>& changes,
              Console console) {
  InPlaceReplacement replacement;
  if (FileResult failure = replacement.open(name)) {
    return reportFailure(console.err, name, replacement, *failure);
  }
  int status = STATUS_OK;
  std::optional<Entry> entry;
  {
    // This reader is gone before copyWithEntry() rewinds the descriptor and starts its own.
    pfh::Reader reader(replacement.input());
    entry = findEntry(reader, name, request, console.err, status);
  }
  if (!entry) {
    return status;
  }
  for (const ItemChange& change : changes) {
    if (change.removes) {
      entry->editor->remove(change.number);
    } else {
      // Read by the item's rules, the value fits it.
      static_cast<void>(entry->editor->set(change.number, change.value));
    }
  }
  // Built before createTemporary(), so a header that grows too long is refused with nothing
  // written.
  pfh::BuiltHeader header = withStoredSizes(*entry->editor, *entry->stored);
  if (!header.ok()) {
    std::fprintf(console.err, "%s: the header would be longer than 65535 bytes\n",
                 shownName(console.err, name).c_str());
    return STATUS_TOO_LARGE;
  }
  if (FileResult failure = replacement.createTemporary()) {
    return reportFailure(console.err, name, replacement, *failure);
  }
  if (int copied = copyWithEntry(replacement, *entry, header.bytes, name, console.err);
      copied != STATUS_OK) {
    return copied;
  }
  if (FileResult failure = replacement.commit()) {
    return reportFailure(console.err, name, replacement, *failure);
  }
  return STATUS_OK;
}
