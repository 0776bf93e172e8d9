// Header creation on any answers and any body. The first byte chooses the input name, the next
// four give the creation time and the two after them the length of the answers; the answers
// follow and the rest is the body. The new file goes to memory, and must read back
// through the report and the file listing without a warning.
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "creation/create_file.h"
#include "files/exit_status.h"
#include "pfh/catalogue.h"
#include "pfh/header.h"
#include "require.h"
#include "support/listing_in_memory.h"
#include "support/memory_stream.h"
#include "support/report_in_memory.h"

namespace {

constexpr std::size_t LAYOUT_BYTES = 1 + 4 + 2;

struct Created {
  int status = -1;
  std::string out;
  std::string err;
  std::string file;
};

Created create(std::span<const unsigned char> answers, std::span<const unsigned char> body,
               const std::string& inputName, std::uint32_t createTime) {
  MemoryInput answerStream(answers);
  AnswerSource answerLines(answerStream.reader());
  MemoryInput bodyStream(body);
  MemoryOutput out;
  MemoryOutput err;
  MemoryOutput output;
  Created created;
  created.status = createPacsatFile(
      {answerLines, bodyStream.reader(), output, inputName.c_str(), MEMORY_OUTPUT_NAME}, createTime,
      {out.stream(), err.stream()});
  created.out = out.text();
  created.err = err.text();
  created.file = output.text();
  return created;
}

// An item as read, its text copied out: the walker's view of it ends with the next step.
struct ReadItem {
  std::uint32_t integer = 0;
  std::string text;
};

struct ReadHeader {
  std::map<std::uint16_t, ReadItem> items;
  std::size_t length = 0; // signature through terminator
  bool passes = false;
};

// The created header, parsed in place; numbers must come in ascending order.
ReadHeader readCreatedHeader(const std::string& file) {
  pfh::Step step = pfh::parseHeader(asBytes(file));
  require(step.kind() != pfh::StepKind::EndOfFile && step.kind() != pfh::StepKind::StrayBytes,
          "no signature");
  require(step.kind() == pfh::StepKind::Header, "a header without its end");
  ReadHeader header;
  for (pfh::Item item : step.header()) {
    require(header.items.empty() || header.items.rbegin()->first < item.number,
            "items out of order");
    header.items[item.number] = {item.integer(), std::string(item.text())};
  }
  header.length = step.header().length();
  header.passes = step.header().passes();
  return header;
}

std::uint32_t integerOf(const ReadHeader& header, std::uint16_t number) {
  auto found = header.items.find(number);
  require(found != header.items.end(), "a mandatory item is missing");
  return found->second.integer;
}

// The prompts a header with these File-type and Compression-type values was made with.
std::string promptsFor(const ReadHeader& header) {
  bool describeFile = integerOf(header, pfh::ID_FILE_TYPE) == 255;
  bool describeCompression = integerOf(header, pfh::ID_COMPRESSION_TYPE) == 255;
  std::string prompts;
  for (const pfh::ItemDef& row : pfh::knownItems()) {
    if (row.asked || (row.number == pfh::ID_FILE_DESCRIPTION && describeFile) ||
        (row.number == pfh::ID_COMPRESSION_DESCRIPTION && describeCompression)) {
      prompts += std::string(row.name) + ": ";
    }
  }
  return prompts;
}

bool sameBytes(std::string_view text, std::span<const unsigned char> bytes) {
  return text == std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::uint16_t sumOf(std::span<const unsigned char> bytes) {
  std::uint16_t sum = 0;
  for (unsigned char byte : bytes) {
    sum = static_cast<std::uint16_t>(sum + byte);
  }
  return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < LAYOUT_BYTES) {
    return 0;
  }
  // A name past the 255 bytes that User-Filename can hold, or a usual one.
  std::string inputName = (data[0] & 1) != 0 ? std::string(300, 'n') : "notes/body.txt";
  std::uint32_t createTime =
      data[1] | data[2] << 8 | data[3] << 16 | static_cast<std::uint32_t>(data[4]) << 24;
  std::size_t answersLength = std::min<std::size_t>(data[5] | data[6] << 8, size - LAYOUT_BYTES);
  std::span<const unsigned char> answers(data + LAYOUT_BYTES, answersLength);
  std::span<const unsigned char> body(data + LAYOUT_BYTES + answersLength,
                                      size - LAYOUT_BYTES - answersLength);
  Created created = create(answers, body, inputName, createTime);
  require(created.status == STATUS_OK, "creation failed");
  require(created.err.empty(), "a message from a creation that went well");

  ReadHeader header = readCreatedHeader(created.file);
  require(header.passes, "the new header fails its checksum");
  require(created.out == promptsFor(header), "prompts unlike the descriptions written");
  require(integerOf(header, pfh::ID_FILE_SIZE) == created.file.size(), "a wrong File-size");
  require(integerOf(header, pfh::ID_BODY_OFFSET) == header.length, "a wrong Body-offset");
  require(integerOf(header, pfh::ID_BODY_CHECKSUM) == sumOf(body), "a wrong Body-checksum");
  require(integerOf(header, pfh::ID_CREATE_TIME) == createTime, "a wrong Create-time");
  require(header.items[pfh::ID_USER_FILENAME].text == inputName.substr(0, 255),
          "a wrong User-Filename");
  require(sameBytes(std::string_view(created.file).substr(header.length), body),
          "the body is not the input");

  InMemoryRun report = reportInMemory(asBytes(created.file), {}, {.copy = true});
  require(report.status == STATUS_OK && report.err.empty(), "the report of the new file warns");
  require(report.written && sameBytes(*report.written, body), "the report copies another body");
  InMemoryRun listing = listFileInMemory(asBytes(created.file));
  require(listing.status == STATUS_OK && listing.err.empty(), "the listing of the new file warns");
  require(!listingShapeProblem(listing.out, false), "the new file lists in another shape");
  return 0;
}
