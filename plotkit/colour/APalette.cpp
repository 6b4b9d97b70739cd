/*
 * Keeps the palette handle, the name it was loaded under and its scale parameters in file-level
 * variables. A load reads and checks the whole file into locals and touches the globals after the
 * new palette object exists. The functions here change the handle through setHandle, so that the
 * platform's process palette follows it; a handle written through the pointer from
 * GetGlobalPalette does not pass that way.
 */
#include "colour/APalette.h"

#include <cstring>

#include <foundation/AFile.h>
#include <foundation/FilePath.h>
#include <platgui/gdi.h>

namespace {

HPALETTE gPalette = nullptr;
CString gPaletteName;
APaletteParameters gParameters{};
CString gDefaultFolder;

void setHandle(HPALETTE h) {
  gPalette = h;
  // Palette-index colours drawn without a selected palette resolve through the global one.
  plat::SetProcessPalette(h);
}

// A part may run over any entry of the palette, the reserved ones included, as the palette editor allows.
bool scaleOk(int first, int last, int zero, int entries) {
  // zero is an offset within the part, so for a part 162-225 the largest value accepted is 63. A
  // negative one passes because it means that the part has no zero point.
  return first >= 0 && first <= last && last < entries && zero <= last - first;
}

}  // namespace

int LoadPalette(const CString& path) {
  AFile f;
  if (!f.Open(path, 0x8000)) return 0;
  return LoadPalette(f, path);
}

int LoadPalette(ABFile& f, const CString& name) {
  alignas(LOGPALETTE) unsigned char record[kPaletteRecordBytes];
  APaletteParameters par;
  if (!f.ReadL(record, sizeof record) || !f.ReadL(&par, sizeof par)) return 0;
  const auto* lp = reinterpret_cast<const LOGPALETTE*>(record);
  int entries = lp->palNumEntries;
  // CreatePalette reads as many entries as the record claims, so the count must be checked against
  // the 236 that the buffer has room for.
  if (entries < 1 || entries > kPaletteEntries) return 0;
  if (!scaleOk(par.colorFirst, par.colorLast, par.colorZero, entries) ||
      !scaleOk(par.greyFirst, par.greyLast, par.greyZero, entries))
    return 0;
  HPALETTE h = CreatePalette(lp);
  if (!h) return 0;  // the old palette stays
  if (gPalette) DeleteObject(gPalette);
  setHandle(h);
  gParameters = par;
  gPaletteName = name;
  return 1;
}

int LoadDefaultPalette() { return LoadPalette((gDefaultFolder.IsEmpty() ? getExePath() : gDefaultFolder) + "defpal.pal"); }

void SetDefaultPaletteFolder(const CString& folder) { gDefaultFolder = folder; }

HPALETTE* GetGlobalPalette() { return &gPalette; }

void SetGlobalPalette(HPALETTE h) { setHandle(h); }

void DeleteGlobalPalette() {
  if (!gPalette) return;
  DeleteObject(gPalette);
  setHandle(nullptr);
}

APaletteParameters& glPalPar() { return gParameters; }

CString GetGlobalPaletteName() { return gPaletteName; }

int GetGlobalPaletteColors(int first, int last, AArray<DWORD>& colors) {
  colors.Free();
  int n = last - first + 1;
  if (!gPalette || first < 0 || n < 1) return 0;
  AArray<PALETTEENTRY> e;
  e.GrowBy(n);
  if (e.count() != n) return 0;
  // A range that runs past the end of the palette yields fewer entries than asked for and counts
  // as a failure.
  if ((int)GetPaletteEntries(gPalette, (UINT)first, (UINT)n, e.lpArray()) != n) return 0;
  colors.GrowBy(n);
  if (colors.count() != n) return 0;
  for (int i = 0; i < n; ++i) colors(i) = RGB(e(i).peRed, e(i).peGreen, e(i).peBlue);
  return 1;
}
