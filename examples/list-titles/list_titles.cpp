// Prints the file number and the title of every header of a directory file, one line each:
// a client of libpfh, built against its installed package.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

#include <pfh/pfh.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: list-titles <dirfile>\n");
    return 1;
  }
  int descriptor = open(argv[1], O_RDONLY);
  if (descriptor < 0) {
    std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  pfh::Reader reader(descriptor);
  pfh::Step step = reader.next();
  for (; step.kind() == pfh::StepKind::Header; step = reader.next()) {
    std::string_view title = pfh::title(step.header()).value_or("");
    std::printf("%08x %s%.*s\n", step.header().fileNumber().value_or(0),
                step.header().passes() ? "" : "(bad checksum) ", static_cast<int>(title.size()),
                title.data());
  }
  close(descriptor);
  if (step.kind() == pfh::StepKind::ReadError) {
    std::fprintf(stderr, "%s: %s\n", argv[1], std::strerror(step.error()));
    return 1;
  }
  if (step.kind() != pfh::StepKind::EndOfFile) {
    std::fprintf(stderr, "%s: not a directory file of headers\n", argv[1]);
    return 1;
  }
  return 0;
}
