#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/header_builder.h"

// The column heading above both listings, as vek prints it.
extern const std::string LIST_HEADING;
// The prompts of a creation whose File-type and Compression-type call for no descriptions.
extern const std::string NINE_PROMPTS;
// The answers that take the default at each of those prompts.
extern const std::string NINE_EMPTY_ANSWERS;
// What an output held before a run that must leave it as it was.
extern const Bytes OLDER_FILE;

// A header numbered fileNumber; the title tells apart headers that share a number.
Bytes numbered(std::uint32_t fileNumber, std::string_view title = "");

// A good header over the body; its one line of report under -s is "Title: T".
Bytes fileWithBody(const Bytes& body);

// The warning for a header whose computed sum is headerSum.
std::string checksumWarning(const std::string& name, std::uint16_t headerSum);
// The warning for a header of these items whose Header-checksum item is wrong or missing: the sum
// takes every byte but the checksum item's value.
std::string checksumWarning(const std::string& name, const std::vector<Bytes>& items,
                            Checksum checksum = Checksum::Wrong);

// "name: system message\n" for the error number.
std::string errorReport(const std::string& name, int error);
