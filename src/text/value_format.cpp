#include "text/value_format.h"

#include <string>

#include "pfh/values.h"
#include "text/time_text.h"
#include "text/visible_text.h"

namespace {

// The first value byte, 0 for an empty value.
unsigned char firstByte(const pfh::Item& item) {
  return item.value.empty() ? 0 : item.value[0];
}

void printHexDump(std::FILE* out, const pfh::Item& item) {
  std::fprintf(out, "id=0x%02x len=%d val=0x", item.number, item.length());
  for (unsigned char byte : item.value) {
    std::fprintf(out, "%02x", byte);
  }
  std::fputc('\n', out);
}

void printText(std::FILE* out, const pfh::Item& item, bool visibleControls) {
  std::string_view text = item.text();
  bool quoted = !text.empty() && (text.front() == ' ' || text.back() == ' ');
  std::string shown;
  if (visibleControls) {
    shown = visibleText(text);
    text = shown;
  }
  const char* quote = quoted ? "\"" : "";
  std::fprintf(out, "%s%.*s%s\n", quote, static_cast<int>(text.size()), text.data(), quote);
}

void printTime(std::FILE* out, const pfh::Item& item) {
  std::uint32_t time = item.integer();
  if (time == 0) {
    std::fputs("not initialized\n", out);
  } else {
    std::fprintf(out, "%.24s\n", timeText(time).data());
  }
}

void printSeu(std::FILE* out, unsigned char flag) {
  switch (flag) {
  case 0:
    std::fputs("no Single Event Upsets\n", out);
    break;
  case 1:
    std::fputs("correctable Single Event Upsets occurred\n", out);
    break;
  case 2:
    std::fputs("uncorrectable Single Event Upsets occurred\n", out);
    break;
  default:
    std::fprintf(out, "%u\n", flag);
  }
}

void printCompression(std::FILE* out, unsigned char compression) {
  switch (compression) {
  case 0:
    std::fputs("not compressed\n", out);
    break;
  case 1:
    std::fputs("compressed using PKARC\n", out);
    break;
  case 2:
    std::fputs("compressed using PKZIP\n", out);
    break;
  case 255:
    std::fputs("see Compression-Description\n", out);
    break;
  default:
    std::fprintf(out, "0x%02x\n", compression);
  }
}

} // namespace

void printItemValue(std::FILE* out, const pfh::ItemDef& row, const pfh::Item& item,
                    bool visibleControls) {
  if (!pfh::hasTypedForm(row.type, item)) {
    printHexDump(out, item);
    return;
  }
  switch (row.type) {
  case pfh::ValueType::Text:
    printText(out, item, visibleControls);
    return;
  case pfh::ValueType::Byte:
  case pfh::ValueType::Word:
  case pfh::ValueType::Long: {
    auto integer = static_cast<unsigned long>(item.integer());
    std::fprintf(out, "0x%0*lx %lu\n", 2 * item.length(), integer, integer);
    return;
  }
  case pfh::ValueType::Time:
    printTime(out, item);
    return;
  case pfh::ValueType::Seu:
    printSeu(out, firstByte(item));
    return;
  case pfh::ValueType::Compression:
    printCompression(out, firstByte(item));
    return;
  case pfh::ValueType::Raw:
    break;
  }
  printHexDump(out, item);
}
