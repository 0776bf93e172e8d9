#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "files/exit_status.h"
#include "json_listing.h"
#include "listing/listing_in_parts.h"
#include "pfh_tool/run_pfh.h"
#include "support/listing_parts_cases.h"
#include "support/memory_source.h"

namespace {

struct JsonRun {
  int status = -1;
  std::string out;
  std::string err;
  bool faultyEntry = false;

  bool operator==(const JsonRun&) const = default;
};

// pfh dir --json's listing of the file, on one thread or in parts on threads threads, its reads
// failing after failAfter bytes and handing out at most readSize at a time.
JsonRun listAsJson(const Bytes& file, std::optional<std::size_t> failAfter, std::size_t readSize,
                   unsigned threads) {
  char* outBytes = nullptr;
  char* errBytes = nullptr;
  std::size_t outSize = 0;
  std::size_t errSize = 0;
  std::FILE* out = open_memstream(&outBytes, &outSize);
  std::FILE* err = open_memstream(&errBytes, &errSize);
  JsonRun run;
  {
    MemorySource source(file, failAfter, EIO, readSize);
    JsonListing printer({out, err}, true);
    Listing listing(printer);
    if (threads > 1) {
      run.status = listInParts(source, "dir.pfh", listing, threads);
    } else {
      pfh::Reader reader(source);
      run.status = listRemainingHeaders(reader, "dir.pfh", listing);
    }
    run.faultyEntry = listing.faultyEntry;
  }
  std::fclose(out);
  std::fclose(err);
  run.out.assign(outBytes, outSize);
  run.err.assign(errBytes, errSize);
  std::free(outBytes);
  std::free(errBytes);
  return run;
}

// The JSON lines laid out on the listing's threads are those of the one-thread listing, byte for
// byte, offsets, damaged headers, stray bytes, cut headers and read errors included.
TEST(JsonListingInParts, GivesTheOneThreadObjectsByteForByte) {
  std::mt19937 random(17);
  for (const PartsCase& parts : partsCases()) {
    for (std::optional<std::size_t> failAfter : readFailuresFor(parts, random())) {
      JsonRun one = listAsJson(parts.file, failAfter, SIZE_MAX, 1);
      std::size_t readSize = 1 + random() % 100000;
      JsonRun inParts = listAsJson(parts.file, failAfter, readSize, 4);
      EXPECT_TRUE(inParts == one) << parts.what << ", failing after "
                                  << (failAfter ? std::to_string(*failAfter) : "none")
                                  << ", reads of " << readSize << ": status " << inParts.status
                                  << " against " << one.status << ", " << inParts.out.size()
                                  << " bytes against " << one.out.size();
      EXPECT_NE(one.out.find("\"kind\":\"line\""), std::string::npos) << parts.what;
    }
  }
}

// The built pfh on a directory file large enough for threads, its reads failing in the first
// batch, at batch and block edges and in the last batch: the objects of the one-thread listing
// of what was read, byte for byte, then the failure's. Among the headers, false signatures and
// damaged ones.
TEST(JsonListingInParts, TheBuiltPfhListsALargeFileAsOneThreadDoesUpToAReadFailure) {
  Bytes directory = largeDirectoryFile();
  TempDir folder;
  folder.write("dir.pfh", directory);
  for (std::size_t after :
       {std::size_t{1000}, LISTING_BATCH - 1, LISTING_BATCH,
        5 * LISTING_BATCH + 3 * LISTING_BLOCK + 7, 20 * LISTING_BATCH, directory.size() - 10}) {
    JsonRun expected = listAsJson(directory, after, SIZE_MAX, 1);
    VekRun listed = runPfh(
        {"dir", "--json", "dir.pfh"},
        {.workingDirectory = folder.path(),
         .ioFailure = IoFailure{.call = "read", .pathPattern = "*/dir.pfh", .after = after}});
    // A damaged header listed before the failure makes the status 3, as it does without one.
    EXPECT_EQ(expected.status, STATUS_READ_FAILED) << after;
    EXPECT_EQ(listed.status, expected.faultyEntry ? STATUS_BAD_HEADER : STATUS_READ_FAILED)
        << after;
    EXPECT_TRUE(listed.out == expected.out)
        << after << ": " << listed.out.size() << " bytes against " << expected.out.size();
    EXPECT_EQ(listed.err, messagesOf("dir", expected.err)) << after;
  }
}

} // namespace
