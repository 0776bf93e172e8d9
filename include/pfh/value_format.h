#pragma once

#include <cstdint>
#include <string>

#include "pfh/catalogue.h"
#include "pfh/export.h"
#include "pfh/header.h"

namespace pfh {

/// @file
/// Item values as a person reads them, in the forms of vek's report.

/// The clock a time is shown on: the time zone's (TZ), or UTC.
enum class TimeZone : std::uint8_t {
  Local = 0,
  Utc = 1,
};

/// The moment seconds after 1970 on zone as "Tue Apr 09 15:13:20 1991": English names whatever
/// the locale, 24 characters.
PFH_API std::string timeText(std::uint32_t seconds, TimeZone zone = TimeZone::Local);

/// The value of item, whose catalogue row is row, as vek's report shows it, without a line end:
/// a text up to its first zero byte, in double quotes when it starts or ends with a blank; an
/// integer as "0x00001234 4660"; a time as timeText() in local time, or "not initialized" for
/// 0; the SEU-flag and Compression-type codes in words ("compressed using PKZIP"); and a value
/// without its type's width, a raw one included, as "id=0x04 len=2 val=0x1000". A text's bytes
/// are given as they are: a program showing them on a terminal makes its controls visible.
PFH_API std::string formatValue(const ItemDef& row, const Item& item);

} // namespace pfh
