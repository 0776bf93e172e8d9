#include <gtest/gtest.h>

#include <random>

#include "cleaning/collect_directory.h"
#include "files/exit_status.h"
#include "support/cleaning_in_memory.h"
#include "support/fixtures.h"
#include "support/header_builder.h"
#include "support/memory_stream.h"

namespace {

Bytes withoutLast(const Bytes& bytes, std::size_t count) {
  return Bytes(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(count));
}

// The sum that reading computes over a header made by header(): every byte but the two value
// bytes of its Header-checksum item, which stand just before the terminator.
std::uint16_t computedSum(const Bytes& bytes) {
  return static_cast<std::uint16_t>(sum16(bytes) - bytes[bytes.size() - 5] -
                                    bytes[bytes.size() - 4]);
}

struct Cleaning {
  int status = -1;
  Bytes written; // what the kept headers write, when collected
  std::string out;
  std::string err;
};

Cleaning clean(const Bytes& directory, std::size_t expectedSize) {
  MemorySource input(directory);
  MemoryOutput out;
  MemoryOutput err;
  DirectoryCollection collection =
      collectDirectory(input, "dir", Console{out.stream(), err.stream()}, expectedSize);
  Cleaning cleaning{collection.status, {}, out.text(), err.text()};
  if (collection.status == STATUS_OK) {
    MemoryOutput written;
    EXPECT_TRUE(writeCleaned(*collection.cleaning, written));
    cleaning.written = bytesOf(written.text());
  }
  return cleaning;
}

TEST(CollectDirectory, KeepsTheLastHeaderOfEachNumberInUnsignedOrder) {
  Bytes long_ =
      header({intItem(1, 9, 4), item(34, Bytes(255, 'T')), item(35, Bytes(255, 'K')),
              item(36, Bytes(255, 'D')), item(37, Bytes(255, 'C')), item(38, Bytes(255, 'U')),
              item(39, Bytes(255, 'x')), item(40, Bytes(255, 'y')), item(41, Bytes(255, 'z'))});
  ASSERT_GT(long_.size(), 2048u);
  Bytes lastNumberCounts = header({intItem(1, 9, 4), intItem(1, 2, 4)});
  Bytes wideNumber = header({item(1, {5, 0, 0, 0, 0})}); // more than 4 bytes: no number
  struct Case {
    const char* what;
    Bytes directory;
    Bytes cleaned;
  };
  const Case cases[] = {
      {"the later of two equal numbers replaces the earlier in its place",
       concat({numbered(7, "first"), numbered(3), numbered(7, "second")}),
       concat({numbered(3), numbered(7, "second")})},
      {"number 0 and no number at all are dropped",
       concat({numbered(0), header({textItem(34, "none")}), numbered(5), wideNumber}), numbered(5)},
      {"numbers are ordered as unsigned",
       concat({numbered(0xFFFFFFFF), numbered(0x80000000), numbered(0x7FFFFFFF)}),
       concat({numbered(0x7FFFFFFF), numbered(0x80000000), numbered(0xFFFFFFFF)})},
      {"the largest number is replaced like any other",
       concat({numbered(0xFFFFFFFF, "first"), numbered(1), numbered(0xFFFFFFFF, "second")}),
       concat({numbered(1), numbered(0xFFFFFFFF, "second")})},
      {"a header longer than 2048 bytes is kept whole", concat({long_, numbered(2)}),
       concat({numbered(2), long_})},
      {"the last File-number item of a header counts", concat({numbered(5), lastNumberCounts}),
       concat({lastNumberCounts, numbered(5)})},
      {"a lone 0xAA after the last header ends the file", concat({numbered(5), {0xAA}}),
       numbered(5)},
      {"an empty file stays empty", {}, {}},
      {"an ordered file stays as it is", concat({numbered(1), numbered(2), numbered(3)}),
       concat({numbered(1), numbered(2), numbered(3)})},
  };
  for (const Case& one : cases) {
    // Once with the size known beforehand, once with the store left to grow.
    for (std::size_t expectedSize : {one.directory.size(), std::size_t{0}}) {
      Cleaning cleaning = clean(one.directory, expectedSize);
      EXPECT_EQ(cleaning.status, STATUS_OK) << one.what;
      EXPECT_EQ(cleaning.written, one.cleaned) << one.what;
      EXPECT_EQ(cleaning.out, "");
      EXPECT_EQ(cleaning.err, "") << one.what;
    }
  }
}

TEST(CollectDirectory, OneFaultAnywhereRefusesTheWholeFile) {
  Bytes bad = numbered(2, "damaged");
  bad[12] ^= 0x01; // the first title byte: the sum no longer matches
  Bytes missing = header({intItem(1, 2, 4)}, Checksum::Missing);
  // The file ends inside the checksum's value: the item does not count, and neither does a
  // checksum then.
  Bytes cutInChecksum = withoutLast(numbered(2), 4);
  std::uint16_t cutSum = sum16(withoutLast(numbered(2), 5));
  // A zero value adds nothing to the sum, so a header cut inside one still passes it when its
  // checksum item came first (the sum does not depend on the order of the items).
  Bytes zeroValue = item(20, Bytes(4, 0));
  Bytes full = header({intItem(1, 2, 4), zeroValue});
  Bytes checksumFirst = concat({Bytes(full.begin(), full.begin() + 9),
                                Bytes(full.end() - 8, full.end() - 3), zeroValue, terminator()});
  struct Case {
    const char* what;
    Bytes directory;
    std::string err;
  };
  const Case cases[] = {
      {"a wrong checksum in the middle", concat({numbered(1), bad, numbered(3)}),
       checksumWarning("dir", computedSum(bad))},
      {"no Header-checksum item", concat({numbered(1), missing}),
       checksumWarning("dir", sum16(missing))},
      {"a header cut short that fails its checksum", concat({numbered(1), cutInChecksum}),
       checksumWarning("dir", cutSum)},
      {"a stray byte after the last header", concat({numbered(1), {0x41}}),
       "dir: no Pacsat File Header\n"},
      {"a first signature byte without its second", concat({numbered(1), {0xAA, 0x41}}),
       "dir: no Pacsat File Header\n"},
      {"a last header without its terminator", concat({numbered(3), withoutLast(numbered(1), 3)}),
       "dir: incomplete Pacsat File Header\n"},
      {"a last header cut inside its terminator", withoutLast(numbered(1), 1),
       "dir: incomplete Pacsat File Header\n"},
      {"a last header cut inside a zero value", withoutLast(checksumFirst, 5),
       "dir: incomplete Pacsat File Header\n"},
  };
  for (const Case& one : cases) {
    Cleaning cleaning = clean(one.directory, one.directory.size());
    EXPECT_EQ(cleaning.status, STATUS_BAD_HEADER) << one.what;
    EXPECT_EQ(cleaning.err, one.err) << one.what;
    EXPECT_EQ(cleaning.out, "");
  }
}

// Random directory files against the cleaning done another way (a map of the last header of
// each number): numbers drawn from a few or from many, so that some repeat, some 0 or missing,
// titles up to the longest value so that headers end near the end of the file's buffer, runs
// already in order, and as many headers in order as out of it. The file is left as it stands
// exactly when the cleaned bytes are its own.
TEST(CollectDirectory, RandomFilesCleanAsTheLastHeaderOfEachNumberInOrder) {
  std::mt19937 random(1425);
  int unchanged = 0;
  for (int round = 0; round < 300; ++round) {
    std::uint32_t spread = round % 3 == 0 ? 20 : 1000000;
    bool ordered = round % 2 == 0;
    Bytes directory;
    std::uint32_t next = 1;
    for (unsigned count = random() % 60; count > 0; --count) {
      std::string title(random() % 4 == 0 ? random() % 256 : random() % 12, 't');
      if (ordered) {
        directory = concat({directory, numbered(next, title)});
        next += 1 + random() % 3;
      } else if (random() % 10 == 0) {
        directory = concat({directory, header({textItem(34, title)})}); // no number
      } else {
        directory = concat({directory, numbered(random() % spread, title)});
      }
    }
    InMemoryRun run = cleanInMemory(directory);
    std::optional<std::string> problem = cleaningProblem(directory, run);
    ASSERT_FALSE(problem) << "round " << round << ": " << *problem;
    unchanged += run.unchanged ? 1 : 0;
  }
  EXPECT_GT(unchanged, 100); // the ordered files, so that both ways are taken
}

// Many short headers of few numbers: a range may hold more than its share when one bucket of
// numbers does, and its duplicates still give way to the last of each.
TEST(CollectDirectory, ShortHeadersOfFewNumbersCleanInRanges) {
  std::mt19937 random(77);
  for (std::uint32_t spread : {1u, 3u, 300u, 0xFFFFFFFFu}) {
    Bytes directory;
    for (int count = 0; count < 3000; ++count) {
      directory = concat({directory, numbered(1 + random() % spread)});
    }
    InMemoryRun run = cleanInMemory(directory);
    std::optional<std::string> problem = cleaningProblem(directory, run);
    ASSERT_FALSE(problem) << "spread " << spread << ": " << *problem;
  }
}

} // namespace
