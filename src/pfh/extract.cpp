#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>

#include "files/exit_status.h"
#include "files/messages.h"
#include "files/output_file.h"
#include "files/output_report.h"
#include "files/output_target.h"
#include "operand.h"
#include "pfh/checksum.h"
#include "pfh/reader.h"
#include "sound_header.h"
#include "subcommands.h"

namespace {

// Where the body goes, and how it is kept or given up at the end.
class BodyOutput {
public:
  // Standard output for "-", else the file name, replaced as vek's copy replaces it.
  FileResult open(const InputFile& input, const char* name) {
    if (std::string_view(name) == "-") {
      standard_ = std::make_unique<OutputFile>(dup(STDOUT_FILENO));
      return standard_->isOpen() ? FileResult() : FileFailure{FileFailure::Step::Open, errno};
    }
    named_ = std::make_unique<OutputTarget>(SafeReplacement::Durability::Unsynced,
                                            OutputTarget::Emptying::AtOpen);
    return named_->open(input, name);
  }
  ByteSink& sink() { return standard_ ? static_cast<ByteSink&>(*standard_) : *named_; }
  const std::string& folderName() const { return named_ ? named_->folderName() : noFolder_; }
  // Renames a replacement over its name, or closes what was written as it stands.
  FileResult finish() {
    if (named_) {
      return named_->finish();
    }
    return standard_->close() ? FileResult() : FileFailure{FileFailure::Step::Write, errno};
  }

private:
  std::unique_ptr<OutputFile> standard_;
  std::unique_ptr<OutputTarget> named_; // removes an unfinished replacement when it goes
  std::string noFolder_;
};

} // namespace

int extractCommand(const Request& request, Console console) {
  const char* name = request.operands[0].c_str();
  const char* outputName = request.operands.size() > 1 ? request.operands[1].c_str() : "-";
  const char* shownOutput = std::string_view(outputName) == "-" ? "standard output" : outputName;
  // A body is any bytes, which a terminal would take as its commands.
  if (std::string_view(outputName) == "-" && console.terminal) {
    std::fprintf(console.err, "standard output is a terminal: name an OUTPUT, or pipe it\n");
    return STATUS_USAGE;
  }
  InputFile input = openOperand(name);
  if (!input) {
    reportError(console.err, name);
    return STATUS_CANNOT_OPEN_INPUT;
  }
  pfh::Reader reader(input);
  int status = STATUS_OK;
  // The Body-checksum of a damaged header cannot vouch for a body.
  std::optional<pfh::HeaderView> header =
      readSoundHeader(reader, name, "so its body is not extracted", console.err, status);
  if (!header) {
    return status;
  }
  // Kept past the reader's next call, which ends the view.
  std::optional<std::uint16_t> expectedSum = header->bodyChecksum();
  BodyOutput output;
  if (FileResult failure = output.open(input, outputName)) {
    reportFileFailure(console.err, shownOutput, output.folderName(), *failure);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  pfh::BodyChecksum sum;
  pfh::Block block = reader.nextBlock();
  for (; block.kind == pfh::BlockKind::Bytes; block = reader.nextBlock()) {
    sum.add(block.bytes);
    if (!output.sink().write(block.bytes)) {
      reportError(console.err, shownOutput);
      return STATUS_WRITE_FAILED;
    }
  }
  if (block.kind == pfh::BlockKind::ReadError) {
    reportSystemError(console.err, name, block.error);
    return STATUS_READ_FAILED;
  }
  // A body that fails its checksum is not kept where it can be given up.
  if (!expectedSum) {
    std::fprintf(console.err, "%s: no Body-checksum item, so the body cannot be checked\n",
                 shownName(console.err, name).c_str());
    return STATUS_BAD_HEADER;
  }
  if (*expectedSum != sum.value()) {
    std::fprintf(console.err, "%s: the body sums to %04x, Body-checksum is %04x\n",
                 shownName(console.err, name).c_str(), sum.value(), *expectedSum);
    return STATUS_BAD_HEADER;
  }
  if (FileResult failure = output.finish()) {
    if (failure->step == FileFailure::Step::Refused) {
      return reportOutputChanged(console.err, outputName);
    }
    reportFileFailure(console.err, shownOutput, output.folderName(), *failure);
    return STATUS_WRITE_FAILED;
  }
  return STATUS_OK;
}
