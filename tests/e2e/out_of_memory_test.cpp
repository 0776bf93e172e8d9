#include <gtest/gtest.h>

#include <filesystem>

#include "support/fixtures.h"
#include "support/run_vek.h"

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

// Every limit on the address space from one too small to load vek to one it runs within: memory
// runs out at each allocation in turn. Whatever the point, the run either does its work or says
// so with status 5, and leaves the output as it was with nothing beside it; never an abort.
TEST(OutOfMemory, EveryModeSaysSoAndLeavesTheFilesAsTheyWere) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than any useful limit";
#endif
  if (runsEmulated()) {
    GTEST_SKIP() << "the limit would bind the emulator, which needs more address space than vek";
  }
  const Bytes body(300000, 'b');
  Bytes directory;
  Bytes unsorted; // for the cleaning to rewrite
  for (std::uint32_t number = 1; number <= 2000; ++number) {
    directory = concat({directory, uploadedHeader(number, 0x28000000, "T")});
    unsorted = concat({uploadedHeader(number, 0x28000000, "T"), unsorted});
  }
  const Bytes older = bytesOf("an older file");
  struct Case {
    std::vector<std::string> arguments;
    Bytes input;            // in, the first file named
    std::string outputName; // empty: the mode writes no file
    std::string message;    // when memory runs out
  };
  const Case cases[] = {
      {{"-a", "in", "out.pfh"}, body, "out.pfh", "vek: out of memory\n"},
      {{"in", "out.bin"}, fileWithBody(body), "out.bin", "vek: out of memory\n"},
      {{"-d", "in"}, directory, "", "vek: out of memory\n"},
      // The cleaning keeps its own words, and rewrites its input.
      {{"-c", "in"}, unsorted, "in", "Out of memory!\n"},
  };
  for (const Case& one : cases) {
    std::string arguments = testing::PrintToString(one.arguments);
    bool ranOutOfMemory = false;
    bool didItsWork = false;
    for (long limit = 3L << 20; limit <= 14L << 20; limit += 128L << 10) {
      TempDir dir;
      dir.write("in", one.input);
      Names names = {"in"};
      const Bytes& before = one.outputName == "in" ? one.input : older;
      if (!one.outputName.empty() && one.outputName != "in") {
        dir.write(one.outputName, older);
        names.push_back(one.outputName);
      }
      VekRun run = runVek(one.arguments, {.workingDirectory = dir.path(),
                                          .closedInput = true,
                                          .addressSpaceLimit = limit,
                                          .timeLimit = 10});
      // Too little to start at all: the loader gives up before vek runs (vek never gives 127).
      if (run.status == 127) {
        continue;
      }
      EXPECT_EQ(fileNamesIn(dir.path()), names) << arguments << " within " << limit;
      if (run.status == 5) {
        ranOutOfMemory = true;
        EXPECT_EQ(run.err, one.message) << arguments << " within " << limit;
        if (!one.outputName.empty()) {
          EXPECT_TRUE(readFile(dir.file(one.outputName)) == before)
              << arguments << " within " << limit;
        }
      } else {
        didItsWork = true;
        EXPECT_EQ(run.status, 0) << arguments << " within " << limit << ": " << run.err;
      }
    }
    EXPECT_TRUE(ranOutOfMemory) << arguments;
    EXPECT_TRUE(didItsWork) << arguments;
  }
}

} // namespace
