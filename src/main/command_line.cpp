/*
 * Turns the argument list into one mode and its switches, then calls that mode and returns its
 * status. runCommandLine consumes the leading option arguments: isOptionArgument decides where
 * they end, and applyOptionLetter records each letter in one Options. What remains is taken as
 * file names, whose count suitsMode must accept before a mode runs, since the calls at the end
 * index names without checking again. A rejected letter or a wrong count ends in the usage text.
 */
#include "main/command_line.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "cleaning/clean_directory.h"
#include "creation/add_header.h"
#include "files/exit_status.h"
#include "files/memory_reserve.h"
#include "files/messages.h"
#include "listing/listing.h"
#include "report/report_file.h"

#ifndef VEK_VERSION
#define VEK_VERSION "unknown"
#endif

namespace {

enum class Mode { Report, ListDirectory, ListFiles, CleanDirectory, AddHeader };

struct Options {
  // The last mode letter wins, so -td leaves ListDirectory, while the switches below add up.
  Mode mode = Mode::Report;
  bool suppress = false;   // -s
  bool headerOnly = false; // -h
  bool strip = false;      // -7
};

// Applies one option letter; false for a character the table does not hold.
bool applyOptionLetter(char letter, Options& options) {
  // Either case is accepted. The cast keeps a negative char from reaching tolower, where it would
  // be undefined.
  switch (std::tolower(static_cast<unsigned char>(letter))) {
  case '7':
    options.strip = true;
    return true;
  case 'a':
    options.mode = Mode::AddHeader;
    return true;
  case 'c':
    options.mode = Mode::CleanDirectory;
    return true;
  case 'd':
    options.mode = Mode::ListDirectory;
    return true;
  case 'h':
    options.headerOnly = true;
    return true;
  case 's':
    options.suppress = true;
    return true;
  case 't':
    options.mode = Mode::ListFiles;
    return true;
  default:
    return false;
  }
}

// '-' always opens options. '/' does only when every letter after it is an option letter, so
// that an absolute path such as /home/op/file.pfh is taken as a file name.
bool isOptionArgument(const char* argument) {
  // A lone - counts too: it has no letters, so it is consumed and changes nothing.
  if (argument[0] == '-') {
    return true;
  }
  if (argument[0] != '/') {
    return false;
  }
  // The letters are tried on a throwaway: in /tmp the t sets ListFiles before the m shows a path,
  // and the caller's options must not change.
  Options scratch;
  for (const char* letter = argument + 1; *letter != '\0'; ++letter) {
    if (!applyOptionLetter(*letter, scratch)) {
      return false;
    }
  }
  return true;
}

bool suitsMode(Mode mode, std::size_t remaining) {
  switch (mode) {
  case Mode::Report:
    return remaining == 1 || remaining == 2;
  case Mode::ListFiles:
    return remaining >= 1;
  case Mode::AddHeader:
    return remaining == 2;
  case Mode::ListDirectory:
  case Mode::CleanDirectory:
    return remaining == 1;
  }
  return false;
}

int printUsage() {
  static constexpr const char* USAGE_LINES[] = {
      "Usage: vek [-s] [-h] [-7] <inputfile> [<outputfile>]\n",
      "       interprets Pacsat File Header on file\n",
      "       when <outputfile> specified, body is copied to it\n",
      "       -s option suppresses certain header items\n",
      "       -h option prints only the header, not the body\n",
      "       -7 option strips high bit when copying the body\n\n",
      "or:    vek -t <inputfile>...\n",
      "       prints VEK items in <inputfile>s in short format\n\n",
      "or:    vek -d <dirfile>\n",
      "       prints VEK items in <dirfile> in short format\n\n",
      "or:    vek -c <dirfile>\n",
      "       cleans <dirfile> (removes duplicate entries & sorts)\n\n",
      "or:    vek -a <inputfile> <outputfile>\n",
      "       adds VEK to file (prompts for header values)\n\n",
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): the version is part of the banner
      "VEK utility program " VEK_VERSION "\n",
  };
  for (const char* line : USAGE_LINES) {
    std::fputs(line, stderr);
  }
  return STATUS_USAGE;
}

} // namespace

int runCommandLine(std::span<char* const> arguments) {
  Options options;
  std::size_t first = 0;
  // The first argument that is no option ends the loop, so whatever follows it is a name, even
  // with a leading dash.
  while (first < arguments.size() && isOptionArgument(arguments[first])) {
    const char* argument = arguments[first];
    bool rejected = false;
    for (const char* letter = argument + 1; *letter != '\0'; ++letter) {
      // The call stands before ||, so letters after a bad one are still applied, and a later good
      // letter cannot clear rejected.
      rejected = !applyOptionLetter(*letter, options) || rejected;
    }
    if (rejected) {
      return printUsage();
    }
    ++first;
  }
  // With nothing left this is empty, which suitsMode refuses in every mode.
  std::span<char* const> names = arguments.subspan(first);
  if (!suitsMode(options.mode, names.size())) {
    return printUsage();
  }
  // A run that cannot take even the little memory that telling of a lack of it needs says so at
  // once, in its mode's words.
  if (!keepMemoryReserve()) {
    if (options.mode == Mode::CleanDirectory) {
      reportOutOfMemory(stderr);
    } else {
      reportRunOutOfMemory(stderr);
    }
    return STATUS_OUT_OF_MEMORY;
  }
  switch (options.mode) {
  case Mode::Report:
    // One or two names got past suitsMode; null stands for the absent second.
    return reportFile(names[0], names.size() == 2 ? names[1] : nullptr, options.suppress,
                      options.headerOnly, options.strip);
  case Mode::ListDirectory:
    return listDirectory(names[0]);
  case Mode::ListFiles:
    return listFiles(names);
  case Mode::CleanDirectory:
    return cleanDirectory(names[0]);
  case Mode::AddHeader:
    return addHeader(names[0], names[1]);
  }
  return STATUS_USAGE;
}
