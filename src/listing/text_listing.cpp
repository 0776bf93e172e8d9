#include "listing/text_listing.h"

#include <cerrno>

#include "files/messages.h"
#include "text/time_text.h"

void TextListing::heading() {
  std::fputs(SHORT_LINE_HEADING.data(), console_.out);
}

namespace {

class TextLineLayout final : public LineLayout {
public:
  explicit TextLineLayout(const ListingClock& clock) : clock_(clock) {}

  void layOut(const ShortLine& line, EntryPlace /*place*/, LaidOutLines& lines) override {
    lines.laidOutTo(writeShortLine(lines.room(LONGEST_SHORT_LINE), line, false, clock_));
  }

private:
  const ListingClock& clock_;
};

} // namespace

std::unique_ptr<LineLayout> TextListing::layoutOf(const char* /*name*/) const {
  return std::make_unique<TextLineLayout>(lines_.clock());
}

void TextListing::damaged(const char* name, HeaderSums sums, EntryPlace /*place*/) {
  lines_.flush();
  std::fflush(console_.out);
  warnHeaderChecksum(console_.err, name, sums.computed);
}

void TextListing::noHeader(const char* name, std::uint64_t /*offset*/) {
  lines_.flush();
  std::fflush(console_.out);
  reportNoHeader(console_.err, name);
}

void TextListing::unreadable(const char* name, int error, std::uint64_t position) {
  // A directory, which a file listing opens unchecked, fails at its first read: reported as its
  // refused open would be, before the lines still waiting.
  if (error != EISDIR || position != 0) {
    lines_.flush();
    std::fflush(console_.out);
  }
  reportSystemError(console_.err, name, error);
}

void TextListing::hightime(const char* /*name*/, std::uint32_t latestUpload) {
  lines_.flush();
  if (latestUpload != 0) {
    std::fprintf(console_.out, "Hightime: %lx (%.24s)\n", static_cast<unsigned long>(latestUpload),
                 timeText(latestUpload, clock_).data());
  }
}
