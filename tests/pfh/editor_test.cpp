#include <gtest/gtest.h>

#include <random>

#include "pfh/builder.h"
#include "pfh/catalogue.h"
#include "pfh/editor.h"
#include "pfh/header.h"
#include "pfh/items.h"
#include "support/header_builder.h"

namespace {

std::vector<std::pair<std::uint16_t, Bytes>> itemsOf(const Bytes& header) {
  pfh::Step step = pfh::parseHeader(header);
  EXPECT_EQ(step.kind(), pfh::StepKind::Header);
  EXPECT_TRUE(step.header().passes());
  std::vector<std::pair<std::uint16_t, Bytes>> items;
  for (pfh::Item item : step.header()) {
    items.emplace_back(item.number, Bytes(item.value.begin(), item.value.end()));
  }
  return items;
}

pfh::HeaderView viewOf(const Bytes& header) {
  return pfh::parseHeader(header).header();
}

// A header the builder made, and one of a station's own order with repeated items and a
// Body-checksum that is wrong, each come back byte for byte from an editor that changes nothing.
TEST(HeaderEditor, GivesBackAHeaderItDoesNotChange) {
  pfh::HeaderBuilder builder;
  ASSERT_TRUE(builder.setText(pfh::ID_TITLE, "elements").ok());
  builder.omit(pfh::ID_COMPRESSION_TYPE);
  Bytes built = builder.build(bytesOf("body")).bytes;
  EXPECT_EQ(pfh::HeaderEditor(viewOf(built)).build(4).bytes, built);
  EXPECT_EQ(pfh::HeaderBuilder::fromHeader(viewOf(built)).build(bytesOf("body")).bytes, built);

  Bytes own = header({textItem(pfh::ID_TITLE, "one"), intItem(pfh::ID_BODY_CHECKSUM, 0xBEEF, 2),
                      textItem(pfh::ID_TITLE, "two"), intItem(pfh::ID_FILE_SIZE, 0, 4),
                      intItem(pfh::ID_BODY_OFFSET, 0, 2), item(0x30, {1, 2, 3})});
  pfh::BuiltHeader again = pfh::HeaderEditor(viewOf(own)).build(7);
  ASSERT_TRUE(again.ok());
  std::vector<std::pair<std::uint16_t, Bytes>> expected = {
      {pfh::ID_TITLE, bytesOf("one")},
      {pfh::ID_BODY_CHECKSUM, {0xEF, 0xBE}},
      {pfh::ID_TITLE, bytesOf("two")},
      {pfh::ID_FILE_SIZE, {static_cast<unsigned char>(own.size() + 7), 0, 0, 0}},
      {pfh::ID_BODY_OFFSET, {static_cast<unsigned char>(own.size()), 0}},
      {0x30, {1, 2, 3}},
      {pfh::ID_HEADER_CHECKSUM, {}},
  };
  std::vector<std::pair<std::uint16_t, Bytes>> items = itemsOf(again.bytes);
  ASSERT_EQ(items.size(), expected.size());
  expected.back().second = items.back().second; // the sum itself is checked by passes()
  EXPECT_EQ(items, expected);
}

// A value replaces the first item of its number and the later ones go; a new number goes before
// the first higher one; a refused value changes nothing.
TEST(HeaderEditor, SetsInPlaceAndRefusesWhatTheItemCannotHold) {
  Bytes own = header({textItem(pfh::ID_SOURCE, "G4KLX"), textItem(pfh::ID_TITLE, "one"),
                      item(0x30, {9}), textItem(pfh::ID_TITLE, "two")});
  pfh::HeaderEditor editor(viewOf(own));
  ASSERT_TRUE(editor.set(pfh::ID_TITLE, bytesOf("new")).ok());
  ASSERT_TRUE(editor.set(pfh::ID_UPLOAD_TIME, Bytes{1, 2, 3, 4}).ok());
  pfh::ValueCheck refused = editor.set(pfh::ID_CREATE_TIME, Bytes{1, 2});
  EXPECT_EQ(refused.refusal, pfh::Refusal::WrongWidth);
  EXPECT_EQ(refused.number, pfh::ID_CREATE_TIME);
  editor.remove(pfh::ID_SOURCE);
  std::vector<std::uint16_t> numbers;
  for (const auto& [number, value] : itemsOf(editor.build(0).bytes)) {
    numbers.push_back(number);
  }
  EXPECT_EQ(numbers,
            (std::vector<std::uint16_t>{pfh::ID_FILE_SIZE, pfh::ID_BODY_OFFSET, pfh::ID_UPLOAD_TIME,
                                        pfh::ID_TITLE, 0x30, pfh::ID_HEADER_CHECKSUM}));
  EXPECT_EQ(pfh::title(viewOf(editor.build(0).bytes)), "new");
}

// Random headers, items in any order and repeated: the edited header passes, keeps every item
// but the three it computes as it was and in its order, and an editor of it gives it back.
TEST(HeaderEditor, KeepsRandomHeadersAndComesBackTheSame) {
  std::mt19937 random(31);
  const std::uint16_t numbers[] = {pfh::ID_FILE_NUMBER,
                                   pfh::ID_FILE_SIZE,
                                   pfh::ID_BODY_CHECKSUM,
                                   pfh::ID_BODY_OFFSET,
                                   pfh::ID_TITLE,
                                   pfh::ID_HEADER_CHECKSUM,
                                   0x30,
                                   0,
                                   0xFFFF};
  auto isComputed = [](std::uint16_t number) {
    return number == pfh::ID_FILE_SIZE || number == pfh::ID_BODY_OFFSET ||
           number == pfh::ID_HEADER_CHECKSUM;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<Bytes> items;
    std::vector<std::pair<std::uint16_t, Bytes>> kept;
    for (int count = static_cast<int>(random() % 12); count > 0; --count) {
      std::uint16_t number = numbers[random() % std::size(numbers)];
      Bytes value(random() % 6 + (number == 0 ? 1 : 0));
      for (unsigned char& byte : value) {
        byte = static_cast<unsigned char>(random());
      }
      items.push_back(item(number, value));
      if (!isComputed(number)) {
        kept.emplace_back(number, value);
      }
    }
    Bytes original = header(items);
    std::uint64_t bodyLength = random() % 100000;
    pfh::BuiltHeader edited = pfh::HeaderEditor(viewOf(original)).build(bodyLength);
    ASSERT_TRUE(edited.ok()) << "round " << round;
    std::vector<std::pair<std::uint16_t, Bytes>> others;
    for (const auto& [number, value] : itemsOf(edited.bytes)) {
      if (!isComputed(number)) {
        others.emplace_back(number, value);
      }
    }
    EXPECT_EQ(others, kept) << "round " << round;
    pfh::HeaderView view = viewOf(edited.bytes);
    EXPECT_EQ(pfh::fileSize(view), edited.bytes.size() + bodyLength) << "round " << round;
    EXPECT_EQ(pfh::bodyOffset(view), edited.bytes.size()) << "round " << round;
    EXPECT_EQ(pfh::HeaderEditor(view).build(bodyLength).bytes, edited.bytes) << "round " << round;
  }
}

} // namespace
