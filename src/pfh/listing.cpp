#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

#include "file_problems.h"
#include "files/exit_status.h"
#include "files/input_file.h"
#include "files/messages.h"
#include "json_output.h"
#include "subcommands.h"
#include "text/short_line.h"

namespace {

struct ListingOutput {
  ListingOutput(const Request& asked, Console shownOn)
      : request(asked), console(shownOn), lineClock(clock()) {}

  const Request& request;
  Console console;
  ListingClock lineClock; // the lines' times, made once the zone is read

  Clock clock() const { return request.utc ? Clock::Utc : Clock::Local; }
};

void printLine(const ShortLine& line, Json object, ListingOutput& output) {
  if (!output.request.json) {
    std::array<char, LONGEST_SHORT_LINE> text{};
    char* end = writeShortLine(text.data(), line, output.console.terminal, output.lineClock);
    std::fwrite(text.data(), 1, static_cast<std::size_t>(end - text.data()), output.console.out);
    return;
  }
  object["fileNumber"] = line.fileNumber;
  object["fileType"] = line.fileType;
  object["length"] = line.fileLength;
  putText(object, "to", "toHex", line.toText.view());
  putText(object, "from", "fromHex", line.fromText.view());
  object["time"] = timeJson(line.fileTime);
  putText(object, "title", "titleHex", line.titleText.view());
  printJsonLine(output.console.out, object);
}

// A header that fails its checksum gets no line, as in vek; in JSON, its object says so.
void reportDamaged(const char* name, const pfh::HeaderView& header, Json object,
                   const ListingOutput& output) {
  std::fflush(output.console.out);
  warnHeaderChecksum(output.console.err, name, header.computedSum());
  if (output.request.json) {
    object["error"] = "header checksum error";
    object["headerChecksum"] = checksumJson(header.expectedSum(), header.computedSum());
    printJsonLine(output.console.out, object);
  }
}

void printHeading(const ListingOutput& output) {
  if (!output.request.json) {
    std::fputs(SHORT_LINE_HEADING.data(), output.console.out);
  }
}

// Lists the header at the start of the file; false when it could not be listed.
bool listFile(const char* name, ListingOutput& output) {
  InputFile input = openInput(name);
  if (!input) {
    reportUnreadable(name, errno, output.request.json, output.console);
    return false;
  }
  pfh::Reader reader(input);
  pfh::Step step = reader.next();
  switch (step.kind()) {
  case pfh::StepKind::ReadError:
    reportUnreadable(name, step.error(), output.request.json, output.console);
    return false;
  case pfh::StepKind::EndOfFile:
  case pfh::StepKind::StrayBytes:
    reportNoHeaderIn(name, output.request.json, output.console);
    return false;
  case pfh::StepKind::Header:
  case pfh::StepKind::CutShort:
    break;
  }
  if (!step.header().passes()) {
    reportDamaged(name, step.header(), fileJson(name), output);
    return false;
  }
  printLine(shortLineOf(step.header()), fileJson(name), output);
  return true;
}

void printHightime(const char* name, std::uint32_t hightime, const ListingOutput& output) {
  if (output.request.json) {
    Json object = fileJson(name);
    object["hightime"] = hightime == 0 ? Json() : timeJson(hightime);
    printJsonLine(output.console.out, object);
  } else if (hightime != 0) {
    std::fprintf(output.console.out, "Hightime: %lx (%.24s)\n",
                 static_cast<unsigned long>(hightime), timeText(hightime, output.clock()).data());
  }
}

} // namespace

int listCommand(const Request& request, Console console) {
  ListingOutput output(request, console);
  printHeading(output);
  int failures = 0;
  for (const std::string& name : request.operands) {
    if (!listFile(name.c_str(), output)) {
      failures = std::min(failures + 1, STATUS_MOST_FAILURES);
    }
    // A line per file goes out at once, ahead of the next file's messages.
    std::fflush(console.out);
  }
  return failures;
}

int dirCommand(const Request& request, Console console) {
  ListingOutput output(request, console);
  const char* name = request.operands[0].c_str();
  InputFile input = openInput(name);
  if (!input) {
    reportUnreadable(name, errno, request.json, console);
    return STATUS_CANNOT_OPEN_INPUT;
  }
  printHeading(output);
  pfh::Reader reader(input);
  std::uint32_t hightime = 0; // the latest Upload-time of the headers listed
  bool damaged = false;
  for (;;) {
    std::uint64_t offset = reader.position();
    pfh::Step step = reader.next();
    Json object = fileJson(name);
    object["offset"] = offset;
    switch (step.kind()) {
    case pfh::StepKind::EndOfFile:
      printHightime(name, hightime, output);
      return damaged ? STATUS_BAD_HEADER : STATUS_OK;
    case pfh::StepKind::StrayBytes:
      std::fflush(console.out);
      reportNoHeaderIn(name, request.json, console);
      return STATUS_BAD_HEADER;
    case pfh::StepKind::ReadError:
      std::fflush(console.out);
      reportUnreadable(name, step.error(), request.json, console);
      return STATUS_READ_FAILED;
    case pfh::StepKind::Header:
    case pfh::StepKind::CutShort:
      break;
    }
    if (!step.header().passes()) {
      reportDamaged(name, step.header(), object, output);
      damaged = true;
      continue;
    }
    ShortLine line = shortLineOf(step.header());
    hightime = std::max(hightime, line.latestUpload);
    printLine(line, object, output);
  }
}
