#pragma once

// The format library: the byte reader, the walk of a header, items, checksums and the item
// catalogue. It hands out results and prints nothing; every layer above reads through it.

#include "header/buffered_header.h"
#include "header/byte_reader.h"
#include "header/item_reader.h"

// What one step of the walk met.
enum class HeaderStep {
  Item,        // an item was read in full; item() holds it
  Whole,       // the header ended at its terminator
  EndOfFile,   // the file ended where a header could start, a lone 0xAA included
  NoSignature, // the bytes where a header could start are not 0xAA 0x55
  CutShort,    // the file ended inside the header; the items before count, the cut one does not
  ReadError,   // a read failed; input().error() tells why
};

// Walks the headers of an input one item at a time: the signature, the items, the end. A step
// other than Item ends the header; the next call then tests for a signature again, as a directory
// file of headers one after another needs. Holds the checksum state of the header it reads and
// prints nothing.
class HeaderWalker {
public:
  explicit HeaderWalker(ByteReader& input) : input_(input) {}

  // Inline: the listings of large directory files take a step per item.
  HeaderStep next() {
    if (!inHeader_) {
      return startHeader();
    }
    ItemResult result = readItem(input_, reading_, item_, room_);
    return result == ItemResult::Item ? HeaderStep::Item : endHeader(result);
  }
  // Reads a whole header in one step, its items unseen but for the integer of the last item
  // numbered wantedItem (kept in wantedInteger, left as it is without one). Where the header
  // lies wholly in the buffered bytes it is stepped over by its item lengths and summed as one
  // run of bytes; otherwise it is walked item by item. Returns what the item-by-item walk would
  // end the header with (Whole, CutShort, ReadError, EndOfFile or NoSignature), with reading()
  // and the reader's position as it would leave them.
  HeaderStep wholeHeader(std::uint16_t wantedItem, std::uint32_t& wantedInteger);
  // Where the next header lies wholly in the buffered bytes, hands its items to
  // take(const BufferedItem&) in one pass (buffered_header.h), leaves reading() and the reader's
  // position as a walk to its end would, and returns true: the header ended Whole. Otherwise
  // returns false, the reader as it was and the header still to be walked with next(), though
  // take may have seen some of its items.
  template <typename TakeItem> bool takeBufferedHeader(TakeItem&& take) {
    std::size_t length = inHeader_ ? 0 : walkBufferedHeader(input_.buffered(), reading_, take);
    input_.skip(length);
    return length != 0;
  }
  // The item of the last Item step, valid until the next call.
  const HeaderItem& item() const { return item_; }
  // The checksums of the header being read, or of the one that just ended.
  const HeaderReading& reading() const { return reading_; }
  ByteReader& input() const { return input_; }

private:
  HeaderStep startHeader();
  HeaderStep endHeader(ItemResult result);

  ByteReader& input_;
  bool inHeader_ = false; // the signature has been read and the header has not ended
  HeaderReading reading_;
  HeaderItem item_;
  ItemRoom room_{}; // an item that ran past the reader's buffer, gathered whole
};
