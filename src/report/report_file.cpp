#include "report/report_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "files/exit_status.h"
#include "files/input_file.h"
#include "files/open_reporting.h"
#include "files/replace_file.h"
#include "report/report_stream.h"

namespace {

// A regular file given as the copy's output is written beside its name and takes the name only
// when closed, so that a failed read or write, or an interruption, leaves the old file in place.
// Unsynced, as a copy by cat is: the body can be taken out of its file again, and a sync of
// every copy would make it cost half as much again.
class ReplacingOutput final : public ByteSink {
public:
  ReplacingOutput() : replacement_(SafeReplacement::Durability::Unsynced) {}
  int prepare(const InputFile& input, const char* name, std::FILE* err) {
    return prepareOutputReplacement(input, name, replacement_, err);
  }
  bool write(std::span<const unsigned char> bytes) override {
    return replacement_.output().write(bytes);
  }
  bool writeAt(std::uint64_t position, std::span<const unsigned char> bytes) override {
    return replacement_.output().writeAt(position, bytes);
  }
  bool close() override { return replacement_.commit(nullptr) == STATUS_OK; }

private:
  SafeReplacement replacement_;
};

std::unique_ptr<ByteSink> openCopyOutput(const InputFile& input, const char* name, std::FILE* err) {
  if (namesDevice(name)) {
    OutputFile output = openOutputReporting(input, name, O_WRONLY | O_TRUNC, err);
    return output.isOpen() ? std::make_unique<OutputFile>(std::move(output)) : nullptr;
  }
  auto output = std::make_unique<ReplacingOutput>();
  return output->prepare(input, name, err) == STATUS_OK ? std::move(output) : nullptr;
}

} // namespace

int reportFile(const char* inputName, const char* outputName, bool suppress, bool headerOnly,
               bool strip) {
  Console console;
  console.terminal = isatty(fileno(console.out)) != 0;
  InputFile input = openInputReporting(inputName, console.err);
  if (!input) {
    return STATUS_CANNOT_OPEN_INPUT;
  }
  OutputOpener openOutput = [&](const char* name) {
    return openCopyOutput(input, name, console.err);
  };
  pfh::Reader reader(input);
  return reportStream(reader, inputName, outputName, {suppress, headerOnly, strip}, openOutput,
                      console);
}
