/*
 * Builds a palette file in memory: the palette record, the six part numbers, then the marker list.
 * The 226 scale entries are interpolated between neighbouring markers and the ten reserved colours
 * follow them. Numbers are split into bytes by shifting, low byte first, so the layout does not
 * depend on the machine's byte order. LoadPalette reads the first 960 bytes of this layout and
 * stops before the markers.
 */
#include "colour/DefaultPalette.h"

#include <cstdint>
#include <cstring>

namespace {

struct Marker {
  int32_t index;
  double position;
  unsigned char red, green, blue;
};

const Marker kMarkers[] = {
    {0, 0.0, 0, 0, 0}, {161, 161.0 / 225, 255, 0, 0}, {162, 0.72, 0, 0, 0}, {225, 1.0, 255, 255, 255}};
const unsigned char kReserved[10][3] = {{255, 255, 255}, {0, 0, 0},     {127, 127, 127}, {191, 191, 191},
                                        {255, 255, 0},   {0, 255, 255}, {255, 0, 255},   {255, 0, 0},
                                        {0, 255, 0},     {0, 0, 255}};
const int16_t kParts[6] = {0, 161, -1, 162, 225, -1};

void put16(std::vector<unsigned char>& out, uint16_t v) {
  out.push_back((unsigned char)(v & 0xFF));
  out.push_back((unsigned char)(v >> 8));
}
void put32(std::vector<unsigned char>& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back((unsigned char)((v >> (8 * k)) & 0xFF));
}

}  // namespace

std::vector<unsigned char> DefaultPaletteFile() {
  // The scale between neighbouring markers, per channel from one to the other, rounded.
  unsigned char scale[226][3] = {};
  const int markers = (int)(sizeof kMarkers / sizeof kMarkers[0]);
  for (int j = 1; j < markers; ++j) {
    const Marker &a = kMarkers[j - 1], &b = kMarkers[j];
    const unsigned char ca[3] = {a.red, a.green, a.blue}, cb[3] = {b.red, b.green, b.blue};
    // Entry 0 gets its colour here; a later marker's entry was already written as the end of the
    // span before it.
    for (int c = 0; c < 3; ++c) scale[a.index][c] = ca[c];
    const int span = b.index - a.index;
    // Adding 0.5 before the truncating cast rounds to nearest. Entry 1 lies in the span 0-161 with
    // red going from 0 to 255: 1 * 255 / 161 + 0.5 = 2.08, stored as 2. The span 161-162 has
    // length 1, so red drops to black in one step.
    for (int g = 1; g <= span; ++g)
      for (int c = 0; c < 3; ++c)
        scale[a.index + g][c] = (unsigned char)(ca[c] + g * ((double)(cb[c] - ca[c]) / span) + 0.5);
  }
  std::vector<unsigned char> out;
  put16(out, 0x0300);
  put16(out, 236);
  for (int i = 0; i < 236; ++i) {
    const unsigned char* c = i < 226 ? scale[i] : kReserved[i - 226];
    out.insert(out.end(), {c[0], c[1], c[2], 1});
  }
  // The -1 of a missing zero point goes out as 0xFFFF and reads back as -1 in an int16_t.
  for (int16_t p : kParts) put16(out, (uint16_t)p);
  put32(out, (uint32_t)markers);
  for (const Marker& m : kMarkers) {
    put32(out, (uint32_t)m.index);
    // These four zero bytes put the position at offset 8 of the marker, and the five after the
    // colours fill it up to 24 bytes.
    put32(out, 0);
    uint64_t bits;
    std::memcpy(&bits, &m.position, sizeof bits);
    for (int k = 0; k < 8; ++k) out.push_back((unsigned char)((bits >> (8 * k)) & 0xFF));
    out.insert(out.end(), {m.red, m.green, m.blue, 0, 0, 0, 0, 0});
  }
  return out;
}
