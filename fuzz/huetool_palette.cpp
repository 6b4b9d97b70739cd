// Palette files read whole by the palette editor, then its scale rebuilt from the markers and written again.
#include <cstring>

#include <foundation/AMemFile.h>

#include "PaletteFile.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AMemFile f(data, size);
  HuePalette p;
  if (ReadPaletteFile(f, p) != PaletteRead::Ok) return 0;
  const std::vector<unsigned char> again = PaletteBytes(p);
  if (again.size() != size) __builtin_trap();  // a file read whole is written back at its size
  RebuildScale(p.markers, p.scale);
  Sink(p.scale);
  return 0;
}
