// Sample levels of the format modules, by code (the sample bits read as an unsigned number).
#pragma once

namespace streams {

struct LevelTable {
  float v[256];
};

constexpr float kHighLevel = 3.3359f;  // bit pattern 0x40557F63

constexpr LevelTable negated(const LevelTable& t) {
  LevelTable n{};
  for (int k = 0; k < 256; ++k) n.v[k] = -t.v[k];
  return n;
}

// (2b - 255) / 256 in double, stored as float: no byte maps to 0.
constexpr LevelTable eightBitLevels() {
  LevelTable t{};
  for (int b = 0; b < 256; ++b) t.v[b] = (float)((2.0 * b - 255.0) / 256.0);
  return t;
}

// Codes 0..7 from -0.875 to +0.875 in steps of 0.25; codes 8..15 go on with the same step, so that
// every code keeps a level of its own.
constexpr LevelTable fourBitLevels() {
  LevelTable t{};
  for (int c = 0; c < 16; ++c) t.v[c] = (float)((2.0 * c - 7.0) / 8.0);
  return t;
}

// VDIF, VDIFB and K5: offset binary.
inline constexpr LevelTable kOffset1 = {{-1.0f, 1.0f}};
inline constexpr LevelTable kOffset2 = {{-kHighLevel, -1.0f, 1.0f, kHighLevel}};
inline constexpr LevelTable kOffset4 = fourBitLevels();
inline constexpr LevelTable kLevels8 = eightBitLevels();

// ZPW, ZPV, Mark5B, Mark4 and VLBA: bit 0 is the positive level; 2-bit codes are sign + 2 * magnitude.
inline constexpr LevelTable kSign1 = {{1.0f, -1.0f}};
inline constexpr LevelTable kSignMag2 = {{-kHighLevel, 1.0f, -1.0f, kHighLevel}};
inline constexpr LevelTable kSign1Negated = negated(kSign1);
inline constexpr LevelTable kSignMag2Negated = negated(kSignMag2);
// The second 2-bit level map of ZPW.
inline constexpr LevelTable kZpwMapB = {{-1.0f, 1.0f, -kHighLevel, kHighLevel}};

}  // namespace streams
