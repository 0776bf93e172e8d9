/*
 * Holds the wording of the program's help and usage in one table and prints parts of it. TEXTS has
 * one row for each subcommand, and textOf() finds a row by the enumerator's numeric value, so the
 * rows and the enumerators must stay in step. The printers for the whole program walk the table
 * and show the synopses alone, while those for one subcommand look up its row. Each printer writes
 * to the stream it is given and returns nothing, so the choice of stream and the exit status stay
 * with the caller.
 */
#include "help_text.h"

#include <array>

#ifndef VEK_VERSION
// Stands in when the build defines no VEK_VERSION; printVersion() then prints "pfh unknown". A
// build that does define it must give a string literal, quotes included, because the literal is
// joined to its neighbours at compile time.
#define VEK_VERSION "unknown"
#endif

namespace {

// One row of TEXTS. The pointers lead to string literals, which last as long as the program, so
// nothing here is owned or freed. A new subcommand needs a row at its enumerator's place and a
// larger array size: a row too many does not compile, but a row too few leaves null pointers at
// the end, which the printers would hand to %s.
struct SubcommandText {
  const char* name;
  // Starts with the subcommand's name, since the printers put only "pfh " before it, and has no
  // newline at its end, since they add one. An option added or dropped here needs the same change
  // in help.
  const char* synopsis; // after "pfh "
  // Ends with its own newline, because printSubcommandHelp() adds none. The literals of a row are
  // joined into one string, so each line of text must carry its \n, and a lone \n makes an empty
  // line.
  const char* help;     // what it does and its options, after the synopsis line
};

// In the order of Subcommand.
constexpr std::array<SubcommandText, 8> TEXTS = {{
    {"show", "show [--json] [--utc] FILE...",
     "Prints every item of each FILE's header by name with its value, the header and\n"
     "body checksums as expected and as computed, the header's length and the body's.\n"
     "A FILE of - is standard input.\n"
     "\n"
     "  -j, --json    one JSON object per file\n"
     "  -u, --utc     times in UTC instead of local time\n"
     "      --help    this text\n"},
    {"list", "list [--json] [--utc] FILE...",
     "Prints one line for the header at the start of each FILE, as vek -t does.\n"
     "A file that cannot be read or has no header is reported on standard error, a\n"
     "header that fails its checksum is warned of; either gives its exit status. A\n"
     "FILE of - is standard input.\n"
     "\n"
     "  -j, --json    one JSON object per file\n"
     "  -u, --utc     times in UTC instead of local time\n"
     "      --help    this text\n"},
    {"dir", "dir [--json] [--utc] DIRFILE...",
     "Prints one line for each header of each directory file DIRFILE, as vek -d does,\n"
     "and the latest Upload-time of the headers listed. A header that fails its\n"
     "checksum is warned of on standard error, gets no line and gives status 3. A\n"
     "DIRFILE of - is standard input.\n"
     "\n"
     "  -j, --json    one JSON object per header, then one for the Hightime\n"
     "  -u, --utc     times in UTC instead of local time\n"
     "      --help    this text\n"},
    {"check", "check [--json] [--verbose|--quiet] FILE...",
     "Checks that each FILE begins with a whole header whose checksum passes, that\n"
     "Body-offset is the header's length, File-size the file's length, and that the\n"
     "body checksum passes. Prints one line per problem. Exit status 0 when every\n"
     "file passes, 2 when a file cannot be read, 3 when a check fails. A FILE of -\n"
     "is standard input.\n"
     "\n"
     "  -j, --json     one JSON object per file\n"
     "  -v, --verbose  also the checks that passed\n"
     "  -q, --quiet    no line: the exit status alone\n"
     "      --help     this text\n"},
    {"create", "create [OPTION]... INPUT OUTPUT",
     "Writes OUTPUT: a new header made from the options, then every byte of INPUT.\n"
     "An INPUT of - is standard input, an OUTPUT of - standard output.\n"
     "Create-time, File-size, Body-offset and both checksums are filled in, and no\n"
     "option may give the last four; an item not given is written as vek -a writes\n"
     "an empty answer. Numbers are decimal, or hexadecimal after 0x.\n"
     "\n"
     "  --from-json=FILE            the header's items from FILE (-: standard input),\n"
     "                              an object of pfh show --json, in place of the\n"
     "                              items above; the options then change them\n"
     "  --directory-entry           with --from-json: the header is a directory file's\n"
     "                              entry, its File-size, Body-offset and Body-checksum\n"
     "                              kept as given, only Header-checksum computed\n"
     "  --file-number=N             File-number, 0 to 4294967295\n"
     "  --file-name=TEXT            File-name, up to 8 bytes\n"
     "  --file-ext=TEXT             File-ext, up to 3 bytes\n"
     "  --create-time=TIME          Create-time (default: now)\n"
     "  --last-modified-time=TIME   Last-modified-time\n"
     "  --seu-flag=N                SEU-flag, 0 to 255\n"
     "  --file-type=N               File-type, 0 to 255\n"
     "  --source=TEXT               Source, up to 255 bytes\n"
     "  --ax25-uploader=TEXT        AX25-Uploader, up to 6 bytes\n"
     "  --upload-time=TIME          Upload-time\n"
     "  --download-count=N          Download-count\n"
     "  --destination=TEXT          Destination, up to 255 bytes\n"
     "  --ax25-downloader=TEXT      AX25-Downloader, up to 6 bytes\n"
     "  --download-time=TIME        Download-time\n"
     "  --expire-time=TIME          Expire-time\n"
     "  --priority=N                Priority, 0 to 255\n"
     "  --compression=KIND          Compression-type: none, pkarc, pkzip or 0 to 255\n"
     "  --bbs-type=TEXT             BBS-Message-Type, 1 byte\n"
     "  --bulletin-id=TEXT          Bulletin-ID, up to 255 bytes\n"
     "  --title=TEXT                Title, up to 255 bytes\n"
     "  --keywords=TEXT             Keywords, up to 255 bytes\n"
     "  --file-description=TEXT     File-Description, up to 255 bytes\n"
     "  --compression-description=TEXT\n"
     "                              Compression-Description, up to 255 bytes\n"
     "  --user-filename=TEXT        User-Filename, up to 255 bytes (default: the base\n"
     "                              name of INPUT)\n"
     "  --item NAME=VALUE           any other item, by catalogue name or number\n"
     "  --hex NAME=HEX              the item NAME's bytes in hexadecimal\n"
     "  --help                      this text\n"
     "\n"
     "A TIME is seconds since 1970, UTC text such as 2026-12-20T18:00:00Z, now, or\n"
     "a span from now such as +7d (s, m, h, d or w).\n"},
    {"edit", "edit [--set NAME=VALUE]... [--unset NAME]... [--entry N] FILE...",
     "Changes items of each FILE's header and replaces FILE safely. Header-checksum,\n"
     "Body-offset and File-size are computed again; the body is kept byte for byte.\n"
     "\n"
     "  --set NAME=VALUE  gives the item NAME (a catalogue name such as Title, or an\n"
     "                    item number) the VALUE; added when the header has none\n"
     "  --unset NAME      removes the item NAME\n"
     "  --hex NAME=HEX    gives the item NAME the bytes HEX, two digits for each\n"
     "  --entry N         edits the Nth header (from 1) of a directory file instead,\n"
     "                    keeping its File-size, Body-offset and Body-checksum and\n"
     "                    every other byte of the file\n"
     "  --file-number X   edits the one header of a directory file numbered X instead\n"
     "  --help            this text\n"
     "\n"
     "A VALUE is read by the item's type: a number within the item's width (decimal,\n"
     "or hexadecimal after 0x); a time as seconds since 1970, as UTC text such as\n"
     "2026-12-20T18:00:00Z, as now or as a span from now such as +7d (s, m, h, d or\n"
     "w); Compression-type as none, pkarc, pkzip or a number; a text up to the\n"
     "item's length; an item outside the catalogue as hexadecimal bytes.\n"},
    {"extract", "extract FILE [OUTPUT]",
     "Writes the body of FILE, the bytes after its header, to OUTPUT byte for byte, or\n"
     "to standard output without OUTPUT or with -, and checks it against Body-checksum.\n"
     "A header that is cut short or fails its checksum gives no body. A body that\n"
     "fails its checksum, or a header without Body-checksum, gives status 3, and a\n"
     "regular OUTPUT is then not replaced. A FILE of - is standard input. A body is\n"
     "not written to a terminal.\n"
     "\n"
     "  --help    this text\n"},
    {"clean", "clean [--json] [--drop-damaged] DIRFILE",
     "Rewrites the directory file DIRFILE as vek -c does: one header per file number,\n"
     "the last one in the file for each, sorted by number, without those numbered 0.\n"
     "A damaged header (cut short or failing its checksum), or bytes that start no\n"
     "header, are named with their offset and the file is left as it was, status 3.\n"
     "\n"
     "  -j, --json          one JSON object per damaged header\n"
     "      --drop-damaged  leave the damaged headers out and clean the rest\n"
     "      --help          this text\n"},
}};

// The value is used as an index without a range check, so it must lie between 0 and 7: 0 gives the
// row of show, 7 that of clean. An enumerator put in the middle without its row would shift the
// later subcommands to a neighbour's text, and the compiler would not notice.
const SubcommandText& textOf(Subcommand subcommand) {
  return TEXTS[static_cast<std::size_t>(subcommand)];
}

} // namespace

