#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "pfh/checksum.h"
#include "pfh/cleaning.h"
#include "pfh/header.h"
#include "pfh/reader.h"
#include "pfh/version.h"
#include "support/header_builder.h"
#include "support/memory_source.h"

namespace {

// Whether bytes of type T can be given to each function that keeps a view of them: a view of a
// temporary container must not compile, a view of one that outlives the call must.
template <typename T>
concept Parsable = requires(T&& bytes) {
  pfh::parseHeader(std::forward<T>(bytes));
};
template <typename T>
concept Readable = requires(T&& bytes) {
  pfh::Reader(std::forward<T>(bytes));
};
template <typename T>
concept Cleanable = requires(T&& bytes) {
  pfh::DirectoryCleaning(std::forward<T>(bytes));
};

static_assert(!Parsable<std::vector<unsigned char>> && !Parsable<std::string>);
static_assert(!Readable<std::vector<unsigned char>> && !Readable<std::string>);
static_assert(!Cleanable<std::vector<unsigned char>> && !Cleanable<std::vector<std::byte>>);
static_assert(Parsable<const std::vector<unsigned char>&> && Parsable<std::span<const std::byte>>);
static_assert(Readable<const std::string&> && Readable<std::span<const char>>);
static_assert(Cleanable<std::vector<unsigned char>&>);
// A string literal's terminating zero is no byte of the data: it is refused, its view is not.
static_assert(!std::is_convertible_v<const char (&)[4], pfh::ByteView>);
static_assert(std::is_convertible_v<std::string_view, pfh::ByteView>);
static_assert(std::is_convertible_v<const unsigned char (&)[4], pfh::ByteView>);

TEST(ReaderInput, ConstMemoryOfAnyByteTypeIsReadInPlaceWithEachHeadersOffset) {
  const Bytes first = header({intItem(1, 7, 4)});
  const Bytes second = header({intItem(1, 8, 4)});
  const Bytes body = bytesOf("body");
  const Bytes file = concat({first, second, body});
  const std::string asText(file.begin(), file.end());
  std::vector<std::byte> asBytes(file.size());
  std::memcpy(asBytes.data(), file.data(), file.size());

  auto readAll = [&](pfh::Reader reader, const void* start) {
    pfh::Step one = reader.next();
    pfh::Step two = reader.next();
    ASSERT_EQ(one.kind(), pfh::StepKind::Header);
    ASSERT_EQ(two.kind(), pfh::StepKind::Header);
    EXPECT_EQ(one.offset(), 0u);
    EXPECT_EQ(two.offset(), first.size());
    EXPECT_EQ(two.header().fileNumber(), 8u);
    EXPECT_EQ(static_cast<const void*>(two.header().bytes().data()),
              static_cast<const unsigned char*>(start) + first.size());
    pfh::Block block = reader.nextBlock();
    ASSERT_EQ(block.kind, pfh::BlockKind::Bytes);
    EXPECT_EQ(Bytes(block.bytes.begin(), block.bytes.end()), body);
    EXPECT_EQ(static_cast<const void*>(block.bytes.data()),
              static_cast<const unsigned char*>(start) + first.size() + second.size());
    EXPECT_EQ(reader.nextBlock().kind, pfh::BlockKind::EndOfFile);
  };
  readAll(pfh::Reader(file), file.data());
  readAll(pfh::Reader(asText), asText.data());
  readAll(pfh::Reader(asBytes), asBytes.data());
  EXPECT_EQ(pfh::parseHeader(asBytes).header().fileNumber(), 7u);
  EXPECT_EQ(std::string(asText), std::string(file.begin(), file.end())); // left as it was
}

TEST(ReaderInput, SkippingToTheNextSignatureGoesOnAfterStrayBytes) {
  const Bytes good = header({intItem(1, 1, 4)});
  const Bytes later = header({intItem(1, 2, 4)});
  struct Case {
    const char* what;
    Bytes stray;           // between the two headers
    std::uint64_t skipped; // by the skip after the stray bytes
    bool laterHeaderRead;  // or the end of the input after the skip
  };
  const std::vector<Case> cases = {
      {"letters", bytesOf("junk"), 4, true},
      {"0xAA not followed by 0x55", {0x41, 0xAA, 0x41, 0xAA}, 4, true},
      {"bytes to the end of the input", bytesOf("junk"), 4, false},
      {"a lone 0xAA at the end, kept as the end", {0x41, 0x42, 0xAA}, 2, false},
  };
  for (const Case& one : cases) {
    Bytes file = concat({good, one.stray});
    if (one.laterHeaderRead) {
      file = concat({file, later});
    }
    // Whole in memory, and from a source a few bytes a read, so that a signature may be split.
    for (std::size_t readSize : {std::size_t{3}, file.size()}) {
      SCOPED_TRACE(testing::Message() << one.what << ", reads of " << readSize);
      MemorySource source(file, std::nullopt, EIO, readSize);
      pfh::Reader reader(source);
      EXPECT_EQ(reader.next().kind(), pfh::StepKind::Header);
      pfh::Step stray = reader.next();
      EXPECT_EQ(stray.kind(), pfh::StepKind::StrayBytes);
      EXPECT_EQ(stray.offset(), good.size());
      EXPECT_EQ(reader.skipToSignature(), one.skipped);
      pfh::Step after = reader.next();
      if (one.laterHeaderRead) {
        EXPECT_EQ(after.kind(), pfh::StepKind::Header);
        EXPECT_EQ(after.offset(), good.size() + one.stray.size());
        EXPECT_EQ(after.header().fileNumber(), 2u);
      } else {
        EXPECT_EQ(after.kind(), pfh::StepKind::EndOfFile);
      }
      EXPECT_EQ(reader.skipToSignature(), 0u); // at the end, or at the next signature
    }
  }
}

TEST(ReaderInput, ASkipStopsAtAReadErrorWhichTheNextStepMeets) {
  const Bytes file = concat({bytesOf("junk junk"), header({intItem(1, 1, 4)})});
  MemorySource failing(file, 5, ENOSPC, 2);
  pfh::Reader reader(failing);
  EXPECT_EQ(reader.next().kind(), pfh::StepKind::StrayBytes);
  EXPECT_LE(reader.skipToSignature(), 5u);
  pfh::Step step = reader.next();
  EXPECT_EQ(step.kind(), pfh::StepKind::ReadError);
  EXPECT_EQ(step.error(), ENOSPC);
}

TEST(LibraryVersion, TheLoadedLibraryIsTheOneOfTheHeaders) {
  pfh::Version loaded = pfh::version();
  EXPECT_EQ(loaded.major, PFH_VERSION_MAJOR);
  EXPECT_EQ(loaded.minor, PFH_VERSION_MINOR);
  EXPECT_EQ(loaded.patch, PFH_VERSION_PATCH);
  EXPECT_EQ(PFH_VERSION_NUMBER, 10200);
}

} // namespace
