// Checks a received file, header and body: a client of libpfh, built against its installed
// package. The file is read whole into memory that is then only read, as a program handed its
// bytes by another language would hold them.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <pfh/pfh.h>

namespace {

// The file's bytes, read in large blocks; false with errno on a failed read.
bool readWhole(int descriptor, std::vector<unsigned char>& bytes) {
  for (;;) {
    std::size_t filled = bytes.size();
    bytes.resize(filled + 65536);
    ssize_t count = read(descriptor, bytes.data() + filled, bytes.size() - filled);
    if (count < 0 && errno == EINTR) {
      count = 0;
    } else if (count <= 0) {
      bytes.resize(filled);
      return count == 0;
    }
    bytes.resize(filled + static_cast<std::size_t>(count));
  }
}

// The first fault of a file, as the library's check finds it: its header, its Body-offset, its
// File-size and its body's sum, in that order; empty when it has none.
std::string faultOf(const std::vector<unsigned char>& file) {
  pfh::Reader reader(file);
  pfh::FileCheck check = pfh::checkFile(reader);
  if (!check.signature.passes || !check.wholeHeader.passes) {
    return "no whole header";
  }
  if (!check.headerChecksum.passes) {
    return "the header checksum is wrong";
  }
  if (!check.bodyOffset.passes) {
    return "Body-offset is not the header's length";
  }
  if (!check.fileSize.passes) {
    return "File-size is not the file's";
  }
  if (!check.bodyChecksum.passes) {
    return "the body checksum is wrong";
  }
  return {};
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: check-file <file>\n");
    return 2;
  }
  pfh::Version loaded = pfh::version();
  std::printf("libpfh %d.%d.%d, built with %d.%d.%d\n", loaded.major, loaded.minor, loaded.patch,
              PFH_VERSION_MAJOR, PFH_VERSION_MINOR, PFH_VERSION_PATCH);
  int descriptor = open(argv[1], O_RDONLY | O_CLOEXEC);
  std::vector<unsigned char> bytes;
  if (descriptor < 0 || !readWhole(descriptor, bytes)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(errno));
    return 2;
  }
  close(descriptor);
  const std::vector<unsigned char>& file = bytes;
  std::string fault = faultOf(file);
  if (!fault.empty()) {
    std::printf("%s: %s\n", argv[1], fault.c_str());
    return 1;
  }
  std::printf("%s: sound\n", argv[1]);
  return 0;
}
