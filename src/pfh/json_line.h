#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A JSON object written key by key into one reused line, for output made of many objects: the
// text that printJsonLine gives for the same object, without a document built for each.
class JsonLine {
public:
  // Starts a new object, its first keys written as they are, already JSON: `"kind":"line"`.
  void open(std::string_view firstKeys);
  void number(std::string_view key, std::uint64_t value);
  void boolean(std::string_view key, bool value);
  // A string of characters that JSON and the terminal take as they are: digits, letters.
  void plainText(std::string_view key, std::string_view text);
  // text as putText puts it: with its bytes in hexadecimal under hexKey when not valid UTF-8.
  void text(std::string_view key, std::string_view hexKey, std::string_view text);
  // A time as timeJson makes it.
  void time(std::string_view key, std::uint32_t seconds);
  // Ends the object; the whole of it, with its line end, valid until the next open.
  std::string_view finished();

  // The keys written so far, as open takes them.
  const std::string& keys() const { return line_; }

private:
  void key(std::string_view name);

  std::string line_;
  std::uint32_t day_ = UINT32_MAX; // the day of date_, in days since 1970
  std::array<char, 11> date_{};    // "1991-04-09T", the last time's date
};