// The pointer is the table's own string: it may be kept for the whole run and must not be freed.
const char* subcommandName(Subcommand subcommand) {
  return textOf(subcommand).name;
}

// The list of subcommands comes from TEXTS, so a new row appears in it without a change here. The
// sentence above the list is written by hand and has to be edited when the program learns to do
// something else.
void printProgramHelp(std::FILE* out) {
  std::fputs("Usage: pfh SUBCOMMAND [OPTION]... FILE...\n"
             "Shows, checks, lists, creates, edits and cleans PACSAT File Headers, and extracts\n"
             "bodies.\n"
             "\n"
             "Subcommands:\n",
             out);
  for (const SubcommandText& text : TEXTS) {
    // Prints lines such as "  pfh extract FILE [OUTPUT]". The synopsis is an argument and not the
    // format, so a percent sign in it would print as it stands.
    std::fprintf(out, "  pfh %s\n", text.synopsis);
  }
  // The newline at the start sets the closing lines apart from the list, whose last line has
  // already ended.
  std::fputs("\n"
             "'pfh SUBCOMMAND --help' describes each one.\n"
             "  --help     this text\n"
             "  --version  the version\n",
             out);
}

// Puts the synopsis on the usage line and the long text right below it. The format has no newline
// after the second %s because each help text brings its own.
void printSubcommandHelp(std::FILE* out, Subcommand subcommand) {
  std::fprintf(out, "Usage: pfh %s\n%s", textOf(subcommand).synopsis, textOf(subcommand).help);
}

