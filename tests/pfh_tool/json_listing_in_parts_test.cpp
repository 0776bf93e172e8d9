#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "json_listing.h"
#include "listing/listing_in_parts.h"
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

} // namespace
