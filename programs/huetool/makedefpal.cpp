// A build tool: writes the default palette file to the path given, with the palette editor's writer.
#include <cstdio>

#include "PaletteFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <palette file>\n", argv[0]);
    return 2;
  }
  HuePalette p;
  DefaultPalette(p);
  if (!WritePaletteFile(argv[1], p)) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
