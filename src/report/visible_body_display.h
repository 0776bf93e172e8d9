#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <vector>

// Shows a body on a terminal: each carriage return and line feed pair as one line end, and every
// other control, a lone carriage return included, in its visible form. Blocks may split a pair
// or a UTF-8 sequence; the display holds such a tail back until the next block decides it.
class VisibleBodyDisplay {
public:
  explicit VisibleBodyDisplay(std::FILE* out) : out_(out) {}
  void show(std::span<const unsigned char> block);
  void finish(); // a tail held back at the very end is shown as it stands
  // Ends the last line shown when the body shown so far does not end with a line end, so that a
  // warning or the shell's prompt after it starts on a line of its own.
  void endLine();

private:
  // Converts bytes into shown_ and returns how many it took; short of the end only when the
  // body may go on and bytes stop after a carriage return or inside a UTF-8 sequence.
  std::size_t convert(std::span<const unsigned char> bytes, bool bodyEnds);
  void writeShown();

  std::FILE* out_;
  std::vector<unsigned char> heldBack_; // at most three bytes, then the next block joined to them
  std::string shown_;
  bool lineOpen_ = false; // something is shown since the last line end
};
