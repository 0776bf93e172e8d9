#include "header_file.h"

#include "pfh/checksum.h"

HeaderFile readHeaderFile(pfh::Reader& reader) {
  HeaderFile file;
  pfh::Step step = reader.next();
  file.kind = step.kind;
  file.error = step.error;
  std::span<const unsigned char> bytes = step.header.bytes();
  file.header.assign(bytes.begin(), bytes.end());
  if (step.kind != pfh::StepKind::Header) {
    return file;
  }
  pfh::BodyChecksum sum;
  for (pfh::Block block = reader.nextBlock(); block.kind != pfh::BlockKind::EndOfFile;
       block = reader.nextBlock()) {
    if (block.kind == pfh::BlockKind::ReadError) {
      file.error = block.error;
      break;
    }
    sum.add(block.bytes);
    file.bodyLength += block.bytes.size();
  }
  file.bodySum = sum.value();
  return file;
}
