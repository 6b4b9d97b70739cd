// The palette file of the suite: a 948-byte palette record (version 0x0300, 236 entries of red, green, blue and
// flags), the six part numbers, an int32 marker count and the 24-byte marker records, little-endian, nothing
// after the last marker. Entries 0..225 are the scale as shown, 226..235 the ten reserved colours; the part
// numbers hold the zero points as offsets from their starts.
#pragma once
#include <vector>

#include <colour/APalette.h>
#include <foundation/AArray.h>
#include <platcore/CString.h>

#include "APalInfoItem.h"

class ABFile;

constexpr int kScaleColors = 226;
constexpr int kReservedColors = 10;
constexpr int kMinMarkers = 2;
constexpr int kMaxMarkers = 226;
constexpr int kPaletteHeadBytes = 964;  // everything before the markers

struct HuePalette {
  unsigned char scale[kScaleColors][3] = {};
  COLORREF reserved[kReservedColors] = {};
  APaletteParameters parts{};
  AArray<APalInfoItem> markers{0, 0, 256};
};

// The palette entry of a marker at a position: position x 225 + 0.5, truncated.
int MarkerIndex(double position);
APalInfoItem MakeMarker(double position, COLORREF colour);
// Interpolates the scale between neighbouring markers; entries outside the markers' range are kept.
void RebuildScale(const AArray<APalInfoItem>& markers, unsigned char scale[kScaleColors][3]);
// At least two and at most 226 markers, the first at entry 0 and place 0, the last at 225 and 1, places in
// order, each entry the one of its place.
bool MarkersValid(const AArray<APalInfoItem>& markers);

// The suite's default palette: black to red over entries 0..161, black to white over 162..225, the colour part
// 0..161 and the grey part 162..225 without zero points.
void DefaultPalette(HuePalette& p);

// The whole file.
std::vector<unsigned char> PaletteBytes(const HuePalette& p);
// Writes the file through a scratch file beside it, which replaces it only when complete.
bool WritePaletteFile(const CString& path, const HuePalette& p);

// Which section of a file failed its check.
enum class PaletteRead { Ok, Palette, Parts, Markers };
// Reads a whole file from its start into p; p is left as it was unless the result is Ok.
PaletteRead ReadPaletteFile(ABFile& f, HuePalette& p);
