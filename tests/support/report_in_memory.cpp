/*
 * Runs reportStream on memory streams and gathers its status, both texts and the copy. The report
 * asks openOutput for its output and gets a LentOutput, a thin sink that forwards to a
 * MemoryOutput held here. That way the copied bytes can still be read after the report has
 * destroyed its sink.
 */
#include "support/report_in_memory.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "files/messages.h"
#include "support/memory_stream.h"

namespace {

// Lends a memory output to the report, which owns and closes what it opens; the bytes stay with
// the test.
class LentOutput final : public ByteSink {
public:
  // Keeps only a reference, so output must outlive this sink.
  explicit LentOutput(MemoryOutput& output) : output_(output) {}
  bool write(std::span<const unsigned char> bytes) override { return output_.write(bytes); }
  bool writeAt(std::uint64_t position, std::span<const unsigned char> bytes) override {
    return output_.writeAt(position, bytes);
  }
  bool close() override { return output_.close(); }

private:
  MemoryOutput& output_;
};

} // namespace

InMemoryRun reportInMemory(std::span<const unsigned char> file, ReportSwitches switches,
                           const CopyPlan& plan, std::optional<std::size_t> failAfter) {
  MemoryInput input(file, failAfter);
  MemoryOutput out;
  MemoryOutput err;
  // Declared outside the opener so that it outlives the call to reportStream. It stays null if the
  // opener is never called or refuses.
  std::unique_ptr<MemoryOutput> output;
  OutputOpener openOutput = [&](const char* name) -> std::unique_ptr<ByteSink> {
    if (plan.refused) {
      // reportError is given no error number, so errno is set first, as a failed open leaves it.
      errno = EACCES;
      reportError(err.stream(), name);
      return nullptr;
    }
    // A second call would destroy the earlier output, so only the sink lent last may be used.
    output = std::make_unique<MemoryOutput>(plan.capacity);
    return std::make_unique<LentOutput>(*output);
  };
  InMemoryRun run;
  run.status =
      reportStream(input.reader(), MEMORY_INPUT_NAME, plan.copy ? MEMORY_OUTPUT_NAME : nullptr,
                   switches, openOutput, {out.stream(), err.stream()});
  run.out = out.text();
  run.err = err.text();
  // An output that was opened but got no bytes gives an empty string, which differs from none.
  if (output) {
    run.written = output->text();
  }
  return run;
}

const std::vector<std::string>& reportMessages() {
  static const std::vector<std::string> messages = {
      std::string(MEMORY_INPUT_NAME) + ": no Pacsat File Header",
      std::string("Warning: ") + MEMORY_INPUT_NAME + ": header checksum error (%x)",
      std::string("Warning: ") + MEMORY_INPUT_NAME + ": body checksum error (%x)",
      std::string(MEMORY_OUTPUT_NAME) + ": " + std::strerror(EACCES),
      std::string(MEMORY_OUTPUT_NAME) + ": " + std::strerror(ENOSPC),
      std::string("Warning: write error in ") + MEMORY_OUTPUT_NAME + " (disk full?)",
      std::string(MEMORY_INPUT_NAME) + ": " + std::strerror(EIO),
  };
  return messages;
}
