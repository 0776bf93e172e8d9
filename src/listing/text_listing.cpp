#include "listing/text_listing.h"

#include <cerrno>

#include "files/messages.h"
#include "text/time_text.h"

void TextListing::heading() {
  std::fputs(SHORT_LINE_HEADING.data(), console_.out);
}

void TextListing::damaged(const char* name, const pfh::HeaderView& header, EntryPlace /*place*/) {
  warnDamaged(name, header.computedSum());
}

void TextListing::warnDamaged(const char* name, std::uint16_t headerSum) {
  lines_.flush();
  warnHeaderChecksum(console_.err, name, headerSum);
}

void TextListing::noHeader(const char* name, std::uint64_t /*offset*/) {
  lines_.flush();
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
