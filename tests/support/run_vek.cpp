#include "support/run_vek.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/emulator_command.h"

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "vek-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = pattern;
}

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
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

std::string readText(const fs::path& path) {
  Bytes bytes = readFile(path);
  return std::string(bytes.begin(), bytes.end());
}

void redirect(const fs::path& path, int flags, int target) {
  int descriptor = open(path.c_str(), flags, 0600);
  if (descriptor < 0 || dup2(descriptor, target) < 0) {
    _exit(127);
  }
  close(descriptor);
}

} // namespace

VekRun runVek(const std::vector<std::string>& arguments, const RunOptions& options) {
  TempDir streams;
  fs::path inputPath = options.closedInput ? fs::path("/dev/null") : streams.file("stdin");
  if (!options.closedInput) {
    streams.write("stdin", bytesOf(options.input));
  }
  fs::path outPath =
      options.standardOutput.empty() ? streams.file("stdout") : options.standardOutput;
  fs::path errPath = streams.file("stderr");

  std::vector<std::string> command(std::begin(VEK_EMULATOR_COMMAND),
                                   std::end(VEK_EMULATOR_COMMAND) - 1);
  command.push_back(VEK_BINARY);
  command.insert(command.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : command) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);

  pid_t child = fork();
  if (child < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    redirect(inputPath, O_RDONLY, STDIN_FILENO);
    redirect(outPath, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
    redirect(errPath, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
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
      // A write past the limit then fails with EFBIG instead of killing the process.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                   static_cast<rlim_t>(options.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.ioFailure) {
      const IoFailure& failure = *options.ioFailure;
      if (runsEmulated()) {
        // LD_PRELOAD would go to the emulator itself, which cannot load a foreign library;
        // qemu hands QEMU_SET_ENV's variables to the emulated vek alone.
        setenv("QEMU_SET_ENV", "LD_PRELOAD=" VEK_FAILING_IO_LIBRARY, 1);
      } else {
        setenv("LD_PRELOAD", VEK_FAILING_IO_LIBRARY, 1);
      }
      // The sanitizers' runtime must otherwise be the first library loaded.
      setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
      setenv("VEK_FAIL_CALL", failure.call.c_str(), 1);
      setenv("VEK_FAIL_PATH", failure.pathPattern.c_str(), 1);
      setenv("VEK_FAIL_AFTER", std::to_string(failure.after).c_str(), 1);
      setenv("VEK_FAIL_ERRNO", std::to_string(failure.error).c_str(), 1);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (options.killAfter) {
    std::this_thread::sleep_for(*options.killAfter);
    kill(child, SIGKILL); // harmless when it has ended already, since it is not yet reaped
  }
  int waitStatus = 0;
  waitpid(child, &waitStatus, 0);
  VekRun run;
  run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
  if (options.standardOutput.empty()) {
    run.out = readText(outPath);
  }
  run.err = readText(errPath);
  return run;
}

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
