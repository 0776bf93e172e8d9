#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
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

struct RunOptions {
  std::filesystem::path workingDirectory; // empty: the test's own
  std::string input;                      // standard input
  bool closedInput = false;               // standard input is /dev/null instead
  std::string timeZone = "UTC";
  long addressSpaceLimit = 0;           // bytes; 0: none
  std::filesystem::path standardOutput; // empty: captured into VekRun::out
  unsigned timeLimit = 0;               // seconds until SIGALRM ends the run; 0: none
  long fileSizeLimit = 0;               // bytes a file may be written up to; 0: none
  // Ends the run with SIGKILL this long after it started; none: never.
  std::optional<std::chrono::microseconds> killAfter;
  std::optional<IoFailure> ioFailure; // none: every call behaves as the system makes it
};

// Runs the built vek with the arguments and waits for it.
VekRun runVek(const std::vector<std::string>& arguments, const RunOptions& options = {});

// Whether vek runs through an emulator, as a build for another machine does.
bool runsEmulated();

// The usage text, as vek writes it to standard error.
std::string usageText();
