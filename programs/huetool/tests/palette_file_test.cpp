// The palette file: the default palette byte for byte, what the drawing kit reads back from it, files refused
// before anything is taken from them, and writes that replace a file only when complete.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include <colour/APalette.h>
#include <foundation/AMemFile.h>
#include <plattest/GuiTest.h>

#include "../../../basecore/tests/test_util.h"
#include "PaletteFile.h"

namespace palette_file_test {

namespace {

std::string golden() { return readAll(std::string(SUITE_TESTDATA) + "/palettes/default.pal"); }

// The file image as a string, so that tests can compare it, cut it with substr and patch single
// bytes.
std::string bytesOf(const HuePalette& p) {
  std::vector<unsigned char> b = PaletteBytes(p);
  return std::string(b.begin(), b.end());
}

HuePalette defaultPalette() {
  HuePalette p;
  DefaultPalette(p);
  return p;
}

COLORREF scaleColor(const HuePalette& p, int i) { return RGB(p.scale[i][0], p.scale[i][1], p.scale[i][2]); }

// Compares the built palette with the reference file and then spot-checks values by hand. At entry
// 5 red is 255 x 5 / 161 = 7.9, rounded to 8. Entries 161 and 162 are neighbours with a marker
// each, which gives the hard step from red to black.
TEST(PaletteFile, TheDefaultPaletteIsTheGoldenFile) {
  const HuePalette p = defaultPalette();
  const std::string file = bytesOf(p);
  ASSERT_EQ(file.size(), 1060u);
  EXPECT_EQ(file, golden());
  EXPECT_EQ(scaleColor(p, 5), RGB(8, 0, 0));
  EXPECT_EQ(scaleColor(p, 80), RGB(127, 0, 0));
  EXPECT_EQ(scaleColor(p, 161), RGB(255, 0, 0));
  EXPECT_EQ(scaleColor(p, 162), RGB(0, 0, 0));
  EXPECT_EQ(scaleColor(p, 225), RGB(255, 255, 255));
  const int parts[6] = {p.parts.colorFirst, p.parts.colorLast, p.parts.colorZero,
                        p.parts.greyFirst,  p.parts.greyLast,  p.parts.greyZero};
  EXPECT_EQ(std::vector<int>(parts, parts + 6), (std::vector<int>{0, 161, -1, 162, 225, -1}));
  ASSERT_EQ(p.markers.count(), 4);
  const int entries[4] = {0, 161, 162, 225};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(p.markers(k).index, entries[k]) << k;

  // Read back: the same palette.
  AMemFile f(file.data(), file.size());
  // Starts empty, so whatever the second image contains must have come through the reader.
  HuePalette back;
  ASSERT_EQ(ReadPaletteFile(f, back), PaletteRead::Ok);
  EXPECT_EQ(bytesOf(back), file);
}

// The drawing kit keeps one global palette, so this test runs in the GUI fixture, which also
// supplies the temporary path.
class PaletteFileGui : public plat::test::GuiTest {};

TEST_F(PaletteFileGui, TheDrawingKitReadsTheSameColours) {
  const HuePalette p = defaultPalette();
  const CString path = TempPath("default.pal");
  ASSERT_TRUE(WritePaletteFile(path, p));
  ASSERT_EQ(LoadPalette(path), 1);
  AArray<DWORD> colors;
  ASSERT_EQ(GetGlobalPaletteColors(0, kPaletteEntries - 1, colors), 1);
  for (int i = 0; i < kScaleColors; ++i) EXPECT_EQ(colors(i), scaleColor(p, i)) << i;
  // The kit counts the reserved colours on from the scale, so the first of them is entry 226.
  for (int k = 0; k < kReservedColors; ++k) EXPECT_EQ(colors(kScaleColors + k), p.reserved[k]) << k;
  EXPECT_EQ(glPalPar().colorLast, 161);
  EXPECT_EQ(glPalPar().greyFirst, 162);
  // Drops the global palette so that it does not carry over into later tests.
  DeleteGlobalPalette();
}

// Files that fail a check: the section named, and the palette given left as it was.
TEST(PaletteFile, FilesThatFailACheckChangeNothing) {
  const std::string good = bytesOf(defaultPalette());
  // Copies the value in the machine's byte order, which matches the little-endian file on a
  // little-endian machine.
  auto put32 = [](std::string& s, size_t at, uint32_t v) { std::memcpy(&s[at], &v, 4); };
  // A marker record has its entry at offset 0 and its place, a double, at offset 8; marker 1
  // starts at 964 + 24 = 988.
  auto putPos = [](std::string& s, int marker, double v) { std::memcpy(&s[964 + 24 * (size_t)marker + 8], &v, 8); };
  struct Case {
    const char* what;
    std::string bytes;
    PaletteRead expected;
  };
  std::vector<Case> cases = {
      {"empty", "", PaletteRead::Palette},
      {"cut in the palette block", good.substr(0, 500), PaletteRead::Palette},
      {"cut in the part numbers", good.substr(0, 955), PaletteRead::Parts},
      {"no marker count", good.substr(0, 960), PaletteRead::Markers},
      {"cut in the markers", good.substr(0, 1000), PaletteRead::Markers},
      {"a byte after the markers", good + "x", PaletteRead::Markers},
  };
  {
    std::string s = good;
    // The count is the second 16-bit number of the file. 235 and 236 differ in the low byte alone,
    // so one byte is enough.
    s[2] = (char)235;  // entry count
    cases.push_back({"235 entries", s, PaletteRead::Palette});
  }
  // Values on both sides of the allowed 2..226, and 0xFFFFFFFF, which is -1 as an int32. A count
  // of 1000000000 would mean 24 GB of records, so it has to be refused before memory is taken for
  // them.
  for (uint32_t count : {1000000000u, 1u, 0u, 227u, 0xFFFFFFFFu}) {
    std::string s = good;
    put32(s, 960, count);
    cases.push_back({"marker count", s, PaletteRead::Markers});
  }
  {
    std::string s = good;
    put32(s, 964 + 24, 300);  // an entry beyond the scale
    cases.push_back({"index 300", s, PaletteRead::Markers});
  }
  {
    std::string s = good;
    putPos(s, 2, 0.5);  // before the marker in front of it
    // The entry is set to match the new place, 0.5 x 225 + 0.5 = 113, so that the order is the one
    // rule broken: marker 1 lies at about 0.716.
    put32(s, 964 + 48, (uint32_t)MarkerIndex(0.5));
    cases.push_back({"places out of order", s, PaletteRead::Markers});
  }
  {
    std::string s = good;
    // Comparisons with NaN are false, so a check that merely looks for a place smaller than the
    // one before would let it through.
    putPos(s, 1, NAN);
    cases.push_back({"a place that is not a number", s, PaletteRead::Markers});
  }
  {
    std::string s = good;
    put32(s, 964 + 24, 100);  // the entry is not the one of its place
    cases.push_back({"index and place disagree", s, PaletteRead::Markers});
  }
  {
    std::string s = good;
    putPos(s, 3, 0.99);
    // 0.99 gives entry 223. Order and entry are both right, which leaves the missing end at 1 as
    // the reason to refuse.
    put32(s, 964 + 72, (uint32_t)MarkerIndex(0.99));
    cases.push_back({"last marker not at the end", s, PaletteRead::Markers});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HuePalette p;
    // Two values that neither a fresh palette nor the default file has here, so that a reader
    // writing into p before its checks are done would be noticed.
    p.scale[7][1] = 99;
    p.parts.greyZero = 12;
    AMemFile f(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(ReadPaletteFile(f, p), c.expected);
    EXPECT_EQ(p.scale[7][1], 99);
    EXPECT_EQ(p.parts.greyZero, 12);
    EXPECT_EQ(p.markers.count(), 0);
  }
}

TEST(PaletteFile, WritesReplaceAFileOnlyWhenComplete) {
  TempDir dir;
  const std::string path = dir.path("p.pal");
  writeAll(path, "old contents");
  HuePalette p = defaultPalette();
  ASSERT_TRUE(WritePaletteFile(path.c_str(), p));
  EXPECT_EQ(readAll(path), golden());
  // A folder that does not exist: nothing written, nothing left behind.
  EXPECT_FALSE(WritePaletteFile(dir.path("missing/p.pal").c_str(), p));
  // Counts what is left in the folder: p.pal alone. A scratch file left by either write would make
  // it 2.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.dir())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(PaletteFile, TheScaleRunsBetweenNeighbouringMarkers) {
  HuePalette p;
  p.markers.Add(MakeMarker(0.0, RGB(0, 100, 200)));
  p.markers.Add(MakeMarker(0.4, RGB(90, 100, 0)));
  p.markers.Add(MakeMarker(0.4, RGB(255, 255, 255)));  // a step: two markers on one entry
  p.markers.Add(MakeMarker(1.0, RGB(0, 0, 0)));
  // Rebuilding expects markers in order that cover the whole scale, so the hand-made list is
  // checked first. Equal places are allowed.
  ASSERT_TRUE(MarkersValid(p.markers));
  RebuildScale(p.markers, p.scale);
  // 0.4 x 225 + 0.5 = 90.5, truncated to 90.
  EXPECT_EQ(p.markers(1).index, 90);
  EXPECT_EQ(scaleColor(p, 0), RGB(0, 100, 200));
  // Halfway between entries 0 and 90: red rises from 0 to 45, blue falls from 200 to 100, and
  // green is 100 at both ends.
  EXPECT_EQ(scaleColor(p, 45), RGB(45, 100, 100));
  EXPECT_EQ(scaleColor(p, 90), RGB(255, 255, 255));  // the later marker of the step wins
  EXPECT_EQ(scaleColor(p, 91), RGB(253, 253, 253));  // 255 - 255 / 135, rounded
  EXPECT_EQ(scaleColor(p, 225), RGB(0, 0, 0));
}

}  // namespace

}  // namespace palette_file_test
