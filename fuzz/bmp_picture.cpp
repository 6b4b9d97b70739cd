// BMP pictures from memory, read as a ".bmp" file is and made a bitmap with its own palette.
#include <vector>

#include <colour/ADIBitmap.h>
#include <platgui/gdi.h>
#include <platgui/pictures.h>

#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> bytes(data, data + size);
  plat::PackedDib dib;
  if (!plat::LoadDibBytes(bytes, true, dib)) return 0;
  HBITMAP bmp = CreateDIBitmap(nullptr, &dib.Info()->bmiHeader, CBM_INIT, dib.Bits(), dib.Info(), DIB_RGB_COLORS);
  if (bmp) DeleteObject(bmp);
  ADIBitmap picture;
  picture.LoadBitmapA(nullptr, dib);
  Sink(picture.Width());
  return 0;
}
