/*
 * Checks how pfh reads its command line: which lines it refuses and with what message, where help
 * and version text goes, and how options and file names may be mixed. Refusals are compared in
 * full on standard error, with the usage text built here from each subcommand's synopsis. The last
 * test needs real files, since it shows by the output that each name was taken as a file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pfh_tool/run_pfh.h"

namespace {

// This is expected where no subcommand was recognised; once one is known, its own shorter usage is
// expected instead.
const std::string PROGRAM_USAGE =
    "Usage: pfh show [--json] [--utc] FILE...\n"
    "       pfh list [--json] [--utc] FILE...\n"
    "       pfh dir [--json] [--utc] DIRFILE...\n"
    "       pfh check [--json] [--verbose|--quiet] FILE...\n"
    "       pfh create [OPTION]... INPUT OUTPUT\n"
    "       pfh edit [--set NAME=VALUE]... [--unset NAME]... [--entry N] FILE...\n"
    "       pfh extract FILE [OUTPUT]\n"
    "       pfh clean [--json] [--drop-damaged] DIRFILE\n"
    "Try 'pfh --help' for more information.\n";

// The name is the synopsis up to its first space, so "extract FILE [OUTPUT]" leads to "Try 'pfh
// extract --help'".
std::string subcommandUsage(const std::string& synopsis) {
  std::string name = synopsis.substr(0, synopsis.find(' '));
  return "Usage: pfh " + synopsis + "\nTry 'pfh " + name + " --help' for more information.\n";
}

// The message is empty for a line without arguments, which is answered with the usage alone.
struct RefusedLine {
  std::vector<std::string> arguments;
  std::string message; // the first line on standard error
  std::string usage;   // what follows it
};

TEST(PfhCommandLine, RefusesAMalformedLineWithAShortUsageAndStatusOne) {
  const std::string show = subcommandUsage("show [--json] [--utc] FILE...");
  const std::string dir = subcommandUsage("dir [--json] [--utc] DIRFILE...");
  const std::string create = subcommandUsage("create [OPTION]... INPUT OUTPUT");
  const std::string edit =
      subcommandUsage("edit [--set NAME=VALUE]... [--unset NAME]... [--entry N] FILE...");
  // '--co' is refused as ambiguous and not as unknown, and '--set =x' fails because the name
  // before the equals sign is empty. A subcommand's options are its own: --title is accepted by
  // create but unknown to edit.
  const std::vector<RefusedLine> cases = {
      {{}, "", PROGRAM_USAGE},
      {{"bogus"}, "pfh: unknown subcommand 'bogus'\n", PROGRAM_USAGE},
      {{"--bogus"}, "pfh: unknown option '--bogus'\n", PROGRAM_USAGE},
      {{"show"}, "pfh show: missing FILE\n", show},
      {{"show", "--verbose", "f"}, "pfh show: unknown option '--verbose'\n", show},
      {{"show", "-q", "f"}, "pfh show: unknown option '-q'\n", show},
      {{"show", "--json=yes", "f"}, "pfh show: option '--json' takes no value\n", show},
      {{"dir"}, "pfh dir: missing DIRFILE\n", dir},
      {{"create", "in"}, "pfh create: missing OUTPUT\n", create},
      {{"create", "in", "out", "more"}, "pfh create: unexpected argument 'more'\n", create},
      {{"create", "in", "out", "--title"}, "pfh create: option '--title' needs a value\n", create},
      {{"create", "--co=1", "in", "out"}, "pfh create: ambiguous option '--co'\n", create},
      {{"edit", "--set", "Title", "f"}, "pfh edit: --set takes NAME=VALUE, not 'Title'\n", edit},
      {{"edit", "--set", "=x", "f"}, "pfh edit: --set takes NAME=VALUE, not '=x'\n", edit},
      {{"edit", "--unset=", "f"}, "pfh edit: --unset takes NAME, not ''\n", edit},
      {{"edit", "--title=x", "f"}, "pfh edit: unknown option '--title'\n", edit},
      {{"extract"}, "pfh extract: missing FILE\n", subcommandUsage("extract FILE [OUTPUT]")},
      {{"extract", "f", "out", "more"},
       "pfh extract: unexpected argument 'more'\n",
       subcommandUsage("extract FILE [OUTPUT]")},
  };
  for (const RefusedLine& refused : cases) {
    VekRun run = runPfh(refused.arguments);
    // An empty argument list has no first element to use as the label.
    std::string shown = refused.arguments.empty() ? "(none)" : refused.arguments[0];
    EXPECT_EQ(run.status, 1) << shown;
    EXPECT_EQ(run.out, "") << shown;
    // The whole text is compared, so a further complaint, for instance about a file f that can't
    // be opened, would fail the test.
    EXPECT_EQ(run.err, refused.message + refused.usage) << shown;
  }
}

TEST(PfhCommandLine, HelpAndVersionGoToStandardOutput) {
  VekRun version = runPfh({"--version"});
  EXPECT_EQ(version.status, 0);
  // VEK_VERSION must be a string literal, since it is joined to its neighbours when the test is
  // compiled.
  EXPECT_EQ(version.out, "pfh " VEK_VERSION "\n");
  EXPECT_EQ(version.err, "");

  VekRun help = runPfh({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: pfh SUBCOMMAND [OPTION]... FILE...\n")) << help.out;
  EXPECT_EQ(help.err, "");

  // The loop variable is a std::string so that it can be joined to the literals below with +,
  // which two plain character pointers do not allow.
  for (std::string subcommand :
       {"show", "list", "dir", "check", "create", "edit", "extract", "clean"}) {
    // --help answers even beside operands that would be refused, and opens no file.
    VekRun run = runPfh({subcommand, "no-such-file", "--help"});
    EXPECT_EQ(run.status, 0) << subcommand;
    // The space after the name makes sure that the whole subcommand was printed and not a longer
    // word beginning with it.
    EXPECT_TRUE(run.out.starts_with("Usage: pfh " + subcommand + " ")) << run.out;
    EXPECT_EQ(run.err, "") << subcommand;
  }
}

TEST(PfhCommandLine, OptionsMayFollowTheNamesAndDoubleDashEndsThem) {
  TempDir folder;
  // A name with a leading dash would be read as an option if it did not follow "--".
  folder.write("-f", header({textItem(34, "T")}));
  folder.write("g", header({textItem(34, "U")}));
  VekRun run = runPfh({"check", "g", "--verbose", "--", "-f"}, {.workingDirectory = folder.path()});
  // These headers lack the Body-offset, File-size and Body-checksum items, so the check fails even
  // though both signatures pass.
  EXPECT_EQ(run.status, 3);
  EXPECT_TRUE(run.out.starts_with("g: signature passed\n")) << run.out;
  // The newline in front proves that the report on -f begins a line of its own, after the report
  // on g.
  EXPECT_NE(run.out.find("\n-f: signature passed\n"), std::string::npos) << run.out;

  // Without --json, several files are told apart by a line with each name.
  VekRun text = runPfh({"show", "g", "--", "-f"}, {.workingDirectory = folder.path()});
  EXPECT_TRUE(text.out.starts_with("==> g <==\nTitle: U\n")) << text.out;
  // The first newline ends the last line about g and the second leaves an empty line before the
  // next name.
  EXPECT_NE(text.out.find("\n\n==> -f <==\nTitle: T\n"), std::string::npos) << text.out;
}

} // namespace
