/*
 * Cleans one directory file in place, and decides what happens when some of its bytes are damaged.
 * The whole file is collected in memory first; if the collection finds no fault, the usual
 * cleaning finishes the work. Otherwise the same bytes are walked again to part the sound headers
 * from the damaged entries, which are reported one by one. The file is then left alone with an
 * error status or, with --drop-damaged, rewritten from the sound headers.
 */
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "cleaning/clean_directory.h"
#include "cleaning/collect_directory.h"
#include "files/exit_status.h"
#include "files/in_place_report.h"
#include "files/messages.h"
#include "json_output.h"
#include "pfh/cleaning.h"
#include "pfh/header.h"
#include "subcommands.h"

namespace {

// Bytes of a directory file that cleaning cannot vouch for: a header failing its checksum, a
// header cut short by the end of the file, or bytes that start no header, which end the walk.
struct DamagedEntry {
  pfh::DirectoryFault fault = pfh::DirectoryFault::None;
  std::uint64_t offset = 0;
  // For a header cut short or stray bytes this runs to the end of the file, since the walk cannot
  // find where a next header would start.
  std::uint64_t length = 0;
  // Empty for stray bytes, which have no header to take a number from.
  std::optional<std::uint32_t> fileNumber;
  std::uint16_t computedSum = 0; // FailedCheck
};

// The headers that pass their checksums, one after another in the file's order, and the
// damaged entries between and after them.
struct SortedOut {
  std::vector<unsigned char> sound;
  std::vector<DamagedEntry> damaged;
};

// Parses one header after another from offset. With a sound header of 100 bytes, one of 120 that
// fails its checksum and 30 stray bytes, sound gets 100 bytes and damaged gets FailedCheck at 100,
// length 120, and StrayBytes at 220, length 30. An empty file gives two empty lists.
SortedOut sortOut(std::span<const unsigned char> file) {
  SortedOut parts;
  std::uint64_t offset = 0;
  while (offset < file.size()) {
    pfh::Step step = pfh::parseHeader(file.subspan(offset));
    std::uint64_t rest = file.size() - offset;
    switch (step.kind()) {
    case pfh::StepKind::EndOfFile:
      return parts;
    // This kind covers headers that fail their checksum too; passes() parts them below.
    case pfh::StepKind::Header:
      break;
    case pfh::StepKind::CutShort:
      parts.damaged.push_back(
          {pfh::DirectoryFault::CutShort, offset, rest, step.header().fileNumber(), 0});
      return parts;
    // A read error is filed as stray bytes, so it is reported with the same words.
    case pfh::StepKind::StrayBytes:
    case pfh::StepKind::ReadError:
      parts.damaged.push_back({pfh::DirectoryFault::StrayBytes, offset, rest, std::nullopt, 0});
      return parts;
    }
    std::span<const unsigned char> bytes = step.header().bytes();
    if (step.header().passes()) {
      parts.sound.insert(parts.sound.end(), bytes.begin(), bytes.end());
    } else {
      parts.damaged.push_back({pfh::DirectoryFault::FailedCheck, offset, bytes.size(),
                               step.header().fileNumber(), step.header().computedSum()});
    }
    // A failed checksum does not end the walk: the header's length is still used to reach the next
    // one.
    offset += bytes.size();
  }
  return parts;
}

// The words serve both the text line and the JSON error. None is not reported, and its empty text
// is there to complete the function.
const char* faultName(pfh::DirectoryFault fault) {
  switch (fault) {
  case pfh::DirectoryFault::FailedCheck:
    return "header checksum error";
  case pfh::DirectoryFault::CutShort:
    return "incomplete Pacsat File Header";
  case pfh::DirectoryFault::StrayBytes:
    return "no Pacsat File Header";
  case pfh::DirectoryFault::None:
    break;
  }
  return "";
}

// Writes the line to err and, with --json, an object to out as well. A failed header with number
// 42 and sum 1a2b at offset 100 reads "offset 100: header checksum error (1a2b), file number
// 0000002a", followed by ", dropped" if it is.
void reportDamaged(const char* name, const DamagedEntry& entry, bool dropped, bool json,
                   Console console) {
  auto offset = static_cast<unsigned long long>(entry.offset);
  if (entry.fault == pfh::DirectoryFault::FailedCheck) {
    std::fprintf(console.err, "%s: offset %llu: header checksum error (%04x), ",
                 shownName(console.err, name).c_str(), offset, entry.computedSum);
  } else {
    std::fprintf(console.err, "%s: offset %llu: %s, ", shownName(console.err, name).c_str(), offset,
                 faultName(entry.fault));
  }
  // The byte count stands in the line when there is no file number to name the entry by; the JSON
  // object has the length in both cases.
  if (entry.fileNumber) {
    std::fprintf(console.err, "file number %08lx", static_cast<unsigned long>(*entry.fileNumber));
  } else {
    std::fprintf(console.err, "%llu bytes", static_cast<unsigned long long>(entry.length));
  }
  std::fputs(dropped ? ", dropped\n" : "\n", console.err);
  if (json) {
    Json object = kindJson("damaged", name);
    object["offset"] = entry.offset;
    object["length"] = entry.length;
    object["error"] = faultName(entry.fault);
    object["fileNumber"] = entry.fileNumber ? Json(*entry.fileNumber) : Json();
    object["dropped"] = dropped;
    printJsonLine(console.out, object);
  }
}

int clean(const char* name, const Request& request, Console console) {
  InPlaceReplacement replacement;
  // The replacement must be open before collecting, which reads through its input. A FileResult
  // that tests true holds a failure.
  if (FileResult failure = replacement.open(name)) {
    return reportInPlaceFailure(console.err, name, replacement, *failure, "cleaned");
  }
  DirectoryCollection collection =
      collectDirectory(replacement.input(), name, console, reservationFor(replacement.read()),
                       DamagedFile::Collected);
  if (collection.status != STATUS_OK) {
    return collection.status;
  }
  if (collection.cleaning->verdict().fault == pfh::DirectoryFault::None) {
    return finishCleaning(name, *collection.cleaning, replacement, console.err);
  }
  // sortOut views the collected buffer but copies the sound headers out of it, so this must come
  // before the buffer is released below.
  SortedOut parts = sortOut({collection.file.get(), collection.size});
  for (const DamagedEntry& entry : parts.damaged) {
    reportDamaged(name, entry, request.dropDamaged, request.json, console);
  }
  // The damaged entries have been reported by now, so a run without --drop-damaged shows what the
  // option would remove.
  if (!request.dropDamaged) {
    std::fprintf(console.err, "%s: not cleaned, since headers in it are damaged\n",
                 shownName(console.err, name).c_str());
    return STATUS_BAD_HEADER;
  }
  // Frees the first cleaning and the file's bytes before the second cleaning is built, so that
  // they are not all held at once. Only parts is needed from here on.
  collection.cleaning.reset();
  collection.file.reset();
  pfh::DirectoryCleaning sound(parts.sound);
  return rewriteDirectory(name, sound, replacement, console.err);
}

} // namespace

int cleanCommand(const Request& request, Console console) {
  const char* name = request.operands[0].c_str();
  try {
    // Memory can run out anywhere in the work, since the whole file is held; the stack has been
    // unwound, and its buffers released, before the message is written.
    return clean(name, request, console);
  } catch (const std::bad_alloc&) {
    reportOutOfMemory(console.err);
    return STATUS_OUT_OF_MEMORY;
  }
}
