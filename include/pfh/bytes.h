#pragma once

/// @file
/// The one type by which bytes are handed to the library.

#include <cstddef>
#include <ranges>
#include <span>
#include <type_traits>

namespace pfh {

/// Whether T is one of the three types a program may hold bytes in.
template <typename T>
concept ByteLike = std::is_same_v < std::remove_cv_t<T>,
unsigned char > || std::is_same_v<std::remove_cv_t<T>, char> ||
    std::is_same_v<std::remove_cv_t<T>, std::byte>;

/// Whether Range is an array of characters, such as a string literal, whose last element is
/// most likely the terminating zero rather than a byte of the data.
template <typename Range>
concept CharacterArray = std::is_array_v<std::remove_cvref_t<Range>> && std::is_same_v <
                         std::remove_cv_t<std::remove_extent_t<std::remove_cvref_t<Range>>>,
char > ;

/// Bytes given to the library, read and never changed: any contiguous run of unsigned char,
/// char or std::byte (a std::span, a std::vector, a std::string, a std::array, a C array of
/// unsigned char or std::byte). An array of char, such as a string literal, is refused: its
/// terminating zero would count as a byte; a std::string_view of it says where it ends.
///
/// A view does not own the bytes. Its layout, a pointer and a size, is fixed for good, and so is
/// everything of it, which is why it is defined here in full.
class ByteView {
public:
  /// No bytes.
  constexpr ByteView() = default;
  /// The bytes of a contiguous range of unsigned char, char or std::byte.
  template <typename Range>
  requires std::ranges::contiguous_range<Range> && std::ranges::sized_range<Range> &&
      ByteLike<std::ranges::range_value_t<Range>> &&
      // Constrained to byte ranges, which a ByteView is not: it hides no copy or move.
      // NOLINTNEXTLINE(bugprone-forwarding-reference-overload)
      (!CharacterArray<Range>)constexpr ByteView(Range&& bytes) // implicit, as a span converts
      : data_(reinterpret_cast<const unsigned char*>(std::ranges::data(bytes))),
        size_(std::ranges::size(bytes)) {}
  /// size bytes from data.
  ByteView(const void* data, std::size_t size)
      : data_(static_cast<const unsigned char*>(data)), size_(size) {}

  /// The first byte; none when the view is empty.
  [[nodiscard]] constexpr const unsigned char* data() const { return data_; }
  /// How many bytes there are.
  [[nodiscard]] constexpr std::size_t size() const { return size_; }
  /// Whether there is none.
  [[nodiscard]] constexpr bool empty() const { return size_ == 0; }
  /// The bytes as unsigned char.
  [[nodiscard]] constexpr std::span<const unsigned char> span() const { return {data_, size_}; }
  /// The bytes as unsigned char, wherever a span of them is wanted.
  constexpr operator std::span<const unsigned char>() const { // implicit, as a span converts
    return span();
  }

private:
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

/// Whether a range passed by value would leave a view dangling once the call is over: true for
/// a temporary container, such as a std::vector returned by a function.
template <typename Range>
concept TemporaryBytes =
    !std::ranges::borrowed_range<Range> && std::ranges::contiguous_range<Range>;

} // namespace pfh
