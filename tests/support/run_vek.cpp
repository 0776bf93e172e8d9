#include "support/run_vek.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <pty.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/emulator_command.h"

namespace fs = std::filesystem;

// mkdtemp replaces the X's in place, so it needs a string it can write to; afterwards pattern
// holds the real folder name.
TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "vek-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = pattern;
}

// A test may have taken away rights on the folder, which would block the removal, so the owner's
// rights are added back first. The error_code overloads keep the destructor from throwing.
TempDir::~TempDir() {
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

fs::path TempDir::write(const std::string& name, const Bytes& bytes) const {
  fs::path target = file(name);
  std::ofstream stream(target, std::ios::binary | std::ios::trunc);
  stream.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  if (!stream) {
    throw std::runtime_error("cannot write " + target.string());
  }
  return target;
}

// The last, short block makes read fail but still leaves its bytes, hence the gcount test: 70000
// bytes arrive as 65536, then 4464 from a failed read, and a third read of 0 ends the loop. A file
// that cannot be opened gives empty Bytes.
Bytes readFile(const fs::path& path) {
  std::ifstream stream(path, std::ios::binary);
  Bytes bytes;
  // In blocks, since some tests read files of many megabytes.
  char block[64 * 1024];
  while (stream.read(block, sizeof block) || stream.gcount() > 0) {
    bytes.insert(bytes.end(), block, block + stream.gcount());
  }
  return bytes;
}

std::vector<std::string> fileNamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator promises no order, so sorting makes the result comparable.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

std::string readText(const fs::path& path) {
  Bytes bytes = readFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// Runs in the forked child, where an exception would unwind into a copy of the test program; a
// failure therefore ends the process with status 127.
void redirect(const fs::path& path, int flags, int target) {
  int descriptor = open(path.c_str(), flags, 0600);
  if (descriptor < 0 || dup2(descriptor, target) < 0) {
    _exit(127);
  }
  close(descriptor);
}

// A pseudo-terminal whose slave side passes bytes unchanged: no LF turned into CR LF.
void openRawTerminal(int& master, int& slave) {
  termios mode{};
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0 || tcgetattr(slave, &mode) != 0) {
    throw std::runtime_error("cannot open a pseudo-terminal");
  }
  cfmakeraw(&mode);
  if (tcsetattr(slave, TCSANOW, &mode) != 0) {
    throw std::runtime_error("cannot set the pseudo-terminal to raw mode");
  }
}

// Everything written to the terminal until every slave descriptor is closed, which Linux reports
// as EIO on the master.
std::string readTerminal(int master) {
  std::string text;
  char block[4096];
  for (;;) {
    ssize_t count = read(master, block, sizeof block);
    if (count > 0) {
      text.append(block, static_cast<std::size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      return text;
    }
  }
}

// A copy of the built vek, with the library it finds beside itself and the fault library, in a
// folder that every user may enter: a run as another user could not reach the build when it
// lies in a private folder (a clone in /root). Made once a test program, removed at its end.
class VekForOtherUsers {
public:
  VekForOtherUsers()
      : folder_(fs::temp_directory_path() / ("vek-for-others-" + std::to_string(getpid()))) {
    fs::create_directories(folder_);
    fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    fs::path built(VEK_BINARY);
    fs::copy(built, folder_ / built.filename());
    fs::copy(VEK_FAILING_IO_LIBRARY, folder_ / fs::path(VEK_FAILING_IO_LIBRARY).filename());
    for (const fs::directory_entry& entry : fs::directory_iterator(built.parent_path())) {
      if (entry.path().filename().string().starts_with("libpfh.so")) {
        fs::copy(entry.path(), folder_ / entry.path().filename(), fs::copy_options::copy_symlinks);
      }
    }
  }
  ~VekForOtherUsers() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  VekForOtherUsers(const VekForOtherUsers&) = delete;
  VekForOtherUsers& operator=(const VekForOtherUsers&) = delete;

  // The copy of a file of the build: vek or the fault library.
  std::string copyOf(const char* built) const {
    return (folder_ / fs::path(built).filename()).string();
  }

private:
  fs::path folder_;
};

const VekForOtherUsers& vekForOtherUsers() {
  static const VekForOtherUsers copy;
  return copy;
}

void preload(const RunOptions& options, const fs::path& pauseMarker, const std::string& library) {
  if (runsEmulated()) {
    // LD_PRELOAD would go to the emulator itself, which cannot load a foreign library; qemu
    // hands QEMU_SET_ENV's variables to the emulated vek alone.
    setenv("QEMU_SET_ENV", ("LD_PRELOAD=" + library).c_str(), 1);
  } else {
    setenv("LD_PRELOAD", library.c_str(), 1);
  }
  // The sanitizers' runtime must otherwise be the first library loaded.
  setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
  if (options.ioFailure) {
    const IoFailure& failure = *options.ioFailure;
    setenv("VEK_FAIL_CALL", failure.call.c_str(), 1);
    setenv("VEK_FAIL_PATH", failure.pathPattern.c_str(), 1);
    setenv("VEK_FAIL_AFTER", std::to_string(failure.after).c_str(), 1);
    setenv("VEK_FAIL_ERRNO", std::to_string(failure.error).c_str(), 1);
  }
  if (options.pause) {
    setenv("VEK_PAUSE_CALL", options.pause->call.c_str(), 1);
    setenv("VEK_PAUSE_PATH", options.pause->pathPattern.c_str(), 1);
    setenv("VEK_PAUSE_MARKER", pauseMarker.c_str(), 1);
  }
}

// The order matters: once setuid has given up root, the process may no longer change its groups.
// An empty memberOf also drops the supplementary groups inherited from the tests.
void switchUser(const RunAs& runAs) {
  if (setgroups(runAs.memberOf.size(), runAs.memberOf.data()) != 0 || setgid(runAs.group) != 0 ||
      setuid(runAs.user) != 0) {
    _exit(127);
  }
}

} // namespace

// Polls about once a millisecond, so 30000 tries last at least 30 seconds. The condition is tested
// before the child's end, so one that already holds counts even when vek has exited.
bool RunningVek::waitUntil(const std::function<bool()>& reached) {
  // Long enough for a sanitized run on a busy machine; a test that never gets there fails.
  for (int tries = 0; tries < 30000; ++tries) {
    if (reached()) {
      return true;
    }
    siginfo_t info{};
    // WNOWAIT leaves the ended child unreaped, so that runVek's waitpid still gets its status.
    // With WNOHANG a child still running also returns 0, but si_pid then stays 0.
    if (waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

bool RunningVek::waitForPause() {
  return waitUntil([&] { return fs::exists(marker_); });
}

void RunningVek::resume() {
  fs::remove(marker_);
}

// Reads the whole output file on each try, so it needs a run whose standard output goes to a file,
// not to a terminal. Text that vek has already written past no longer matches.
bool RunningVek::waitForOutput(const std::string& text) {
  return waitUntil([&] {
    Bytes out = readFile(out_);
    return std::string(out.begin(), out.end()).ends_with(text);
  });
}

void RunningVek::signal(int number) {
  kill(pid_, number);
}

VekRun runVek(const std::vector<std::string>& arguments, const RunOptions& options) {
  TempDir streams;
  fs::path inputPath = options.closedInput ? fs::path("/dev/null") : streams.file("stdin");
  if (!options.closedInput) {
    streams.write("stdin", bytesOf(options.input));
  }
  fs::path outPath =
      options.standardOutput.empty() ? streams.file("stdout") : options.standardOutput;
  fs::path errPath = streams.file("stderr");
  fs::path pauseMarker = streams.file("paused");
  // A run that is acted on reads a pipe that stays empty until the test is done with it.
  int heldInput[2] = {-1, -1};
  if (options.whileRunning && pipe2(heldInput, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }

  std::vector<std::string> command(std::begin(VEK_EMULATOR_COMMAND),
                                   std::end(VEK_EMULATOR_COMMAND) - 1);
  // Chosen before the fork, so that the copy for other users is made, and removed, once.
  std::string faultLibrary = options.runAs ? vekForOtherUsers().copyOf(VEK_FAILING_IO_LIBRARY)
                                           : std::string(VEK_FAILING_IO_LIBRARY);
  if (!options.program.empty()) {
    command.push_back(options.program.string());
  } else if (options.runAs) {
    command.push_back(vekForOtherUsers().copyOf(VEK_BINARY));
  } else {
    command.push_back(VEK_BINARY);
  }
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (std::string& argument : command) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);

  int terminalMaster = -1;
  int terminalSlave = -1;
  if (options.terminalOutput) {
    openRawTerminal(terminalMaster, terminalSlave);
  }

  // A writer process feeds the pipe in small pieces, so that reads of it come short.
  int pipeEnds[2] = {-1, -1};
  pid_t writer = -1;
  if (options.inputThroughPipe) {
    if (pipe(pipeEnds) != 0 || (writer = fork()) < 0) {
      throw std::runtime_error("no pipe for standard input");
    }
    if (writer == 0) {
      close(pipeEnds[0]);
      close(terminalMaster);
      close(terminalSlave);
      for (std::size_t at = 0; at < options.input.size(); at += 1000) {
        std::size_t count = std::min<std::size_t>(1000, options.input.size() - at);
        if (::write(pipeEnds[1], options.input.data() + at, count) != static_cast<ssize_t>(count)) {
          _exit(1);
        }
      }
      _exit(0);
    }
  }

  int outputPipe[2] = {-1, -1};
  if (options.outputThroughPipe && pipe2(outputPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("no pipe for standard output");
  }

  pid_t child = fork();
  if (child < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    if (options.inputThroughPipe) {
      dup2(pipeEnds[0], STDIN_FILENO);
      close(pipeEnds[0]);
      close(pipeEnds[1]);
    } else if (options.whileRunning) {
      dup2(heldInput[0], STDIN_FILENO);
      close(heldInput[0]);
      close(heldInput[1]);
    } else {
      redirect(inputPath, O_RDONLY, STDIN_FILENO);
    }
    if (options.terminalOutput) {
      if (dup2(terminalSlave, STDOUT_FILENO) < 0 ||
          (options.terminalErrors && dup2(terminalSlave, STDERR_FILENO) < 0)) {
        _exit(127);
      }
      close(terminalSlave);
      close(terminalMaster);
    } else if (options.outputThroughPipe) {
      if (dup2(outputPipe[1], STDOUT_FILENO) < 0) {
        _exit(127);
      }
    } else if (options.outputReaderGone) {
      int ends[2];
      if (pipe(ends) != 0 || dup2(ends[1], STDOUT_FILENO) < 0) {
        _exit(127);
      }
      close(ends[0]);
      close(ends[1]);
    } else {
      redirect(outPath, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
    }
    if (!options.terminalErrors) {
      redirect(errPath, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    }
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) {
      _exit(127);
    }
    setenv("TZ", options.timeZone.c_str(), 1);
    setenv("LC_ALL", "C", 1);
    if (options.addressSpaceLimit > 0) {
      rlimit limit{static_cast<rlim_t>(options.addressSpaceLimit),
                   static_cast<rlim_t>(options.addressSpaceLimit)};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (options.timeLimit > 0) {
      alarm(options.timeLimit); // outlives the exec, so a hanging vek is ended
    }
    if (options.fileSizeLimit > 0) {
      rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                   static_cast<rlim_t>(options.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.ioFailure || options.pause) {
      preload(options, pauseMarker, faultLibrary);
    }
    // A run ended by SIGQUIT would otherwise leave a core file among the files a test checks.
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal : options.blockedSignals) {
      sigaddset(&blocked, signal);
    }
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    for (int signal : options.ignoredSignals) {
      std::signal(signal, SIG_IGN);
    }
    if (options.runAs) {
      switchUser(*options.runAs);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (options.whileRunning) {
    close(heldInput[0]);
    // The answers fit in the pipe; the end of input comes only after the test has acted.
    if (write(heldInput[1], options.input.data(), options.input.size()) !=
        static_cast<ssize_t>(options.input.size())) {
      throw std::runtime_error("cannot hand vek its input");
    }
    RunningVek running(child, outPath, pauseMarker);
    options.whileRunning(running);
    close(heldInput[1]);
  }
  std::string pipedText; // what reached an output pipe
  std::string terminalText;
  if (options.terminalOutput) {
    close(terminalSlave);
    terminalText = readTerminal(terminalMaster);
    close(terminalMaster);
  }
  if (options.killAfter) {
    std::this_thread::sleep_for(*options.killAfter);
    // Harmless when it has ended already, since it is not yet reaped.
    kill(child, options.killSignal);
  }
  if (options.inputThroughPipe) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
  }
  if (options.outputThroughPipe) {
    close(outputPipe[1]);
    std::array<char, 65536> block{};
    for (ssize_t got; (got = read(outputPipe[0], block.data(), block.size())) != 0;) {
      if (got < 0 && errno != EINTR) {
        throw std::runtime_error("cannot read standard output");
      }
      pipedText.append(block.data(), static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    }
    close(outputPipe[0]);
  }
  int waitStatus = 0;
  waitpid(child, &waitStatus, 0);
  if (writer > 0) {
    waitpid(writer, nullptr, 0);
  }
  VekRun run;
  run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
  if (options.terminalOutput) {
    run.out = terminalText;
  } else if (options.outputThroughPipe) {
    run.out = pipedText;
  } else if (options.standardOutput.empty()) {
    run.out = readText(outPath);
  }
  if (!options.terminalErrors) {
    run.err = readText(errPath);
  }
  return run;
}

// A null first element means that no emulator is set.
bool runsEmulated() {
  return VEK_EMULATOR_COMMAND[0] != nullptr;
}

std::string usageText() {
  return "Usage: vek [-s] [-h] [-7] <inputfile> [<outputfile>]\n"
         "       interprets Pacsat File Header on file\n"
         "       when <outputfile> specified, body is copied to it\n"
         "       -s option suppresses certain header items\n"
         "       -h option prints only the header, not the body\n"
         "       -7 option strips high bit when copying the body\n\n"
         "or:    vek -t <inputfile>...\n"
         "       prints VEK items in <inputfile>s in short format\n\n"
         "or:    vek -d <dirfile>\n"
         "       prints VEK items in <dirfile> in short format\n\n"
         "or:    vek -c <dirfile>\n"
         "       cleans <dirfile> (removes duplicate entries & sorts)\n\n"
         "or:    vek -a <inputfile> <outputfile>\n"
         "       adds VEK to file (prompts for header values)\n\n"
         "VEK utility program " VEK_VERSION "\n";
}
