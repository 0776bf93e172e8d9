/*
 * Turns a reader's steps and the bytes left after them into one string, through the same loop for
 * memory and for a source, so that two runs compare as text.
 */
#include "support/reader_trace.h"

#include <vector>

#include "pfh/reader.h"
#include "support/memory_source.h"

namespace {

std::string traceOf(pfh::Reader& reader, std::size_t blockSize) {
  std::string trace;
  pfh::Step step;
  // The kind is tested only after recording, so the step that ends the headers is in the trace
  // too.
  do {
    step = reader.next();
    trace += std::to_string(static_cast<int>(step.kind())) + " " +
             std::to_string(step.header().length()) + (step.header().passes() ? " passes" : "") +
             " at " + std::to_string(reader.position()) + "\n";
    reader.useBlocksOf(blockSize);
  } while (step.kind() == pfh::StepKind::Header);
  for (pfh::Block block = reader.nextBlock(); block.kind == pfh::BlockKind::Bytes;
       block = reader.nextBlock()) {
    trace.append(block.bytes.begin(), block.bytes.end());
  }
  return trace;
}

} // namespace

std::string traceInMemory(std::span<const unsigned char> bytes) {
  // The reader is given a span of writable bytes, hence this copy, declared first so that it
  // outlives the reader.
  std::vector<unsigned char> own(bytes.begin(), bytes.end());
  pfh::Reader reader{std::span<unsigned char>(own)};
  return traceOf(reader, 0);
}

std::string traceThroughSource(std::span<const unsigned char> bytes, std::size_t blockSize,
                               std::size_t sourceBlock) {
  MemorySource source(bytes, std::nullopt, 0, sourceBlock);
  pfh::Reader reader(source);
  reader.useBlocksOf(blockSize);
  return traceOf(reader, blockSize);
}
