// The process's global palette: 236 entries (0-225 the colour and grey scales of maps, 226-235 the ten work
// colours), the six numbers that place the scales in it, and the file it came from. UI thread only.
#pragma once
#include <cstdint>

#include <foundation/AArray.h>
#include <platcore/CString.h>
#include <platgui/gditypes.h>

class ABFile;

#pragma pack(push, 1)
struct APaletteParameters {
  int16_t colorFirst;  // first entry of the colour scale
  int16_t colorLast;   // its last entry
  int16_t colorZero;   // offset from colorFirst of the entry for 0; negative: none
  int16_t greyFirst;
  int16_t greyLast;
  int16_t greyZero;
};
#pragma pack(pop)
static_assert(sizeof(APaletteParameters) == 12, "palette parameters are six int16");

// Palette file: version and count (2 bytes each), 236 entries of red, green, blue, flags, then the parameters.
constexpr int kPaletteEntries = 236;
constexpr int kPaletteScaleEntries = 226;
constexpr int kPaletteRecordBytes = 4 + 4 * kPaletteEntries;                  // 948
constexpr int kPaletteFileBytes = kPaletteRecordBytes + (int)sizeof(APaletteParameters);  // 960

// Reads a palette file and makes it the global palette. 0 when the file cannot be opened, is short, holds more
// than 236 entries or scale indexes outside the colour scales (0-225, within the entries): palette, name and
// parameters then stay as they were.
int LoadPalette(const CString& path);
// The same from a file already open at its start; name becomes the global name.
int LoadPalette(ABFile& file, const CString& name);
// The file "defpal.pal" in the running program's folder (or in the folder set below).
int LoadDefaultPalette();
// The folder LoadDefaultPalette reads from, ending with "/"; empty: the running program's folder.
void SetDefaultPaletteFolder(const CString& folder);
// The address of the global handle; valid for the life of the process.
HPALETTE* GetGlobalPalette();
// Makes h the global palette (owned by the caller); the previous one is not deleted.
void SetGlobalPalette(HPALETTE h);
// Deletes the global palette object and sets the handle to null; name and parameters stay.
void DeleteGlobalPalette();
APaletteParameters& glPalPar();
CString GetGlobalPaletteName();
// Entries first to last as COLORREF values; 0 with colors empty when they cannot all be read.
int GetGlobalPaletteColors(int first, int last, AArray<DWORD>& colors);
