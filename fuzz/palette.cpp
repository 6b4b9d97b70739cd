// Palette files from memory, made the global palette and read back entry by entry.
#include <colour/APalette.h>
#include <foundation/AMemFile.h>

#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AMemFile f(data, size);
  if (!LoadPalette(f, "fuzz.pal")) return 0;
  AArray<DWORD> colors;
  GetGlobalPaletteColors(226, 235, colors);
  GetGlobalPaletteColors(0, kPaletteEntries - 1, colors);
  const APaletteParameters& p = glPalPar();
  GetGlobalPaletteColors(p.colorFirst, p.colorLast, colors);
  GetGlobalPaletteColors(p.greyFirst, p.greyLast, colors);
  DeleteGlobalPalette();
  return 0;
}
