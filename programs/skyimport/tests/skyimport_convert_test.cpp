// skyimport's conversion and the path rules of its boxes.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../../convkit/tests/conv_test_util.h"
#include "SkyimportConvert.h"
#include "maps/AMapFile.h"
#include "maps/AMapHeader.h"

namespace skyimport_convert_test {

using namespace convtest;

namespace {

// Keeps the three kinds of report apart: message text is joined as the dialog would show it, while
// boxes and progress values stay in call order.
struct Recorder : SkyimportReport {
  std::string text;
  std::vector<std::string> boxes;
  std::vector<int> progress;
  void AppendMessage(const std::string& t) override { text += t; }
  void SystemBox(const std::string& t) override { boxes.push_back(t); }
  void SetProgress(int p) override { progress.push_back(p); }
};

TEST(SkyimportPaths, ExtensionsOfTheFileNameOnly) {
  // Covers a dot only in the folder, two dots in the name, where just the last part changes, a
  // bare name, and backslash separators.
  const std::pair<const char*, const char*> cases[] = {
      {"/d/data.old/m87.fits", "/d/data.old/m87.exm"},
      {"/d/data.old/m87", "/d/data.old/m87.exm"},
      {"/d/obs/m87.image.fits", "/d/obs/m87.image.exm"},
      {"map", "map.exm"},
      {"C:\\data.old\\m87.fits", "C:\\data.old\\m87.exm"},
  };
  for (auto& [in, out] : cases) EXPECT_EQ(skyimport::WithExtension(in, "exm"), out) << in;
  EXPECT_FALSE(skyimport::HasExtension("map"));
  EXPECT_TRUE(skyimport::HasExtension("map.fits"));
  EXPECT_FALSE(skyimport::HasExtension("/d/data.old/map"));
}

TEST(SkyimportConvert, MessagesAppendAndTheBarReturnsToZero) {
  TempDir dir;
  Recorder rec;
  std::string out = dir.path("m87.exm");
  ASSERT_TRUE(skyimport::Convert(imageFixture("cube.fits"), out, rec));
  EXPECT_EQ(rec.text, "Not found Date!\r\nFITS File :\r\n" + imageFixture("cube.fits") + "\r\nconverted to EXM File :\r\n" + out);
  // Convert itself sends the last value, so the list cannot be empty here.
  EXPECT_EQ(rec.progress.back(), 0);
  // The map is opened again from disk to check what was really written.
  AMapFile f;
  ASSERT_TRUE(f.Open(out.c_str(), 0));
  AMapHeader h;
  ASSERT_TRUE(h.Load(f));
  EXPECT_TRUE(h.mix == AStokesMix());  // no STOKES axis: both items unset
  EXPECT_EQ(f.GetMatrixSize().cx, 5);

  Recorder bad;
  EXPECT_FALSE(skyimport::Convert(dir.path("missing.fits"), out, bad));
  EXPECT_EQ(bad.text, "Can`t Open:\r\n" + dir.path("missing.fits") + "\r\n");
  // One recorder serves both calls, so the order of its boxes shows which path each call
  // complained about.
  Recorder empty;
  EXPECT_FALSE(skyimport::Convert("", out, empty));
  EXPECT_FALSE(skyimport::Convert(imageFixture("cube.fits"), "", empty));
  EXPECT_EQ(empty.boxes, (std::vector<std::string>{"Is absent Input File Name", "Is absent Output File Name"}));

  // A FITS library error in its own form: a DATE-OBS that does not parse.
  std::string odd = dir.path("odd.fits");
  writeAll(odd, readAll(imageFixture("plain.fits")));
  std::string bytes = readAll(odd);
  size_t at = bytes.find("DATE-OBS= '2000-01-01'");
  ASSERT_NE(at, std::string::npos);
  // Both strings are 22 characters long, so the replacement shifts nothing in the file and only
  // the date value becomes invalid. FITS headers use fixed 80-character records, which a different
  // length would misalign.
  bytes.replace(at, 22, "DATE-OBS= 'yesterday!'");
  writeAll(odd, bytes);
  Recorder err;
  EXPECT_FALSE(skyimport::Convert(odd, dir.path("odd.exm"), err));
  // Only the prefix is compared, because the rest is the library's own wording.
  EXPECT_EQ(err.text.rfind("FITS ERROR:\r\n", 0), 0u) << err.text;
  // The failed conversion must leave no output file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.path("odd.exm")));
}

}  // namespace

}  // namespace skyimport_convert_test
