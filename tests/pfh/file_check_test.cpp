#include <gtest/gtest.h>

#include "pfh/builder.h"
#include "pfh/catalogue.h"
#include "pfh/file_check.h"
#include "pfh/reader.h"
#include "support/header_builder.h"
#include "support/memory_source.h"

namespace {

// Which checks a file passes, in order: signature, whole header, header checksum, Body-offset,
// File-size, body checksum; '-' for one not made.
std::string verdicts(const pfh::FileCheck& check) {
  std::string shown;
  for (const pfh::CheckedValue* one : {&check.signature, &check.wholeHeader, &check.headerChecksum,
                                       &check.bodyOffset, &check.fileSize, &check.bodyChecksum}) {
    shown.push_back(!one->made ? '-' : one->passes ? 'y' : 'n');
  }
  return shown;
}

pfh::FileCheck checked(const Bytes& file) {
  MemorySource source(file);
  pfh::Reader reader(source);
  return pfh::checkFile(reader);
}

// Each fault a file can have fails its own check and no other; a header cut short or missing
// leaves the later checks unmade.
TEST(FileCheck, EachFaultFailsItsOwnCheck) {
  const Bytes body = bytesOf("Keplerian elements\r\n");
  const Bytes built = pfh::HeaderBuilder().build(body).bytes;
  const Bytes sound = concat({built, body});
  auto changed = [&sound](std::size_t at, unsigned char byte) {
    Bytes file = sound;
    file[at] = byte;
    return file;
  };
  // File-number, File-name and File-ext come first, then File-size.
  const std::size_t fileSizeAt = 2 + 7 + 11 + 6 + 3;
  struct Case {
    const char* what;
    Bytes file;
    const char* verdicts;
  };
  const std::vector<Case> cases = {
      {"a sound file", sound, "yyyyyy"},
      {"a body byte changed", changed(sound.size() - 1, '!'), "yyyyyn"},
      {"File-size one more, header sum not", changed(fileSizeAt, sound[fileSizeAt] + 1), "yynyny"},
      {"a byte more", concat({sound, Bytes{0}}), "yyyyny"},
      {"cut short", Bytes(sound.begin(), sound.begin() + 20), "yn----"},
      {"no header", body, "n-----"},
      {"empty", Bytes{}, "n-----"},
  };
  for (const Case& one : cases) {
    pfh::FileCheck check = checked(one.file);
    EXPECT_EQ(verdicts(check), one.verdicts) << one.what;
    EXPECT_EQ(check.passes(), std::string(one.verdicts) == "yyyyyy") << one.what;
    EXPECT_EQ(check.error, 0) << one.what;
  }
  pfh::FileCheck withoutItems = checked(concat({header({textItem(pfh::ID_TITLE, "t")}), body}));
  EXPECT_EQ(verdicts(withoutItems), "yyynnn");
  EXPECT_EQ(withoutItems.bodyOffset.expected, std::nullopt);
  EXPECT_EQ(withoutItems.bodyOffset.computed, withoutItems.header.size());
}

// A read that fails in the body is the check's error, never the end of the file.
TEST(FileCheck, AReadErrorIsNotAnEnd) {
  const Bytes body(5000, 'b');
  const Bytes file = concat({pfh::HeaderBuilder().build(body).bytes, body});
  MemorySource source(file, file.size() - 100, EIO, 1000);
  pfh::Reader reader(source);
  pfh::FileCheck check = pfh::checkFile(reader);
  EXPECT_EQ(check.error, EIO);
  EXPECT_FALSE(check.passes());
}

} // namespace
