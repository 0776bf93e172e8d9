#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Header times as ISO 8601 text in UTC, "2026-12-20T18:00:00Z", for JSON and for values given
// on the command line. A header time is unsigned seconds since 1970, up to 2106-02-07T06:28:15Z.

std::string isoUtcText(std::uint32_t seconds);
// The seconds of a text written as isoUtcText writes it; none for any other text or a moment a
// header cannot hold.
std::optional<std::uint32_t> secondsOfIsoUtc(std::string_view text);
