/*
 * Converts palettes to and from their file form, checks marker lists and computes the scale from
 * them. Values are packed byte by byte, low byte first, so the file does not depend on struct
 * layout or the machine's byte order. MakeMarker and MarkersValid both take the entry from
 * MarkerIndex, so a made marker passes the check that its entry fits its position. Reading fills
 * the caller's palette only after all checks have passed.
 */
#include "PaletteFile.h"

#include <cmath>
#include <cstring>

#include <foundation/AFile.h>
#include <foundation/FilePath.h>
#include <platcore/files.h>

namespace {

const APalInfoItem kNoMarker{};

void put16(std::vector<unsigned char>& out, uint16_t v) {
  out.push_back((unsigned char)(v & 0xFF));
  out.push_back((unsigned char)(v >> 8));
}
void put32(std::vector<unsigned char>& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back((unsigned char)(v >> (8 * k)));
}
void put64(std::vector<unsigned char>& out, uint64_t v) {
  for (int k = 0; k < 8; ++k) out.push_back((unsigned char)(v >> (8 * k)));
}
uint16_t get16(const unsigned char* p) { return (uint16_t)(p[0] | p[1] << 8); }
// Each byte is widened before shifting; as an int, a high byte of 128 or more shifted by 24 would
// overflow.
uint32_t get32(const unsigned char* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }
uint64_t get64(const unsigned char* p) { return (uint64_t)get32(p) | (uint64_t)get32(p + 4) << 32; }

}  // namespace

// Rounds to the nearest entry: 0.72 x 225 + 0.5 = 162.5 gives 162. Positions 0.0 to 1.0 give
// entries 0 to 225.
int MarkerIndex(double position) { return (int)(position * 225 + 0.5); }

APalInfoItem MakeMarker(double position, COLORREF colour) {
  APalInfoItem m = kNoMarker;
  m.position = position;
  m.index = MarkerIndex(position);
  m.red = GetRValue(colour);
  m.green = GetGValue(colour);
  m.blue = GetBValue(colour);
  return m;
}

// Fills the entries between each pair of neighbours linearly, per channel. From black at 0 to red
// 255 at 161, entry 80 gets 80 x 255 / 161 + 0.5 = 127.2, stored as 127.
void RebuildScale(const AArray<APalInfoItem>& markers, unsigned char scale[kScaleColors][3]) {
  for (int j = 1; j < markers.count(); ++j) {
    const APalInfoItem &a = markers(j - 1), &b = markers(j);
    // An entry outside the scale would write past the array, so such a pair is passed over.
    if (a.index < 0 || a.index >= kScaleColors || b.index < 0 || b.index >= kScaleColors) continue;
    const int ca[3] = {a.red, a.green, a.blue}, cb[3] = {b.red, b.green, b.blue};
    for (int c = 0; c < 3; ++c) scale[a.index][c] = (unsigned char)ca[c];
    const int span = b.index - a.index;
    // Two markers on one entry give span 0: the loop does not run and nothing is divided by zero.
    for (int g = 1; g <= span; ++g)
      for (int c = 0; c < 3; ++c)
        scale[a.index + g][c] = (unsigned char)(ca[c] + g * ((double)(cb[c] - ca[c]) / span) + 0.5);
  }
}

bool MarkersValid(const AArray<APalInfoItem>& m) {
  const int n = m.count();
  if (n < kMinMarkers || n > kMaxMarkers) return false;
  if (m(0).index != 0 || m(0).position != 0.0 || m(n - 1).index != 225 || m(n - 1).position != 1.0) return false;
  for (int i = 0; i < n; ++i) {
    const double p = m(i).position;
    if (!(p >= 0.0 && p <= 1.0)) return false;  // NaN too
    if (i > 0 && p < m(i - 1).position) return false;
    // The range test above has to come first, as converting a huge or NaN position to int is
    // undefined.
    if (m(i).index != MarkerIndex(p)) return false;
  }
  return true;
}

void DefaultPalette(HuePalette& p) {
  static const COLORREF reserved[kReservedColors] = {
      RGB(255, 255, 255), RGB(0, 0, 0),   RGB(127, 127, 127), RGB(191, 191, 191), RGB(255, 255, 0),
      RGB(0, 255, 255),   RGB(255, 0, 255), RGB(255, 0, 0),   RGB(0, 255, 0),     RGB(0, 0, 255)};
  std::memcpy(p.reserved, reserved, sizeof reserved);
  p.markers.Free();
  p.markers.Add(MakeMarker(0.0, RGB(0, 0, 0)));
  // This marker and the next fall on the adjacent entries 161 and 162, so the colour part runs
  // from black to red and the grey part starts again at black, without a blend between them.
  p.markers.Add(MakeMarker(161.0 / 225, RGB(255, 0, 0)));
  p.markers.Add(MakeMarker(0.72, RGB(0, 0, 0)));
  p.markers.Add(MakeMarker(1.0, RGB(255, 255, 255)));
  std::memset(p.scale, 0, sizeof p.scale);
  RebuildScale(p.markers, p.scale);
  p.parts = APaletteParameters{0, 161, -1, 162, 225, -1};
}

