/*
 * Turns pfh's arguments into a Request, or into an exit status once help, a version or a refusal
 * has been printed. The first argument picks a row of FORMS, and that row decides which options
 * getopt_long is told about, so an option of another subcommand is refused as unknown. The options
 * fill the request from left to right, and the operands left over are counted against the row.
 * getopt's global variables carry the state between the loop and the functions that word a
 * refusal, so those must run before getopt_long is called again.
 */
#include "command_line.h"

#include <array>
#include <cstdint>
#include <getopt.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/exit_status.h"
#include "help_text.h"
#include "pfh/values.h"

namespace {

// The codes are the val fields of the long options. CODE_FIRST_ITEM has to stay last, because the
// codes after it are computed: it is 270 here, so --title, at index 19 of ITEM_OPTIONS, gets 289.
enum OptionCode : int {
  CODE_HELP = 256, // above every character, so that no code is taken for a short option
  CODE_JSON,
  CODE_UTC,
  CODE_VERBOSE,
  CODE_QUIET,
  CODE_DROP_DAMAGED,
  CODE_ENTRY,
  CODE_FILE_NUMBER,
  CODE_FROM_JSON,
  CODE_DIRECTORY_ENTRY,
  CODE_SET,
  CODE_UNSET,
  CODE_ITEM,
  CODE_HEX,
  CODE_FIRST_ITEM, // create's item options follow, one code each
};

// create's options for the items a person gives, in the catalogue's order; each stands for the
// item of that name.
struct ItemOption {
  const char* option;
  const char* item;
};
// An option's index here is its code less CODE_FIRST_ITEM, both when the options are listed and
// when one is read, so rows can be moved or added as long as the array's size follows.
constexpr std::array<ItemOption, 24> ITEM_OPTIONS = {{
    {"file-number", "File-number"},
    {"file-name", "File-name"},
    {"file-ext", "File-ext"},
    {"create-time", "Create-time"},
    {"last-modified-time", "Last-modified-time"},
    {"seu-flag", "SEU-flag"},
    {"file-type", "File-type"},
    {"source", "Source"},
    {"ax25-uploader", "AX25-Uploader"},
    {"upload-time", "Upload-time"},
    {"download-count", "Download-count"},
    {"destination", "Destination"},
    {"ax25-downloader", "AX25-Downloader"},
    {"download-time", "Download-time"},
    {"expire-time", "Expire-time"},
    {"priority", "Priority"},
    {"compression", "Compression-type"},
    {"bbs-type", "BBS-Message-Type"},
    {"bulletin-id", "Bulletin-ID"},
    {"title", "Title"},
    {"keywords", "Keywords"},
    {"file-description", "File-Description"},
    {"compression-description", "Compression-Description"},
    {"user-filename", "User-Filename"},
}};

// What each subcommand accepts.
struct Form {
  Subcommand subcommand;
  bool json = false;
  bool utc = false;
  bool verbose = false;
  bool quiet = false;
  bool items = false;                    // create's item options
  bool edits = false;                    // --set and --unset
  // The missing-operand message takes its name from here by the number of operands given, so at
  // least the first fewest names must be set.
  std::array<const char*, 2> operands{}; // their names; a second null: the first repeats
  std::size_t most = 0;                  // names at most; 0: any number
  std::size_t fewest = 1;                // names at least
  bool drops = false;                    // --drop-damaged
};

// The rows are filled by position, so a new field of Form belongs at its end, with a default. No
// row sets both items and edits, which share the names --hex and --file-number; a row with both
// would list them twice.
constexpr std::array<Form, 8> FORMS = {{
    {Subcommand::Show, true, true, false, false, false, false, {"FILE", nullptr}, 0},
    {Subcommand::List, true, true, false, false, false, false, {"FILE", nullptr}, 0},
    {Subcommand::Dir, true, true, false, false, false, false, {"DIRFILE", nullptr}, 0},
    {Subcommand::Check, true, false, true, true, false, false, {"FILE", nullptr}, 0},
    {Subcommand::Create, false, false, false, false, true, false, {"INPUT", "OUTPUT"}, 2, 2},
    {Subcommand::Edit, false, false, false, false, false, true, {"FILE", nullptr}, 0},
    {Subcommand::Extract, false, false, false, false, false, false, {"FILE", "OUTPUT"}, 2},
    {Subcommand::Clean, true, false, false, false, false, false, {"DIRFILE", nullptr}, 1, 1, true},
}};

// The short forms of the common options: -j, -u, -v and -q.
std::string shortOptionsOf(const Form& form) {
  std::string letters = ":"; // a missing value is told apart from an unknown option
  letters += form.json ? "j" : "";
  letters += form.utc ? "u" : "";
  letters += form.verbose ? "v" : "";
  letters += form.quiet ? "q" : "";
  return letters;
}

// The name pointers refer to string literals and to ITEM_OPTIONS, so they outlast the vector. The
// null flag makes getopt_long return the code itself.
std::vector<option> longOptionsOf(const Form& form) {
  std::vector<option> options = {{"help", no_argument, nullptr, CODE_HELP}};
  if (form.json) {
    options.push_back({"json", no_argument, nullptr, CODE_JSON});
  }
  if (form.utc) {
    options.push_back({"utc", no_argument, nullptr, CODE_UTC});
  }
  if (form.verbose) {
    options.push_back({"verbose", no_argument, nullptr, CODE_VERBOSE});
  }
  if (form.quiet) {
    options.push_back({"quiet", no_argument, nullptr, CODE_QUIET});
  }
  if (form.drops) {
    options.push_back({"drop-damaged", no_argument, nullptr, CODE_DROP_DAMAGED});
  }
  if (form.items) {
    options.push_back({"from-json", required_argument, nullptr, CODE_FROM_JSON});
    options.push_back({"directory-entry", no_argument, nullptr, CODE_DIRECTORY_ENTRY});
    for (std::size_t index = 0; index < ITEM_OPTIONS.size(); ++index) {
      options.push_back({ITEM_OPTIONS[index].option, required_argument, nullptr,
                         CODE_FIRST_ITEM + static_cast<int>(index)});
    }
    options.push_back({"item", required_argument, nullptr, CODE_ITEM});
    options.push_back({"hex", required_argument, nullptr, CODE_HEX});
  }
  if (form.edits) {
    options.push_back({"set", required_argument, nullptr, CODE_SET});
    options.push_back({"unset", required_argument, nullptr, CODE_UNSET});
    options.push_back({"hex", required_argument, nullptr, CODE_HEX});
    options.push_back({"entry", required_argument, nullptr, CODE_ENTRY});
    options.push_back({"file-number", required_argument, nullptr, CODE_FILE_NUMBER});
  }
  // getopt_long finds the end of the list by this entry of zeros.
  options.push_back({nullptr, 0, nullptr, 0});
  return options;
}

// Gives no request, which tells the caller to exit with the status.
CommandLine refuse(std::FILE* err, const Form& form, const std::string& message) {
  std::fprintf(err, "pfh %s: %s\n", subcommandName(form.subcommand), message.c_str());
  printSubcommandUsage(err, form.subcommand);
  return {std::nullopt, STATUS_USAGE};
}

// The option getopt_long stopped at, as the user wrote it.
std::string refusedOption(const std::vector<option>& options, char* const* argv) {
  for (const option& known : options) {
    // The closing entry has a null name and must be skipped before it is used.
    if (known.name != nullptr && known.val == optopt) {
      return std::string("--") + known.name;
    }
  }
  if (optopt != 0) {
    return std::string("-") + static_cast<char>(optopt);
  }
  std::string_view written = argv[optind - 1];
  return std::string(written.substr(0, written.find('=')));
}

// A long option that is the start of several names is ambiguous, not unknown.
std::string unknownOption(const std::vector<option>& options, const std::string& written) {
  std::size_t matches = 0;
  for (const option& known : options) {
    if (known.name != nullptr && written.size() > 2 &&
        std::string_view(known.name).starts_with(std::string_view(written).substr(2))) {
      ++matches;
    }
  }
  return std::string(matches > 1 ? "ambiguous" : "unknown") + " option '" + written + "'";
}

const char* settingOption(int code) {
  switch (code) {
  case CODE_SET:
    return "--set";
  case CODE_UNSET:
    return "--unset";
  case CODE_ITEM:
    return "--item";
  // Reached with CODE_HEX; another code passed here would be named --hex too.
  default:
    return "--hex";
  }
}

// NAME=VALUE of --set, --item and --hex, or NAME of --unset.
bool addEdit(Request& request, int code, std::string_view argument) {
  if (code == CODE_UNSET) {
    if (argument.empty()) {
      return false;
    }
    request.settings.push_back(
        {"--unset " + std::string(argument), std::string(argument), "", true});
    return true;
  }
  // Splits at the first '=', so "Title=a=b" sets Title to "a=b" and "Title=" gives it an empty
  // value; "=a" is refused for want of a name.
  std::size_t equals = argument.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    return false;
  }
  std::string name(argument.substr(0, equals));
  request.settings.push_back({std::string(settingOption(code)) + " " + name, name,
                              std::string(argument.substr(equals + 1)), false, code == CODE_HEX});
  return true;
}

