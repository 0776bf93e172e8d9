#pragma once

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "support/header_builder.h"

// A fresh folder for one test, removed with everything in it at the end.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(const std::string& name) const { return path_ / name; }
  // Writes bytes to a file in the folder and returns its path.
  std::filesystem::path write(const std::string& name, const Bytes& bytes) const;

private:
  std::filesystem::path path_;
};

Bytes readFile(const std::filesystem::path& path);
// The names in a folder, sorted: to see that nothing was left behind.
std::vector<std::string> fileNamesIn(const std::filesystem::path& folder);

struct VekRun {
  int status = -1; // exit status, or 128 + signal when killed
  std::string out;
  std::string err;
};

// Makes one kind of call on the files whose full path matches pathPattern (fnmatch) fail with
// error, as a failing disk would; reads and writes fail once `after` bytes have passed.
struct IoFailure {
  std::string call; // "read", "write", "fsync", "close" or "rename"
  std::string pathPattern;
  unsigned long long after = 0;
  int error = 5; // EIO
};

// Stops vek at the first call of one kind on a file whose full path matches pathPattern, until
// the test lets it go on (RunningVek::resume).
struct IoPause {
  std::string call; // "read", "write", "fsync", "close" or "rename"
  std::string pathPattern;
};

// A vek that has started and is not yet waited for, for a test to act on.
class RunningVek {
public:
  RunningVek(pid_t pid, std::filesystem::path out, std::filesystem::path marker)
      : pid_(pid), out_(std::move(out)), marker_(std::move(marker)) {}
  // Waits until the pause has stopped vek; false when vek ended first.
  bool waitForPause();
  void resume();
  // Waits until standard output ends with text; false when vek ended first.
  bool waitForOutput(const std::string& text);
  void signal(int number);

private:
  bool waitUntil(const std::function<bool()>& reached);

  pid_t pid_;
  std::filesystem::path out_;
  std::filesystem::path marker_;
};

// Accounts that no user of the system has, for runs made as another user: a file's owner, a
// user who is not it, and the owner's group.
inline constexpr uid_t TEST_OWNER = 4242;
inline constexpr uid_t TEST_OTHER_USER = 4244;
inline constexpr gid_t TEST_GROUP = 4343;

// The user a run is made as, when the tests run as root.
struct RunAs {
  uid_t user = 0;
  gid_t group = 0;                  // the primary group
  std::vector<gid_t> memberOf = {}; // the supplementary groups
};

struct RunOptions {
  std::filesystem::path program;          // empty: the built vek
  std::filesystem::path workingDirectory; // empty: the test's own
  std::string input;                      // standard input
  bool closedInput = false;               // standard input is /dev/null instead
  bool inputThroughPipe = false;          // standard input is a pipe that a writer fills
  std::string timeZone = "UTC";
  long addressSpaceLimit = 0;           // bytes; 0: none
  std::filesystem::path standardOutput; // empty: captured into VekRun::out
  // Standard output is a pseudo-terminal in raw mode, so that each byte arrives as written; what
  // reaches it is VekRun::out.
  bool terminalOutput = false;
  bool terminalErrors = false; // with terminalOutput, standard error goes to the same terminal
  unsigned timeLimit = 0;      // seconds until SIGALRM ends the run; 0: none
  long fileSizeLimit = 0;      // bytes a file may be written up to; 0: none
  // Ends the run with killSignal this long after it started; none: never.
  std::optional<std::chrono::microseconds> killAfter;
  int killSignal = SIGKILL;
  std::optional<IoFailure> ioFailure; // none: every call behaves as the system makes it
  std::optional<IoPause> pause;       // none: vek runs without stopping
  // Called once vek has started; standard input (input, from a pipe) then stays open until it
  // returns.
  std::function<void(RunningVek&)> whileRunning;
  std::optional<RunAs> runAs; // none: as the tests run
  // Signals blocked, or ignored, when vek starts, as a caller may hand them on.
  std::vector<int> blockedSignals;
  std::vector<int> ignoredSignals;
  bool outputReaderGone = false;  // standard output is a pipe whose reading end is closed
  bool outputThroughPipe = false; // standard output is a pipe, read into VekRun::out
};

// Runs the built vek with the arguments and waits for it.
VekRun runVek(const std::vector<std::string>& arguments, const RunOptions& options = {});

// Whether vek runs through an emulator, as a build for another machine does.
bool runsEmulated();

// The usage text, as vek writes it to standard error.
std::string usageText();
