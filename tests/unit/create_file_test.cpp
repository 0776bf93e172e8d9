#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "creation/create_file.h"
#include "files/exit_status.h"
#include "support/memory_stream.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using ClosingStream = std::unique_ptr<std::FILE, FileCloser>;

// Zero bytes from a source that cannot tell its length, as a pipe would be.
class ZeroSource : public pfh::ByteSource {
public:
  explicit ZeroSource(std::uint64_t length) : remaining_(length) {}
  ssize_t readBlock(unsigned char* buffer, std::size_t size) override {
    std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(size, remaining_));
    std::memset(buffer, 0, count);
    remaining_ -= count;
    return static_cast<ssize_t>(count);
  }

private:
  std::uint64_t remaining_;
};

// Takes any amount of writing and forgets it, so that gigabytes can pass without a disk.
class Forgetting final : public ByteSink {
public:
  bool write(std::span<const unsigned char>) override { return true; }
  bool writeAt(std::uint64_t, std::span<const unsigned char>) override { return true; }
  bool close() override { return true; }
};

TEST(CreatePacsatFile, InputThatOutgrowsFileSizeIsRefusedDuringTheCopy) {
  ZeroSource zeros(0x100000000); // too long even without a header
  pfh::Reader input(zeros);
  Forgetting output;
  MemoryInput answerInput({});
  AnswerSource answers(answerInput.reader());
  ClosingStream prompts(std::fopen("/dev/null", "w"));
  MemoryOutput messages;

  int status = createPacsatFile({answers, input, output, "pipe", "out"}, 0,
                                {prompts.get(), messages.stream()});
  EXPECT_EQ(status, STATUS_TOO_LARGE);
  EXPECT_EQ(messages.text(), "pipe: too large for a Pacsat File Header\n");
}

} // namespace
