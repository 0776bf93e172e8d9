/*
 * Builds directory files that put awkward headers where a listing in parts cuts its input. Each
 * case hands directoryWith a function that makes the bytes for a block edge, and ordinary headers
 * fill the space between edges. Byte offsets for failing reads are then drawn from a finished
 * case's file. The sizes follow LISTING_BLOCK and LISTING_BATCH, so the edges move with those
 * constants.
 */
#include "support/listing_parts_cases.h"

#include <functional>
#include <random>

namespace {

constexpr std::size_t BLOCK = LISTING_BLOCK;
constexpr std::size_t BATCH = LISTING_BATCH;
constexpr std::size_t FILE_SIZE = 3 * BATCH + BATCH / 3;

// A value of false signatures one after another: wherever it is cut, a header's end and a
// signature seem to meet a few bytes on.
Bytes falseSignatures() {
  Bytes value;
  // Stops at 51 rounds of 5 bytes, 255 in all, the most an item's one-byte length can state.
  while (value.size() + 5 <= 255) {
    value.insert(value.end(), {0, 0, 0, 0xAA, 0x55});
  }
  return value;
}

// A directory file of ordinary headers of varied lengths, with special(edge) put in where the
// file comes within a few hundred bytes of each block edge, starting at the edge's offset
// before it; then end.
Bytes directoryWith(const std::function<Bytes(std::size_t edge, std::size_t toEdge)>& special,
                    const Bytes& end = {}) {
  // A fixed seed, so that a failing case comes back the same on the next run.
  std::mt19937 random(31);
  Bytes file;
  std::size_t nextEdge = BLOCK;
  std::uint32_t number = 1;
  while (file.size() < FILE_SIZE) {
    // nextEdge stays above file.size(), so the subtraction cannot wrap. Ordinary headers must stay
    // shorter than 400 bytes, or one could run over an edge before special gets its turn.
    if (nextEdge - file.size() < 400) {
      Bytes odd = special(nextEdge, nextEdge - file.size());
      file.insert(file.end(), odd.begin(), odd.end());
      // A long special may pass several edges, which are then skipped; one that falls short leaves
      // nextEdge alone and special is called again for the same edge.
      while (nextEdge <= file.size()) {
        nextEdge += BLOCK;
      }
      continue;
    }
    Bytes one = uploadedHeader(number++, 0x30000000 + random() % 100000000,
                               std::string(random() % 60, static_cast<char>('a' + random() % 26)));
    file.insert(file.end(), one.begin(), one.end());
  }
  file.insert(file.end(), end.begin(), end.end());
  return file;
}

// A header of exactly length bytes where it can be (16 or more), else a short one.
Bytes headerOf(std::size_t length) {
  if (length < 16) {
    return header({});
  }
  // The 16 bytes are the signature (2), two item openings (3 each), the checksum item (5) and the
  // terminator (3). A length of 399 gives values of 255 and 128 bytes; beyond 526 the second value
  // would outgrow its length byte.
  std::size_t first = std::min<std::size_t>(255, length - 16);
  return header({item(2, Bytes(first, 'f')), item(3, Bytes(length - 16 - first, 'g'))});
}

} // namespace

std::vector<PartsCase> partsCases() {
  Bytes cut = uploadedHeader(7, 0x30000000, "cut");
  // Takes off the three-byte terminator and one byte before it.
  cut.erase(cut.end() - 4, cut.end());
  return {
      {"false signatures across every block edge", directoryWith([](std::size_t edge, std::size_t) {
         return header({intItem(1, static_cast<std::uint32_t>(edge), 4),
                        item(34, falseSignatures()), item(35, falseSignatures())});
       })},
      {"false signatures in a damaged header at every edge, a lone signature byte at the end",
       directoryWith(
           [](std::size_t edge, std::size_t toEdge) {
             // With 350 bytes to the edge the filler is 150, so the edge falls 192 bytes into the
             // false signatures and the header ends 78 bytes past it.
             return header({item(2, Bytes(toEdge % 200, 'x')), item(34, falseSignatures()),
                            intItem(1, static_cast<std::uint32_t>(edge), 4)},
                           Checksum::Wrong);
           },
           {0xAA})},
      {"a damaged header starting at every edge",
       directoryWith([](std::size_t, std::size_t toEdge) {
         return concat({headerOf(toEdge), header({textItem(34, "damaged")}, Checksum::Wrong)});
       })},
      {"headers longer than a block, than the room kept for one and than two batches",
       directoryWith([](std::size_t edge, std::size_t) {
         // Each item takes 258 bytes, so 400 make about 103 kB, 1100 about 284 kB and 33000 about
         // 8.5 MB; larger blocks or batches would need higher counts.
         std::size_t items = edge == 2 * BLOCK    ? 400
                             : edge == 9 * BLOCK  ? 1100
                             : edge == 20 * BLOCK ? 33000
                                                  : 1;
         std::vector<Bytes> values(items, item(34, falseSignatures()));
         return header(values);
       })},
      {"stray bytes at a block edge in the second batch",
       directoryWith([](std::size_t edge, std::size_t toEdge) {
         Bytes filler = headerOf(toEdge);
         // The filler ends at the edge, so the stray bytes open a block.
         return edge == 20 * BLOCK ? concat({filler, bytesOf("stray")}) : filler;
       })},
      {"blocks of headers of a few bytes, whose lines take more room than the headers",
       directoryWith([](std::size_t edge, std::size_t toEdge) {
         Bytes filler = headerOf(toEdge);
         if (edge % (3 * BLOCK) != 0) {
           return filler;
         }
         // Each header is 17 bytes but its listing line at least 52, and the run covers about 1.7
         // blocks.
         for (std::uint32_t number = 0; number < BLOCK / 10; ++number) {
           Bytes one = header({intItem(1, number, 4)},
                              number % 1000 == 999 ? Checksum::Wrong : Checksum::Correct);
           filler.insert(filler.end(), one.begin(), one.end());
         }
         return filler;
       })},
      {"a header cut short at the end",
       directoryWith([](std::size_t, std::size_t) { return header({textItem(34, "x")}); }, cut)},
  };
}

std::vector<std::optional<std::size_t>> readFailuresFor(const PartsCase& parts, unsigned seed) {
  std::mt19937 random(seed);
  // No failure, one at a block edge, one a third into the second batch, and one a byte short of
  // seven blocks into it.
  std::vector<std::optional<std::size_t>> failures = {std::nullopt, BLOCK, 4 * BATCH / 3,
                                                      BATCH + 7 * BLOCK - 1};
  for (int more = 0; more < 3; ++more) {
    // The remainder keeps the failure before the file's end; the file must not be empty.
    failures.emplace_back(random() % parts.file.size());
  }
  return failures;
}

Bytes largeDirectoryFile() {
  Bytes directory;
  Bytes falseStart = {0, 0, 0, 0xAA, 0x55, 0, 0, 0, 0xAA, 0x55, 0, 0, 0, 0xAA, 0x55};
  for (std::uint32_t number = 1; directory.size() < std::size_t{26} * 1024 * 1024; ++number) {
    // The test for 97 comes first, so number 8633, a multiple of both, gets the false signatures
    // and a correct checksum.
    Bytes one = number % 97 == 0   ? header({intItem(1, number, 4), item(34, falseStart)})
                : number % 89 == 0 ? uploadedHeader(number, 0x30000000, "bad", Checksum::Wrong)
                                   : uploadedHeader(number, 0x30000000 + number * 3607, "T");
    directory.insert(directory.end(), one.begin(), one.end());
  }
  return directory;
}