// --entry N (from 1) or --file-number X, one of them once; a refusal, or "" when taken.
std::string addEntryChoice(Request& request, int code, std::string_view argument) {
  // Comes before the parsing, so a second choice is refused even if it repeats the first.
  if (request.entry || request.fileNumber) {
    return "--entry and --file-number choose one header, given once";
  }
  if (code == CODE_ENTRY) {
    std::optional<std::uint64_t> entry = pfh::parseNumber(argument, UINT64_MAX);
    // Entries count from 1, so 0 is refused here, while 0 is accepted as a file number below.
    if (!entry || *entry == 0) {
      return "--entry: a number from 1, not '" + std::string(argument) + "'";
    }
    request.entry = entry;
    return "";
  }
  // The upper limit makes the cast to 32 bits below exact.
  std::optional<std::uint64_t> number = pfh::parseNumber(argument, UINT32_MAX);
  if (!number) {
    return "--file-number: a number from 0 to 4294967295, not '" + std::string(argument) + "'";
  }
  request.fileNumber = static_cast<std::uint32_t>(*number);
  return "";
}

// Expects the subcommand's name as the first argument, in the place of a program name, which
// getopt_long skips. The first option that is refused, or --help, ends the reading at once, so in
// "--bad --help" the refusal comes first.
CommandLine readSubcommand(const Form& form, std::span<char*> arguments, std::FILE* out,
                           std::FILE* err) {
  Request request;
  request.subcommand = form.subcommand;
  std::vector<option> options = longOptionsOf(form);
  auto count = static_cast<int>(arguments.size());
  char** argv = arguments.data();
  optind = 0; // starts getopt afresh, as glibc defines it
  opterr = 0; // the messages are pfh's own
  std::string letters = shortOptionsOf(form);
  for (int code;
       (code = getopt_long(count, argv, letters.c_str(), options.data(), nullptr)) != -1;) {
    switch (code) {
    case CODE_HELP:
      printSubcommandHelp(out, form.subcommand);
      return {std::nullopt, STATUS_OK};
    case 'j':
    case CODE_JSON:
      request.json = true;
      break;
    case 'u':
    case CODE_UTC:
      request.utc = true;
      break;
    case 'v':
    case CODE_VERBOSE:
      request.verbose = true;
      break;
    case 'q':
    case CODE_QUIET:
      request.quiet = true;
      break;
    case CODE_FROM_JSON:
      // A repeated --from-json replaces the earlier one, whereas the settings pile up in the order
      // given.
      request.fromJson = optarg;
      break;
    case CODE_DIRECTORY_ENTRY:
      request.directoryEntry = true;
      break;
    case CODE_DROP_DAMAGED:
      request.dropDamaged = true;
      break;
    case CODE_ENTRY:
    case CODE_FILE_NUMBER:
      if (std::string refusal = addEntryChoice(request, code, optarg); !refusal.empty()) {
        return refuse(err, form, refusal);
      }
      break;
    case CODE_SET:
    case CODE_UNSET:
    case CODE_ITEM:
    case CODE_HEX:
      if (!addEdit(request, code, optarg)) {
        return refuse(err, form,
                      std::string(settingOption(code)) +
                          (code == CODE_UNSET ? " takes NAME" : " takes NAME=VALUE") + ", not '" +
                          optarg + "'");
      }
      break;
    // The leading colon in the short options makes getopt_long return this, and not '?', for a
    // missing value.
    case ':':
      return refuse(err, form, "option '" + refusedOption(options, argv) + "' needs a value");
    case '?':
      // For a known long option given a value it does not take, such as --json=1, optopt holds its
      // code, 256 or more. An unknown option leaves a character or 0 there.
      if (optopt >= CODE_HELP) {
        return refuse(err, form, "option '" + refusedOption(options, argv) + "' takes no value");
      }
      return refuse(err, form, unknownOption(options, refusedOption(options, argv)));
    default: {
      // Code 289 gives index 19, and so the item Title. The codes below CODE_FIRST_ITEM must have
      // cases of their own above: one that fell through to here would index outside the table.
      const ItemOption& item = ITEM_OPTIONS[static_cast<std::size_t>(code - CODE_FIRST_ITEM)];
      request.settings.push_back({std::string("--") + item.option, item.item, optarg});
    }
    }
  }
  // getopt_long by default moves the operands behind the options, so they start at optind even
  // when options were written after them.
  request.operands.assign(argv + optind, argv + count);
  std::size_t given = request.operands.size();
  if (given < form.fewest) {
    // With one operand given to create, index 1 names OUTPUT as the missing one.
    return refuse(err, form, std::string("missing ") + form.operands[given]);
  }
  // A most of 0 sets no limit. Otherwise index most is the first operand too many: the third for
  // extract.
  if (form.most != 0 && given > form.most) {
    return refuse(err, form, "unexpected argument '" + request.operands[form.most] + "'");
  }
  return {std::move(request), STATUS_OK};
}

} // namespace

// --help and --version count here only as the first argument and in full; after a subcommand,
// readSubcommand deals with the options.
CommandLine readCommandLine(std::span<char*> arguments, std::FILE* out, std::FILE* err) {
  if (arguments.size() < 2) {
    printProgramUsage(err);
    return {std::nullopt, STATUS_USAGE};
  }
  std::string_view first = arguments[1];
  if (first == "--help") {
    printProgramHelp(out);
    return {std::nullopt, STATUS_OK};
  }
  if (first == "--version") {
    printVersion(out);
    return {std::nullopt, STATUS_OK};
  }
  for (const Form& form : FORMS) {
    if (first == subcommandName(form.subcommand)) {
      // Drops the program name, so that the subcommand's name takes its place at the front.
      return readSubcommand(form, arguments.subspan(1), out, err);
    }
  }
  std::fprintf(err, "pfh: unknown %s '%s'\n", first.starts_with('-') ? "option" : "subcommand",
               arguments[1]);
  printProgramUsage(err);
  return {std::nullopt, STATUS_USAGE};
}
