// pfh's create and edit as another user would attack them, and the names and JSON it prints.
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "pfh_tool/run_pfh.h"
#include "pfh_tool/sound_file.h"
#include "support/file_attributes.h"
#include "support/fixtures.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

const Bytes BODY = bytesOf("the body of the file\r\n");
// The title matters to the test that mends File-size: it sets this same text again, so that
// nothing but the wrong item may change.
const std::vector<Bytes> ITEMS = {intItem(1, 0x1a2b, 4), textItem(34, "Old title")};

TEST(PfhSecurity, CreateAndEditFollowALinkOnlyWhereTheSystemsOpenFollowsIt) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "another user's link in a sticky folder is made by root";
  }
  // With this setting Linux refuses to follow a link in a sticky, world-writable folder unless the
  // link belongs to the follower or to the folder's owner. That holds for root too, which is why
  // root can run pfh here and still expect EACCES.
  ProtectedSymlinks protection;
  if (!protection.isSet()) {
    GTEST_SKIP() << "fs.protected_symlinks cannot be set here";
  }
  const Bytes victim = soundFile(ITEMS, BODY);
  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
  // Both runs meet the same EACCES but end differently: status 4 where the link is the output of
  // create, 2 where it is the file that edit has to open.
  const Case cases[] = {
      {{"create", "data", "sticky/link"}, 4},
      {{"edit", "--set", "Title=x", "sticky/link"}, 2},
  };
  for (const Case& one : cases) {
    TempDir dir;
    dir.write("data", BODY);
    fs::path target = dir.write("target", victim);
    fs::create_directory(dir.file("sticky"));
    // Set apart from the creation, whose mode the umask would cut. The rule needs both the sticky
    // bit and write permission for others.
    fs::permissions(dir.file("sticky"), fs::perms(01777));
    fs::path link = dir.file("sticky/link");
    // A relative target is resolved from the link's own folder, so this leads to the file target
    // beside sticky.
    fs::create_symlink("../target", link);
    // Changes the owner of the link itself; chown would follow it and change the target instead.
    ASSERT_EQ(lchown(link.c_str(), TEST_OTHER_USER, TEST_OTHER_USER), 0);
    VekRun run = runPfh(one.arguments, {.workingDirectory = dir.path()});
    EXPECT_EQ(run.status, one.status) << one.arguments[0];
    EXPECT_EQ(run.out, "") << one.arguments[0];
    EXPECT_EQ(run.err, messagesOf(one.arguments[0], errorReport("sticky/link", EACCES)))
        << one.arguments[0];
    EXPECT_EQ(readFile(target), victim) << one.arguments[0];
    EXPECT_EQ(fileNamesIn(dir.file("sticky")), Names{"link"}) << one.arguments[0];
  }
}

TEST(PfhSecurity, EditKeepsTheAclAndAttributesButNoCapability) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "a file capability is set by root";
  }
  TempDir dir;
  fs::path file = dir.write("f", soundFile(ITEMS, BODY));
  std::optional<std::string> acl = giveAclAttributeAndCapability(file);
  ASSERT_TRUE(acl);
  VekRun run = runPfh({"edit", "--set", "Title=New", "f"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out + run.err, "");
  // Shows that the file was really rewritten; attributes kept on an untouched file would prove
  // nothing.
  EXPECT_NE(readFile(file), soundFile(ITEMS, BODY));
  expectAclAndAttributeKept(file, *acl);
}

// Each refusal leaves the file, its mode and its names as they were.
TEST(PfhSecurity, EditRefusesHardLinksDirectoryFilesAndAChangeMeanwhile) {
  const Bytes sound = soundFile(ITEMS, BODY);
  // Two headers back to back, with no body between them.
  const Bytes directory =
      concat({header({intItem(1, 1, 4), intItem(4, 50, 4)}), header({intItem(1, 2, 4)})});
  struct Case {
    std::string what;
    Bytes file;
    bool hardLink;
    bool chmodMeanwhile; // made while the edit is about to sync its new file
    int status;
    std::string err;
    mode_t modeAfter;
  };
  const Case cases[] = {
      {"a second name", sound, true, false, 4,
       "f: has other hard links, which replacing it would split\n", 0644},
      {"a directory file", directory, false, false, 3,
       "f: holds more than one header (a directory file)\n", 0644},
      {"a chmod meanwhile", sound, false, true, 8, "f: changed while it was being edited\n", 0600},
  };
  for (const Case& one : cases) {
    TempDir dir;
    fs::path file = dir.write("f", one.file);
    // A fixed mode, so that the umask of whoever runs the tests does not decide what modeAfter is
    // compared with.
    fs::permissions(file, fs::perms(0644));
    Names names = {"f"};
    if (one.hardLink) {
      fs::create_hard_link(file, dir.file("g"));
      names.push_back("g");
    }
    RunOptions options{.workingDirectory = dir.path()};
    // The pause is set for the chmod alone: a run refused before its fsync would not reach it, and
    // the wait would be for nothing.
    if (one.chmodMeanwhile) {
      options.pause = IoPause{"fsync", "*/.vek-*"};
      options.whileRunning = [&file](RunningVek& pfh) {
        ASSERT_TRUE(pfh.waitForPause());
        // The contents stay the same and only the mode changes, so comparing bytes would not be
        // enough for the edit to notice.
        fs::permissions(file, fs::perms(0600));
        pfh.resume();
      };
    }
    VekRun run = runPfh({"edit", "--set", "Title=x", "f"}, options);
    EXPECT_EQ(run.status, one.status) << one.what;
    EXPECT_EQ(run.out, "") << one.what;
    EXPECT_EQ(run.err, messagesOf("edit", one.err)) << one.what;
    EXPECT_EQ(readFile(file), one.file) << one.what;
    // The mask drops the file type from st_mode and keeps the permissions with the set-ID and
    // sticky bits.
    EXPECT_EQ(linkStatusOf(file).st_mode & 07777, one.modeAfter) << one.what;
    EXPECT_EQ(fileNamesIn(dir.path()), names) << one.what;
  }
}

