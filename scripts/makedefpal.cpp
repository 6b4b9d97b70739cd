// A build tool: writes the default palette file to the path given, through a scratch file made beside it and
// moved over the target only when it is complete.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "colour/DefaultPalette.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <palette file>\n", argv[0]);
    return 2;
  }
  const std::string target = argv[1], scratch = target + ".part" + std::to_string(getpid());
  const std::vector<unsigned char> bytes = DefaultPaletteFile();
  int fd = open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) {
    std::perror(scratch.c_str());
    return 1;
  }
  bool ok = write(fd, bytes.data(), bytes.size()) == (ssize_t)bytes.size();
  ok = close(fd) == 0 && ok;
  if (!ok || rename(scratch.c_str(), target.c_str()) != 0) {
    std::perror(target.c_str());
    unlink(scratch.c_str());
    return 1;
  }
  return 0;
}
