#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "creation/create_file.h"
#include "files/exit_status.h"
#include "files/input_file.h"

namespace {

using ClosingStream = std::unique_ptr<std::FILE, FileCloser>;

// Zero bytes from a source that cannot tell its length, as a pipe would be; the cookie counts
// the bytes still to come.
ssize_t readZeros(void* cookie, char* buffer, std::size_t size) {
  auto* remaining = static_cast<std::uint64_t*>(cookie);
  std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(size, *remaining));
  std::memset(buffer, 0, count);
  *remaining -= count;
  return static_cast<ssize_t>(count);
}

// Takes any amount of writing and forgets it, so that gigabytes can pass without a disk.
class Forgetting final : public ByteSink {
public:
  bool write(std::span<const unsigned char>) override { return true; }
  bool writeAt(std::uint64_t, std::span<const unsigned char>) override { return true; }
  bool close() override { return true; }
};

TEST(CreatePacsatFile, InputThatOutgrowsFileSizeIsRefusedDuringTheCopy) {
  std::uint64_t remaining = 0x100000000; // too long even without a header
  ClosingStream input(fopencookie(&remaining, "r", {readZeros, nullptr, nullptr, nullptr}));
  Forgetting output;
  ClosingStream answers(std::fopen("/dev/null", "r"));
  ClosingStream prompts(std::fopen("/dev/null", "w"));
  ClosingStream messages(std::tmpfile());

  int status = createPacsatFile({answers.get(), input.get(), output, "pipe", "out"}, 0,
                                {prompts.get(), messages.get()});
  EXPECT_EQ(status, STATUS_TOO_LARGE);
  char text[128] = {};
  std::rewind(messages.get());
  std::fread(text, 1, sizeof text - 1, messages.get());
  EXPECT_STREQ(text, "pipe: too large for a Pacsat File Header\n");
}

} // namespace
