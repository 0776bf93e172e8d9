#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <random>
#include <thread>

#include "pfh/cleaning.h"
#include "pfh/reader.h"
#include "support/header_builder.h"

namespace {

constexpr std::size_t MIB = std::size_t{1} << 20;
// The bytes where one header ends and the next begins, which a part's walk starts from.
const std::string SEAM("\0\0\0\xAA\x55", 5);

// Runs the tasks on three threads, from the last to the first, so that no task may count on
// another having run before it.
void onThreeThreads(std::size_t count, const std::function<void(std::size_t)>& task) {
  std::atomic<std::size_t> left = count;
  auto work = [&] {
    for (std::size_t next = left.fetch_sub(1); next > 0 && next <= count;
         next = left.fetch_sub(1)) {
      task(next - 1);
    }
  };
  std::jthread one(work);
  std::jthread two(work);
  work();
}

Bytes writtenInOneWalk(pfh::DirectoryCleaning& cleaning) {
  Bytes written;
  EXPECT_TRUE(cleaning.writeCleaned([&written](std::span<const unsigned char> bytes) {
    written.insert(written.end(), bytes.begin(), bytes.end());
    return true;
  }));
  return written;
}

// The pieces written in parts laid at their offsets; each byte must be written once.
Bytes writtenInParts(pfh::DirectoryCleaning& cleaning) {
  Bytes written;
  std::vector<bool> covered;
  std::mutex lock;
  EXPECT_TRUE(cleaning.writeCleanedInParts(
      [&](std::uint64_t offset, std::span<const unsigned char> bytes) {
        std::lock_guard held(lock);
        std::size_t end = offset + bytes.size();
        written.resize(std::max(written.size(), end));
        covered.resize(written.size());
        for (std::size_t at = offset; at < end; ++at) {
          EXPECT_FALSE(covered[at]) << "written twice: " << at;
          covered[at] = true;
          written[at] = bytes[at - offset];
        }
        return true;
      },
      onThreeThreads));
  EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](bool one) { return one; }));
  return written;
}

// The cleaning in parts finds what the one walk finds and writes the same bytes.
void expectSameAsOneWalk(const Bytes& directory, const std::string& what) {
  pfh::DirectoryCleaning oneWalk(directory);
  pfh::DirectoryCleaning inParts(directory, onThreeThreads);
  pfh::DirectoryVerdict expected = oneWalk.verdict();
  pfh::DirectoryVerdict found = inParts.verdict();
  ASSERT_EQ(found.fault, expected.fault) << what;
  ASSERT_EQ(found.offset, expected.offset) << what;
  ASSERT_EQ(found.faultySum, expected.faultySum) << what;
  ASSERT_EQ(inParts.alreadyClean(), oneWalk.alreadyClean()) << what;
  if (expected.fault == pfh::DirectoryFault::None) {
    Bytes cleaned = writtenInOneWalk(oneWalk);
    ASSERT_TRUE(writtenInParts(inParts) == cleaned) << what;
    pfh::DirectoryCleaning again(directory, onThreeThreads);
    ASSERT_TRUE(writtenInOneWalk(again) == cleaned) << what << ": in one walk after parts";
  }
}

