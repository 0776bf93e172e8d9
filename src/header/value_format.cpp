/*
 * Shows an item's value as text, in a form chosen by the type in its table row. formatValue first
 * asks hasTypedForm whether the value's size suits the type; a value that does not suit, like a
 * raw one, comes out as a hex dump. Past that check the one-byte kinds can read value[0], and
 * integers have a width to pad to. Codes without a name are shown as numbers.
 */
#include "pfh/value_format.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "pfh/values.h"

namespace pfh {

namespace {

// Header times run to 2106; a 32-bit time_t would turn those past 2038 into 1901.
static_assert(sizeof(std::time_t) >= 8, "build with _TIME_BITS=64 for a 64-bit time_t");

std::string hexDump(const Item& item) {
  char head[32];
  std::snprintf(head, sizeof head, "id=0x%02x len=%d val=0x", item.number, item.length());
  std::string text = head;
  for (unsigned char byte : item.value) {
    // Two digits and the closing null; %02x keeps the leading zero, so byte 5 adds 05.
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", byte);
    text += digits;
  }
  return text;
}

std::string quotedText(const Item& item) {
  std::string_view text = item.text();
  // Quotes appear only where a space at either end would go unseen; quotes inside the text are not
  // escaped.
  bool quoted = !text.empty() && (text.front() == ' ' || text.back() == ' ');
  std::string shown;
  shown.reserve(text.size() + 2);
  if (quoted) {
    shown.push_back('"');
  }
  shown.append(text);
  if (quoted) {
    shown.push_back('"');
  }
  return shown;
}

std::string integerText(const Item& item) {
  char text[40];
  auto integer = static_cast<unsigned long>(item.integer());
  // Only a value of 1, 2 or 4 bytes has an integer's form.
  int digits = std::min(2 * item.length(), 8);
  // Pads to two digits a byte: a two-byte 26 gives 0x001a 26.
  std::snprintf(text, sizeof text, "0x%0*lx %lu", digits, integer, integer);
  return text;
}

std::string seuText(unsigned char flag) {
  switch (static_cast<SeuFlag>(flag)) {
  case SeuFlag::None:
    return "no Single Event Upsets";
  case SeuFlag::Correctable:
    return "correctable Single Event Upsets occurred";
  case SeuFlag::Uncorrectable:
    return "uncorrectable Single Event Upsets occurred";
  }
  // Flags outside the enumeration land here; at most 255, they take three digits.
  char text[8];
  std::snprintf(text, sizeof text, "%u", flag);
  return text;
}

std::string compressionText(unsigned char code) {
  switch (static_cast<Compression>(code)) {
  case Compression::None:
    return "not compressed";
  case Compression::Pkarc:
    return "compressed using PKARC";
  case Compression::Pkzip:
    return "compressed using PKZIP";
  case Compression::Described:
    return "see Compression-Description";
  }
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", code);
  return text;
}

} // namespace

std::string timeText(std::uint32_t seconds, TimeZone zone) {
  static constexpr const char* DAY_NAMES[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* MONTH_NAMES[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t moment = seconds;
  std::tm broken{};
  if ((zone == TimeZone::Local ? localtime_r(&moment, &broken) : gmtime_r(&moment, &broken)) ==
      nullptr) {
    // A failed conversion leaves no usable fields, so zeros are shown instead: Sun Jan 00 00:00:00
    // 1900.
    broken = std::tm{};
  }
  char text[64]; // room beyond the 24 characters keeps the formatting unchecked
  std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %4d", DAY_NAMES[broken.tm_wday % 7],
                MONTH_NAMES[broken.tm_mon % 12], broken.tm_mday, broken.tm_hour, broken.tm_min,
                broken.tm_sec, broken.tm_year + 1900);
  return text;
}

std::string formatValue(const ItemDef& row, const Item& item) {
  // Needed before the switch: an empty Seu value, say, would otherwise be read at value[0].
  if (!hasTypedForm(row.type, item)) {
    return hexDump(item);
  }
  switch (row.type) {
  case ValueType::Text:
    return quotedText(item);
  case ValueType::Byte:
  case ValueType::Word:
  case ValueType::Long:
    return integerText(item);
  case ValueType::Time:
    // Zero is shown as a time never set, not as 1970-01-01.
    return item.integer() == 0 ? "not initialized" : timeText(item.integer()).substr(0, 24);
  case ValueType::Seu:
    return seuText(item.value[0]);
  case ValueType::Compression:
    return compressionText(item.value[0]);
  case ValueType::Raw:
    break;
  }
  return hexDump(item);
}

} // namespace pfh
