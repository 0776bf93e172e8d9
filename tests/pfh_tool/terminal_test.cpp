#include <gtest/gtest.h>

#include <string>

#include "pfh_tool/run_pfh.h"
#include "support/fixtures.h"

namespace {

// A Title that would set the window title and ring the bell.
const std::string TITLE = "Hi\x1B]0;owned\x07";

TEST(PfhTerminal, TextsReachATerminalWithTheirControlsVisibleAndJsonEscaped) {
  TempDir folder;
  folder.write("f", header({textItem(34, TITLE)}));
  RunOptions terminal{.workingDirectory = folder.path(), .terminalOutput = true};

  VekRun shown = runPfh({"show", "f"}, terminal);
  EXPECT_TRUE(shown.out.starts_with("Title: Hi^[]0;owned^G\n")) << shown.out;
  VekRun listed = runPfh({"list", "f"}, terminal);
  EXPECT_TRUE(listed.out.ends_with(" Hi^[]0;owned^G\n")) << listed.out;
  VekRun shownAsJson = runPfh({"show", "--json", "f"}, terminal);
  EXPECT_NE(shownAsJson.out.find(R"("value":"Hi\u001b]0;owned\u0007")"), std::string::npos)
      << shownAsJson.out;

  // To a pipe every byte goes as it stands.
  VekRun piped = runPfh({"show", "f"}, {.workingDirectory = folder.path()});
  EXPECT_TRUE(piped.out.starts_with("Title: " + TITLE + "\n")) << piped.out;
}

} // namespace