void append(Bytes& to, const Bytes& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

// Random headers up to size bytes: short or long, numbered from a narrow or a wide spread, some
// numbered 0 or unnumbered, each title holding the seam bytes when seams is set.
Bytes randomDirectory(std::mt19937& random, std::size_t size, std::uint32_t spread, bool seams) {
  Bytes directory;
  while (directory.size() < size) {
    std::string title(random() % 3 == 0 ? random() % 200 : random() % 6, 't');
    if (seams) {
      title.insert(random() % (title.size() + 1), SEAM);
    }
    std::uint32_t fileNumber = random() % spread;
    append(directory, random() % 20 == 0
                          ? header({textItem(34, title)})
                          : header({intItem(1, fileNumber, 4), textItem(34, title)}));
  }
  return directory;
}

TEST(CleaningInParts, WritesWhatOneWalkWritesForRandomFilesWithDuplicates) {
  std::mt19937 random(3112);
  for (std::uint32_t spread : {50u, 400000u, 0xFFFFFFFFu}) {
    for (bool seams : {false, true}) {
      Bytes directory = randomDirectory(random, 3 * MIB + random() % MIB, spread, seams);
      expectSameAsOneWalk(directory,
                          "spread " + std::to_string(spread) + (seams ? " with seams" : ""));
    }
  }
  // Ascending without duplicates: already clean in parts too.
  Bytes ascending;
  for (std::uint32_t fileNumber = 1; ascending.size() < 3 * MIB; ++fileNumber) {
    append(ascending, header({intItem(1, fileNumber, 4)}));
  }
  expectSameAsOneWalk(ascending, "ascending");
  EXPECT_TRUE(pfh::DirectoryCleaning(ascending, onThreeThreads).alreadyClean());
}

// A file of 4 MiB is walked in four parts of 1 MiB: what lies across their edges, or at their
// start, is met by a part's walk from a false start or by the walk before it.
TEST(CleaningInParts, FindsTheFirstFaultWhereverItLiesAroundThePartsEdges) {
  std::mt19937 random(88);
  Bytes sound = randomDirectory(random, 4 * MIB - 4096, 1000, true);
  // Just over 4 MiB, so that the parts are as long as a MiB and a few bytes.
  while (sound.size() < 4 * MIB) {
    append(sound, header({intItem(1, 7, 1)}));
  }
  for (std::size_t edge : {MIB, 2 * MIB, 3 * MIB}) {
    for (long near : {-20L, -3L, 0L, 2L, 40L}) {
      std::size_t at = static_cast<std::size_t>(static_cast<long>(edge) + near);
      Bytes damaged = sound;
      damaged[at] ^= 0x40;
      expectSameAsOneWalk(damaged, "a byte changed at " + std::to_string(at));
      Bytes seam = sound;
      std::copy(SEAM.begin(), SEAM.end(), seam.begin() + static_cast<std::ptrdiff_t>(at));
      expectSameAsOneWalk(seam, "seam bytes written at " + std::to_string(at));
    }
  }
  for (std::size_t cut : {std::size_t{3}, std::size_t{1}}) {
    expectSameAsOneWalk(Bytes(sound.begin(), sound.end() - static_cast<std::ptrdiff_t>(cut)),
                        "cut short by " + std::to_string(cut));
  }
  Bytes loneAa = sound;
  loneAa.push_back(0xAA);
  expectSameAsOneWalk(loneAa, "a lone 0xAA at the end");
  Bytes stray = sound;
  stray.push_back(0x11);
  expectSameAsOneWalk(stray, "a stray byte at the end");
}

TEST(CleaningInParts, HeadersLongerThanAPartAreWalkedWhole) {
  std::mt19937 random(5);
  // Items of 255 bytes, the seam among them, make a header of 1.5 MiB.
  std::vector<Bytes> items = {intItem(1, 9, 4)};
  std::string value(250, 'v');
  value.insert(100, SEAM);
  for (std::size_t length = 0; length < 3 * MIB / 2; length += value.size() + 3) {
    items.push_back(textItem(34, value));
  }
  Bytes longOne = header(items);
  Bytes directory = randomDirectory(random, MIB / 2, 20, true);
  append(directory, longOne);
  append(directory, randomDirectory(random, MIB, 20, true));
  append(directory, longOne);
  append(directory, randomDirectory(random, MIB / 3, 20, false));
  expectSameAsOneWalk(directory, "two long headers");
  // The last part holds no seam at all.
  std::vector<Bytes> plainItems = {intItem(1, 3, 4)};
  for (std::size_t length = 0; length < 3 * MIB / 2; length += 253) {
    plainItems.push_back(textItem(34, std::string(250, 'p')));
  }
  Bytes endsLong = randomDirectory(random, MIB / 2, 20, true);
  append(endsLong, header(plainItems));
  expectSameAsOneWalk(endsLong, "a long header at the end without a seam");
}

// Where a part's walk may start: within from and limit and the bytes, whatever the limit.
TEST(CleaningInParts, TheSeamIsLookedForWithinItsLimitsAndTheBytesOnly) {
  const Bytes first = header({intItem(1, 1, 4)});
  const Bytes bytes = concat({first, header({intItem(1, 2, 4)})});
  const std::size_t second = first.size();
  const std::size_t none = SIZE_MAX;
  struct Case {
    std::size_t from;
    std::size_t limit;
    std::size_t found;
  };
  for (Case one :
       {Case{3, bytes.size(), second}, Case{second, none, second}, Case{second + 1, none, none},
        Case{3, second, second}, Case{3, second - 1, second - 1},
        Case{bytes.size() + 10, none, none}, Case{0, 1, 1}}) {
    EXPECT_EQ(pfh::firstHeaderSeam(bytes, one.from, one.limit), one.found)
        << "from " << one.from << " limit " << one.limit;
  }
}

// A piece that fails stops the writing: the cleaning in parts says so.
TEST(CleaningInParts, AFailedPieceFailsTheWriting) {
  std::mt19937 random(61);
  Bytes directory = randomDirectory(random, 3 * MIB, 0xFFFFFFFFu, false);
  for (int failing : {0, 5, 40}) {
    pfh::DirectoryCleaning cleaning(directory, onThreeThreads);
    std::atomic<int> pieces = 0;
    EXPECT_FALSE(cleaning.writeCleanedInParts(
        [&](std::uint64_t, std::span<const unsigned char>) { return pieces++ != failing; },
        onThreeThreads))
        << "piece " << failing;
  }
}

// The bytes belong to the caller, who may change them after the check: the writing then stops
// where they no longer hold the headers that were counted, rather than making up entries.
TEST(CleaningInParts, BytesChangedAfterTheCheckStopTheWriting) {
  auto writeAll = [](std::uint64_t, std::span<const unsigned char>) { return true; };
  std::mt19937 first(9);
  Bytes directory = randomDirectory(first, 3 * MIB, 1000, false);
  // The same headers with other numbers, in the same places.
  std::mt19937 again(9);
  const Bytes renumbered = randomDirectory(again, 3 * MIB, 7, false);
  ASSERT_EQ(renumbered.size(), directory.size());
  {
    pfh::DirectoryCleaning cleaning(directory, onThreeThreads);
    std::copy(renumbered.begin(), renumbered.end(), directory.begin());
    EXPECT_FALSE(cleaning.writeCleanedInParts(writeAll, onThreeThreads));
  }
  pfh::DirectoryCleaning cleaning(directory, onThreeThreads);
  std::fill(directory.begin() + MIB, directory.end(), 0);
  EXPECT_FALSE(cleaning.writeCleanedInParts(writeAll, onThreeThreads));
}

} // namespace
