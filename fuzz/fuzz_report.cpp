// The header reader and the whole report on any bytes. The first byte chooses the switches and
// where a copy goes; the rest is the file.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include <span>
#include <string>
#include <vector>

#include "files/exit_status.h"
#include "report/line_end_folding.h"
#include "require.h"
#include "support/folding_paths.h"
#include "support/report_in_memory.h"

namespace {

CopyPlan copyPlanOf(unsigned char choice) {
  CopyPlan plan;
  plan.copy = (choice & 0x08) != 0;
  unsigned output = choice >> 4; // 0: takes everything, 1: cannot be opened, else fills up
  plan.refused = output == 1;
  if (output >= 2) {
    plan.capacity = std::size_t{output - 2} * 16;
  }
  return plan;
}

// Runs one line-end path over bytes in blocks of blockSize (so that pairs straddle blocks).
std::string foldedBy(const FoldingPath& path, std::span<const unsigned char> bytes,
                     std::size_t blockSize, bool strip, std::uint16_t& bodySum) {
  LineEndFolding folding;
  std::vector<unsigned char> room(blockSize + 1);
  std::string shown;
  for (std::size_t start = 0; start < bytes.size(); start += blockSize) {
    std::span<const unsigned char> block =
        bytes.subspan(start).first(std::min(blockSize, bytes.size() - start));
    // Each path strips its own copy in place.
    std::vector<unsigned char> own(block.begin(), block.end());
    shown.append(reinterpret_cast<char*>(room.data()),
                 (folding.*path.foldAndSum)(own, room.data(), bodySum, strip));
  }
  shown.append(reinterpret_cast<char*>(room.data()), folding.finish(room.data()));
  return shown;
}

// The fast kernels against their portable twins on the same bytes: every line-end path.
void requireKernelsMatchTwins(std::span<const unsigned char> bytes, std::size_t blockSize) {
  bool strip = blockSize % 2 == 0;
  std::vector<FoldingPath> paths = foldingPaths();
  std::uint16_t portableSum = 0;
  std::string byPortable = foldedBy(paths.front(), bytes, blockSize, strip, portableSum);
  for (const FoldingPath& path : std::span(paths).subspan(1)) {
    std::uint16_t sum = 0;
    require(foldedBy(path, bytes, blockSize, strip, sum) == byPortable && sum == portableSum,
            "a fast line-end folding differs from its twin");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  unsigned char choice = data[0];
  ReportSwitches switches{(choice & 0x01) != 0, (choice & 0x02) != 0, (choice & 0x04) != 0};
  CopyPlan plan = copyPlanOf(choice);
  std::span<const unsigned char> file(data + 1, size - 1);
  InMemoryRun run = reportInMemory(file, switches, plan);
  requireKernelsMatchTwins(file, 1 + (choice >> 2) * 3);

  bool signature = file.size() >= 2 && file[0] == 0xAA && file[1] == 0x55;
  bool copying = signature && plan.copy && !switches.headerOnly;
  require(!signature || run.status != STATUS_BAD_HEADER, "a header refused");
  require(signature || (run.status == STATUS_BAD_HEADER && run.out.empty()),
          "no signature, yet no refusal");
  require(run.written.has_value() == (copying && !plan.refused), "output opened out of turn");
  require(run.status != STATUS_CANNOT_OPEN_OUTPUT || (copying && plan.refused),
          "status 4 without a refused output");
  require(run.status != STATUS_WRITE_FAILED || (copying && plan.capacity < file.size()),
          "status 6 without a full output");
  require(run.status == STATUS_OK || run.status == STATUS_BAD_HEADER ||
              run.status == STATUS_CANNOT_OPEN_OUTPUT || run.status == STATUS_WRITE_FAILED,
          "status outside the report's set");
  require(!unexpectedLine(run.err, reportMessages()), "an undocumented message");
  if (run.written && run.status == STATUS_OK) {
    // A finished copy is the end of the file after the header, stripped under -7.
    const std::string& written = *run.written;
    require(written.size() <= file.size() - 2, "more copied than the file holds");
    std::span<const unsigned char> body = file.last(written.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
      unsigned char expected = switches.strip ? body[i] & 0x7F : body[i];
      require(static_cast<unsigned char>(written[i]) == expected, "a copy unlike the body");
    }
  }
  return 0;
}
