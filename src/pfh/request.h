#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the command line asks pfh to do, read and checked for its form but not yet for the
// values of items, which need the catalogue.

enum class Subcommand { Show, List, Dir, Check, Create, Edit, Extract, Clean };

// One value for an item, from an option of create or from --set of edit, or the removal of an
// item by --unset: the option as the user wrote it, for messages, and the text to parse by the
// item's type.
struct ItemSetting {
  std::string option;   // "--title", "--set Title" or "--unset Title"
  std::string item;     // a catalogue name or an item number, as given
  std::string text;     // the value; empty for a removal
  bool removes = false; // --unset
  bool hex = false;     // --hex: the text is the value's bytes in hexadecimal
};

struct Request {
  Subcommand subcommand = Subcommand::Show;
  bool json = false;        // --json, -j: one JSON object a line on standard output
  bool utc = false;         // --utc, -u: times in UTC instead of local time
  bool verbose = false;     // --verbose: check says what passed as well
  bool quiet = false;       // --quiet: check tells by its status alone
  bool dropDamaged = false; // --drop-damaged: clean keeps the sound headers only
  // edit --entry N or --file-number X: the header of a directory file to edit, by its place
  // (from 1) or by its File-number.
  std::optional<std::uint64_t> entry;
  std::optional<std::uint32_t> fileNumber;
  std::string fromJson; // create --from-json: the file of pfh show --json to make the header of
  // create --directory-entry: the header of --from-json is a directory file's entry, its
  // File-size, Body-offset and Body-checksum kept as they stand.
  bool directoryEntry = false;
  std::vector<ItemSetting> settings; // create's item options, edit's --set and --unset, in order
  std::vector<std::string> operands; // the file names
};
