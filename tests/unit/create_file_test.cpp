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
ssize_t forget(void*, const char*, std::size_t size) {
  return static_cast<ssize_t>(size);
}
ssize_t readNothing(void*, char*, std::size_t) {
  return 0;
}
int seekAnywhere(void*, off64_t* position, int) {
  *position = 0;
  return 0;
}

TEST(CreatePacsatFile, InputThatOutgrowsFileSizeIsRefusedDuringTheCopy) {
  std::uint64_t remaining = 0x100000000; // too long even without a header
  ClosingStream input(fopencookie(&remaining, "r", {readZeros, nullptr, nullptr, nullptr}));
  ClosingStream output(fopencookie(nullptr, "w+", {readNothing, forget, seekAnywhere, nullptr}));
  ClosingStream answers(std::fopen("/dev/null", "r"));
  ClosingStream prompts(std::fopen("/dev/null", "w"));
  ClosingStream messages(std::tmpfile());

  int status = createPacsatFile({answers.get(), input.get(), output.get(), "pipe", "out"}, 0,
                                {prompts.get(), messages.get()});
  EXPECT_EQ(status, STATUS_TOO_LARGE);
  char text[128] = {};
  std::rewind(messages.get());
  std::fread(text, 1, sizeof text - 1, messages.get());
  EXPECT_STREQ(text, "pipe: too large for a Pacsat File Header\n");
}

} // namespace