std::vector<unsigned char> PaletteBytes(const HuePalette& p) {
  std::vector<unsigned char> out;
  out.reserve((size_t)kPaletteHeadBytes + 24 * (size_t)p.markers.count());
  put16(out, 0x0300);
  put16(out, kPaletteEntries);
  for (int i = 0; i < kScaleColors; ++i) out.insert(out.end(), {p.scale[i][0], p.scale[i][1], p.scale[i][2], 1});
  for (COLORREF c : p.reserved) out.insert(out.end(), {GetRValue(c), GetGValue(c), GetBValue(c), 1});
  const int16_t parts[6] = {p.parts.colorFirst, p.parts.colorLast, p.parts.colorZero,
                            p.parts.greyFirst,  p.parts.greyLast,  p.parts.greyZero};
  // A zero point of -1 is stored as 0xFFFF and becomes -1 again through the int16_t cast when
  // read.
  for (int16_t v : parts) put16(out, (uint16_t)v);
  put32(out, (uint32_t)p.markers.count());
  for (int i = 0; i < p.markers.count(); ++i) {
    const APalInfoItem& m = p.markers(i);
    put32(out, (uint32_t)m.index);
    put32(out, 0);
    uint64_t bits;
    std::memcpy(&bits, &m.position, sizeof bits);
    put64(out, bits);
    out.insert(out.end(), {m.red, m.green, m.blue, 0, 0, 0, 0, 0});
  }
  return out;
}

// Writes a scratch file and renames it to path only when it is complete, so a failed write leaves
// an existing palette file untouched.
bool WritePaletteFile(const CString& path, const HuePalette& p) {
  const std::vector<unsigned char> bytes = PaletteBytes(p);
  AFile f;
  CString scratch;
  if (!OpenScratchFile(path, f, scratch)) return false;
  bool ok = f.WriteL(bytes.data(), (int64_t)bytes.size()) != 0;
  // Close stands first so that it runs even after a failed write.
  ok = f.Close() && ok;
  if (ok && plat::renameFile(scratch, path) != 0) ok = false;
  if (!ok) plat::removeFile(scratch);
  return ok;
}

PaletteRead ReadPaletteFile(ABFile& f, HuePalette& p) {
  const int64_t size = f.GetFileSize();
  unsigned char block[kPaletteRecordBytes];
  if (!f.ReadL(block, sizeof block) || get16(block + 2) != kPaletteEntries) return PaletteRead::Palette;
  unsigned char par[sizeof(APaletteParameters)];
  if (!f.ReadL(par, sizeof par)) return PaletteRead::Parts;
  unsigned char cnt[4];
  if (!f.ReadL(cnt, sizeof cnt)) return PaletteRead::Markers;
  const int n = (int)get32(cnt);
  // Checked before the records are read, since n sets how much goes into the fixed buffer. A count
  // of 2^31 or more turns negative and fails the minimum; the exact size rejects both cut-off
  // files and trailing bytes.
  if (n < kMinMarkers || n > kMaxMarkers || size != kPaletteHeadBytes + 24 * (int64_t)n) return PaletteRead::Markers;
  unsigned char records[24 * kMaxMarkers];
  if (!f.ReadL(records, 24 * (int64_t)n)) return PaletteRead::Markers;
  AArray<APalInfoItem> markers(0, n, 256);
  for (int i = 0; i < n; ++i) {
    const unsigned char* r = records + 24 * i;
    APalInfoItem m = kNoMarker;
    m.index = (int32_t)get32(r);
    const uint64_t bits = get64(r + 8);
    std::memcpy(&m.position, &bits, sizeof bits);
    m.red = r[16];
    m.green = r[17];
    m.blue = r[18];
    markers.Add(m);
  }
  if (markers.count() != n || !MarkersValid(markers)) return PaletteRead::Markers;

  // Entries start after the 4-byte header and take 4 bytes each; the fourth is not kept, and
  // PaletteBytes writes it as 1.
  for (int i = 0; i < kScaleColors; ++i) std::memcpy(p.scale[i], block + 4 + 4 * i, 3);
  for (int k = 0; k < kReservedColors; ++k) {
    const unsigned char* e = block + 4 + 4 * (kScaleColors + k);
    p.reserved[k] = RGB(e[0], e[1], e[2]);
  }
  int16_t v[6];
  for (int k = 0; k < 6; ++k) v[k] = (int16_t)get16(par + 2 * k);
  p.parts = APaletteParameters{v[0], v[1], v[2], v[3], v[4], v[5]};
  p.markers = markers;
  return PaletteRead::Ok;
}
