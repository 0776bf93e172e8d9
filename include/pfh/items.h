#pragma once

/// @file
//// @name Typed access
/// Typed access to the items most programs want.

#include <cstdint>
#include <optional>
#include <string_view>

#include "pfh/catalogue.h"
#include "pfh/export.h"
#include "pfh/header.h"

namespace pfh {

/// @name Typed access
/// Typed access to the items most programs want. Where a header holds an item more than once,
/// the last one counts, as a later item corrects an earlier one. Texts are views into the
/// header's bytes, valid as long as the view's bytes; times are seconds since 1970-01-01 00:00
/// UTC, unsigned, so that they reach 2106. The file number is HeaderView::fileNumber().
/// @{

/// The integer of the last item numbered number (Item::integer); none without one.
[[nodiscard]] PFH_API std::optional<std::uint32_t> integerItem(const HeaderView& header,
                                                               std::uint16_t number);
/// The text of the last item numbered number (Item::text); none without one.
[[nodiscard]] PFH_API std::optional<std::string_view> textItem(const HeaderView& header,
                                                               std::uint16_t number);

/// The File-size item's value; none without one.
[[nodiscard]] inline std::optional<std::uint32_t> fileSize(const HeaderView& header) {
  return integerItem(header, ID_FILE_SIZE);
}
/// The Create-time item's value; none without one.
[[nodiscard]] inline std::optional<std::uint32_t> createTime(const HeaderView& header) {
  return integerItem(header, ID_CREATE_TIME);
}
/// The Upload-time item's value; none without one.
[[nodiscard]] inline std::optional<std::uint32_t> uploadTime(const HeaderView& header) {
  return integerItem(header, ID_UPLOAD_TIME);
}
/// The Body-offset item's value; none without one.
[[nodiscard]] inline std::optional<std::uint32_t> bodyOffset(const HeaderView& header) {
  return integerItem(header, ID_BODY_OFFSET);
}
/// The File-name item's value; none without one.
[[nodiscard]] inline std::optional<std::string_view> fileName(const HeaderView& header) {
  return textItem(header, ID_FILE_NAME);
}
/// The Source item's value; none without one.
[[nodiscard]] inline std::optional<std::string_view> source(const HeaderView& header) {
  return textItem(header, ID_SOURCE);
}
/// The Destination item's value; none without one.
[[nodiscard]] inline std::optional<std::string_view> destination(const HeaderView& header) {
  return textItem(header, ID_DESTINATION);
}
/// The Title item's value; none without one.
[[nodiscard]] inline std::optional<std::string_view> title(const HeaderView& header) {
  return textItem(header, ID_TITLE);
}
/// The User-Filename item's value; none without one.
[[nodiscard]] inline std::optional<std::string_view> userFilename(const HeaderView& header) {
  return textItem(header, ID_USER_FILENAME);
}

/// @}

} // namespace pfh
