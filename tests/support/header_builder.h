#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<unsigned char>;

Bytes bytesOf(std::string_view text);
Bytes concat(std::initializer_list<Bytes> parts);
// text, times over.
std::string repeated(std::string_view text, std::size_t times);

// One item: number low byte first, length, value.
Bytes item(std::uint16_t number, const Bytes& value);
Bytes textItem(std::uint16_t number, std::string_view text);
// An integer item of width bytes, low byte first.
Bytes intItem(std::uint16_t number, std::uint32_t value, int width);
Bytes terminator();

enum class Checksum { Correct, Wrong, Missing };

// AA 55, the items, a Header-checksum item (right, wrong or left out) and the terminator.
Bytes header(const std::vector<Bytes>& items, Checksum checksum = Checksum::Correct);

// A header as a ground station keeps it in its directory file, uploaded at uploadTime.
Bytes uploadedHeader(std::uint32_t fileNumber, std::uint32_t uploadTime, std::string_view title,
                     Checksum checksum = Checksum::Correct);

// The 16-bit sum of the bytes, as body and header checksums take it.
std::uint16_t sum16(const Bytes& bytes);
