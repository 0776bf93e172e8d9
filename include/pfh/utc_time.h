#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pfh/export.h"

namespace pfh {

/// @file
/// Header times as ISO 8601 text in UTC, such as "2026-12-20T18:00:00Z". A header time is
/// unsigned seconds since 1970-01-01 00:00 UTC, up to 2106-02-07T06:28:15Z. Neither function
/// depends on the time zone or the locale of the run.

/// The moment seconds after 1970 as "YYYY-MM-DDTHH:MM:SSZ".
PFH_API std::string isoUtcText(std::uint32_t seconds);

/// The seconds of a text written exactly as isoUtcText() writes it; none for any other text,
/// an impossible date or a moment a header cannot hold.
PFH_API std::optional<std::uint32_t> secondsOfIsoUtc(std::string_view text);

} // namespace pfh
