#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "pfh/header.h"

// pfh's JSON: objects keep their keys in the order they were put, and go out one to a line.
using Json = nlohmann::ordered_json;

// The version of the objects' keys and values, in every object's "schema"; it grows with a
// change that a reader of the earlier objects could misread.
inline constexpr int JSON_SCHEMA = 1;

// The length of the valid UTF-8 sequence at the start of bytes, 0 when none starts there:
// no overlong form, no surrogate, nothing past U+10FFFF.
std::size_t utf8SequenceAt(std::span<const unsigned char> bytes);

// Puts text under key as a JSON string. A text that is not valid UTF-8 goes in with U+FFFD for
// each byte outside a valid sequence, and its bytes in hexadecimal under hexKey as well, so that
// no byte is lost.
void putText(Json& object, const char* key, const char* hexKey, std::string_view text);
// An object that says what it describes under "kind" ("header", "check", "error", ...) and the
// schema it follows, then names the file.
Json kindJson(const char* kind, const char* file);
// A header time: its seconds, and the moment as ISO 8601 text in UTC (null for 0: never set).
Json timeJson(std::uint32_t seconds);
// A checksum as the header gives it (null without its item) and as computed.
Json checksumJson(std::optional<std::uint16_t> expected, std::uint16_t computed);
// Every item of the header, each with its number, catalogue name and typed value.
Json itemsJson(const pfh::HeaderView& header);
// The bytes as lowercase hexadecimal digits, two for each.
std::string hexText(std::span<const unsigned char> bytes);

void printJsonLine(std::FILE* out, const Json& object);
// The object of a file that could not be read, with the reason.
void printJsonError(std::FILE* out, const char* file, const char* error);