// A wrong File-size over a body is how an operator finds a file that needs mending.
TEST(PfhSecurity, EditMendsAWrongFileSizeOverABody) {
  TempDir dir;
  // The header claims 7 bytes more than the file has. Setting the title to the text it already
  // holds means that the result must equal the sound file byte for byte.
  fs::path file = dir.write("f", soundFile(ITEMS, BODY, {.fileSizeOff = 7}));
  VekRun run = runPfh({"edit", "--set", "Title=Old title", "f"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out + run.err, "");
  EXPECT_EQ(readFile(file), soundFile(ITEMS, BODY));
}

TEST(PfhSecurity, NamesReachATerminalWithTheirControlsVisible) {
  TempDir dir;
  // The escape sequence erases the line on a terminal, and the newline would let the rest of the
  // name pass for a line of its own.
  const std::string forged = "x\x1b[2K\nt.pfh";
  dir.write(forged, bytesOf("no header"));
  dir.write("g", soundFile(ITEMS, BODY));
  RunOptions terminal{.workingDirectory = dir.path(), .terminalOutput = true};
  VekRun check = runPfh({"check", forged}, terminal);
  EXPECT_EQ(check.status, 3);
  // A control is shown as a caret and the character 0x40 above it: 0x1b becomes ^[ and the
  // newline, 0x0a, becomes ^J.
  EXPECT_EQ(check.out, "x^[[2K^Jt.pfh: no Pacsat File Header\n");
  // A pipe gets the name's own bytes, so that a program reading the output can still open the file
  // by it.
  VekRun piped = runPfh({"check", forged}, {.workingDirectory = dir.path()});
  EXPECT_EQ(piped.out, forged + ": no Pacsat File Header\n");
  // The three bytes are U+202E in UTF-8, which makes a terminal draw the text after it from right
  // to left.
  dir.write("\xe2\x80\xae"
            "g",
            soundFile(ITEMS, BODY));
  VekRun show = runPfh({"show", "g",
                        "\xe2\x80\xae"
                        "g"},
                       terminal);
  EXPECT_EQ(show.status, 0);
  EXPECT_NE(show.out.find("\n==> <U+202E>g <==\n"), std::string::npos) << show.out;
}

// The same JSON value on a terminal, a file or a pipe, with nothing in it a terminal would obey.
TEST(PfhSecurity, JsonEscapesDelC1AndBidirectionalControls) {
  TempDir dir;
  // DEL, U+009B, U+202E, U+2066 and, as a letter that must stay as it is, U+00E9. The literal is
  // split because a letter from a to f right after a \x escape would be read as a further digit of
  // it.
  const std::string title = "a\x7f"
                            "b\xc2\x9b"
                            "c\xe2\x80\xae"
                            "d\xe2\x81\xa6"
                            "e\xc3\xa9";
  const std::string name = "n\x7f\xe2\x81\xa9";
  dir.write(name, soundFile({intItem(1, 1, 4), textItem(34, title)}, BODY));
  for (bool onTerminal : {false, true}) {
    VekRun run = runPfh({"show", "--json", name},
                        {.workingDirectory = dir.path(), .terminalOutput = onTerminal});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(R"("value":"a\u007fb\u009bc\u202ed\u2066e)"
                           "\xc3\xa9"
                           R"(")"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(R"("file":"n\u007f\u2069")"), std::string::npos) << run.out;
    // Looks for the raw bytes of DEL and ESC anywhere in the output, not only in the two values
    // above.
    EXPECT_EQ(run.out.find_first_of("\x7f\x1b"), std::string::npos);
  }
}

} // namespace