void printVersion(std::FILE* out) {
  // The three literals become one at compile time, and fputs() prints the result without looking
  // for format characters in the version.
  std::fputs("pfh " VEK_VERSION "\n", out);
}

// The brief counterpart of printProgramHelp(): the synopses without the sentence on what the
// program does, then a pointer to the full help.
void printProgramUsage(std::FILE* err) {
  // Only the first line is led by "Usage:". The later ones get six spaces, the same width, so that
  // "pfh" stands in one column on every line.
  const char* lead = "Usage:";
  for (const SubcommandText& text : TEXTS) {
    std::fprintf(err, "%s pfh %s\n", lead, text.synopsis);
    lead = "      ";
  }
  std::fputs("Try 'pfh --help' for more information.\n", err);
}

// Leaves the long help out and names the command that prints it. For extract the lines are "Usage:
// pfh extract FILE [OUTPUT]" and "Try 'pfh extract --help' for more information."
void printSubcommandUsage(std::FILE* err, Subcommand subcommand) {
  // The order of the arguments matters: the synopsis with its options fills the usage line, while
  // the bare name fills the command to try.
  std::fprintf(err, "Usage: pfh %s\nTry 'pfh %s --help' for more information.\n",
               textOf(subcommand).synopsis, textOf(subcommand).name);
}
