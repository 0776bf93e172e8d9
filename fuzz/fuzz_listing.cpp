// The file listing (-t) and the directory listing (-d) on any bytes, the same bytes through both,
// and -d once more with the file read a byte at a time, so that every header is walked item by
// item instead of read whole from the buffer.
#include <cstdint>
#include <cstdio>

#include "files/exit_status.h"
#include "require.h"
#include "support/listing_in_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const unsigned char> file(data, size);
  InMemoryRun files = listFileInMemory(file);
  InMemoryRun directory = listDirectoryInMemory(file);
  const std::string noHeader = std::string(MEMORY_INPUT_NAME) + ": no Pacsat File Header\n";

  bool signature = size >= 2 && data[0] == 0xAA && data[1] == 0x55;
  require(files.status == (signature ? STATUS_OK : 1), "-t counts its failure wrongly");
  require(signature || files.err == noHeader, "-t lists a file without a signature");
  require(!unexpectedLine(files.err, listingMessages()), "an undocumented message from -t");
  require(!listingShapeProblem(files.out, false), "-t writes no listing");

  require(directory.status == STATUS_OK || directory.status == STATUS_BAD_HEADER,
          "status outside the directory listing's set");
  require(directory.err.ends_with(noHeader) == (directory.status == STATUS_BAD_HEADER),
          "-d stops without saying so, or says so and goes on");
  require(!unexpectedLine(directory.err, listingMessages()), "an undocumented message from -d");
  require(!listingShapeProblem(directory.out, directory.status == STATUS_OK),
          "-d writes no listing");
  InMemoryRun walked = listDirectoryInMemory(file, std::nullopt, 1);
  require(walked.status == directory.status && walked.out == directory.out &&
              walked.err == directory.err,
          "-d lists headers read whole unlike headers walked item by item");
  // The first header of a file lists alike in both modes.
  require(!signature ||
              (directory.out.starts_with(files.out) && directory.err.starts_with(files.err)),
          "-t and -d list the first header differently");
  return 0;
}
