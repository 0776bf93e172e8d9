#include "report/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/exit_status.h"
#include "files/input_file.h"
#include "files/messages.h"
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
  int prepare(const char* name, std::FILE* err) { return replacement_.prepare(name, err); }
  bool keepPermissions() {
    return !replacement_.existing() || replacement_.takePermissions(*replacement_.existing());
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
  // A device (/dev/null, a tape) cannot be replaced and is written as it stands.
  struct stat existing {};
  if (stat(name, &existing) == 0 && !S_ISREG(existing.st_mode)) {
    OutputFile output = openOutputReporting(input, name, O_WRONLY | O_TRUNC, err);
    return output.isOpen() ? std::make_unique<OutputFile>(std::move(output)) : nullptr;
  }
  if (refuseSameFile(input, name, err)) {
    return nullptr;
  }
  auto output = std::make_unique<ReplacingOutput>();
  if (output->prepare(name, err) != STATUS_OK) {
    return nullptr;
  }
  if (!output->keepPermissions()) {
    reportError(err, name);
    return nullptr;
  }
  return output;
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
  ByteReader reader(input);
  return reportStream(reader, inputName, outputName, {suppress, headerOnly, strip}, openOutput,
                      console);
}
