// The settings profile: what a closed frame writes and the next one reads, and the side file beside it.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <colour/APalette.h>
#include <foundation/AMemFile.h>
#include <foundation/FilePath.h>
#include <platcore/files.h>
#include <platcore/profile.h>

#include "skymap_test_util.h"

namespace skymap_settings_test {

using namespace skymaptest;

namespace {

// Runs the main frame through sessions and checks what passes between them by two stores, the
// profile and qelimage.bin. One group of tests changes a frame, calls Close(), which saves, and
// then looks at the stored data or at the frame a second Start() returns. Another group prepares
// the stores with SetIni() and WriteBytes() and looks at what Start() makes of them. The order
// matters in both: stored values are current only after Close(), and prepared ones must be written
// while no frame is open, since a closing frame saves its own state over them.
class SettingsTest : public SkymapTest {
protected:
  CString Ini() const { return AfxGetApp()->m_pszProfileName; }
  // The default -999 tells a missing entry from a stored 0. The API returns an unsigned number, so
  // the cast is what brings back a negative entry such as -1230.
  int IniInt(const char* section, const char* key) { return (int)GetPrivateProfileInt(section, key, -999, Ini()); }
  std::string IniString(const char* section, const char* key) {
    char buf[512];
    GetPrivateProfileString(section, key, "<none>", buf, sizeof buf, Ini());
    return buf;
  }
  // A null value deletes the key; the transfer function test uses this to take out single points.
  void SetIni(const char* section, const char* key, const char* value) {
    WritePrivateProfileString(section, key, value, Ini());
  }
  static std::string Bytes(const CString& path) {
    std::ifstream in(path.GetString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The temporary stream is closed at the end of the statement, so the bytes are on disk when the
  // next Start() looks for them. An existing file is replaced.
  static void WriteBytes(const CString& path, const std::string& b) {
    std::ofstream(path.GetString(), std::ios::binary) << b;
  }
  CString Folder(const char* name) {
    CString f = TempPath(name);
    std::filesystem::create_directories(f.GetString());
    return f;
  }
  // A side file with the mark and a visibility record whose SNR weight and unit are given.
  static std::string SideFile(int snrWeight, int uvUnit) {
    AIVisParam p;
    p.snrWeight = snrWeight;
    p.uvUnit = uvUnit;
    TMemFile<> f;
    const int32_t mark = 1000;
    f.Write(&mark, 4);
    p.Store(f);
    // The make-map record follows the visibility record with nothing between them. Its mask length
    // 3 and mix code 0 are the values a test looks for to see that reading went on at the right
    // byte.
    AIMMPar m;
    m.mix.code = 0;
    m.freqMask.reSize(3);
    m.Store(f);
    return f.bytes();
  }
};

TEST_F(SettingsTest, TheWorkingContextComesBackAfterARestart) {
  const CString w1 = Folder("w1/"), w2 = Folder("w2/");
  std::ofstream((w2 + "02_04_dm.amap").GetString()) << "x";
  std::ofstream((w2 + "02_05_cln.amap").GetString()) << "x";
  const std::string a = WriteFixture("a.zid"), b = WriteFixture("b.zid");
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  // Choosing w2 again neither adds a second entry nor moves it: the list stays w2, w1 with w2
  // current. The ZID files below follow the same pattern with a, b, a, so list order and current
  // entry are checked apart from each other.
  f->SelectWorkFolder(w2);
  f->SelectWorkFolder(w1);
  f->SelectWorkFolder(w2);
  f->SelectZIDFile(a.c_str());
  f->SelectZIDFile(b.c_str());
  f->SelectZIDFile(a.c_str());
  Select(f->SourceCombo().m_hWnd, 0);
  Select(f->FreqSelCombo().m_hWnd, 1);
  // Code (0, 1) is the entry whose text reads "CLEAN map" after the restart. It can be selected
  // because the two files written into w2 above fill the tree.
  ASSERT_TRUE(f->Tree().SelectCode(SelectionCode(0, 1)));
  APoint<double> level[4] = {{0, 0}, {0.25, 0.5}, {0.75, 0.875}, {1, 1}};
  f->LevelOP().SetFunc(level, 4);
  APoint<double> color[3] = {{0, 0}, {0.5, 0.125}, {1, 1}};
  f->ColorOP().SetFunc(color, 3);
  SetText(f->LevelsEdit().m_hWnd, "12");
  SetText(f->AngleEdit().m_hWnd, "-12.3");
  Select(f->VisPartCombo().m_hWnd, 3);
  // Entry 3 of the graphic types enables the angle box, which the restarted frame must show as
  // enabled again.
  Select(f->GraphTypeCombo().m_hWnd, 3);
  // These two values are checked through the side file rather than the profile. The weight is set
  // to 0 because a frame without a side file has 1, so a 0 after the restart must have been read.
  f->VisParam().snrWeight = 0;
  f->VisParam().timeStart = 42;
  Close();

  EXPECT_EQ(IniInt("QELIMAGE-ANGLE", "Angle"), -1230) << "rounded half away from zero";
  EXPECT_EQ(IniInt("QELIMAGE-NCONTOUR", "NContour"), 12);
  // The point count is stored beside the points, which are numbered from 0: pt1 is the second of
  // the four.
  EXPECT_EQ(IniInt("QELIMAGE-NCONTOUR", "NContourFN"), 4);
  EXPECT_EQ(IniString("QELIMAGE-NCONTOUR", "pt1"), "0.25,0.5");
  EXPECT_EQ(IniString("QELIMAGE-NCONTOUR", "pal pt1"), "0.5,0.125");
  EXPECT_EQ(IniInt("QELIMAGE-DIR", "nDirs"), 2);
  EXPECT_EQ(IniString("QELIMAGE-DIR", "dir0"), w2.str()) << "oldest first";
  EXPECT_EQ(IniString("QELIMAGE-ZID", "zid1"), b);
  EXPECT_EQ(IniString("QELIMAGE-ZID", "currentZID"), a);
  EXPECT_EQ(IniInt("QELIMAGE-SELECTMAP", "currentMap"), SelectionCode(0, 1));
  EXPECT_EQ(IniInt("VIS", "vs."), 3);

  f = Start();
  ASSERT_TRUE(f);
  // The list keeps the order of first choice while the combo shows it reversed, so the combo's
  // entry 0 is w1 although w2 is current.
  EXPECT_EQ(f->WorkFolders(), (std::vector<CString>{w2, w1}));
  EXPECT_EQ(f->CurrentWorkFolder(), w2);
  EXPECT_EQ(ComboText(f->DirCombo(), 0), w1.str()) << "newest first";
  EXPECT_EQ(f->ZIDFiles(), (std::vector<CString>{a.c_str(), b.c_str()}));
  EXPECT_EQ(f->CurrentZID().str(), a);
  EXPECT_EQ(f->CurrentSourceIndex(), 0);
  EXPECT_EQ(f->CurrentFreqSelIndex(), 1);
  EXPECT_EQ(f->FreqSelCombo().GetCurSel(), 1);
  EXPECT_EQ(f->Tree().GetSelection(), SelectionCode(0, 1));
  EXPECT_EQ(f->Tree().GetItemText(f->Tree().GetSelectedItem()), "CLEAN map");
  ASSERT_EQ(f->LevelOP().GetFuncPts(), 4);
  EXPECT_EQ(f->LevelOP().GetFunc()[2].y, 0.875);
  ASSERT_EQ(f->ColorOP().GetFuncPts(), 3);
  EXPECT_EQ(f->ColorOP().GetFunc()[1].y, 0.125);
  EXPECT_EQ(TitleOf(&f->LevelsEdit()), "12");
  EXPECT_EQ(TitleOf(&f->AngleEdit()), "-12.3");
  EXPECT_TRUE(f->AngleEdit().IsWindowEnabled());
  EXPECT_EQ(f->VisPartCombo().GetCurSel(), 3);
  EXPECT_EQ(f->VisParam().snrWeight, 0) << "the side file was read";
  EXPECT_EQ(f->VisParam().timeStart, 42);
  EXPECT_EQ(f->FitsFolder(), getExePath()) << "the default";
}

TEST_F(SettingsTest, TheBoxesStoreWhatTheyCan) {
  // Level counts from 1 to 32 are taken, blanks around them included; "abc", "0" and "33" leave 8.
  // Those three run before 32 and 5 get stored, so 8 holds whether a refused text falls back to
  // the default or to the last count. Angles are stored in hundredths: 0.005 is half a hundredth
  // and rounds away from zero to 1, -0.005 to -1, and text without a number gives 0.
  struct Case {
    const char* levels;
    int nContour;
    const char* angle;
    int stored;
  } cases[] = {{"abc", 8, "12.3", 1230}, {"0", 8, "-12.3", -1230}, {"33", 8, "abc", 0},
               {"32", 32, "0.005", 1},  {" 5 ", 5, "-0.005", -1}, {"1", 1, "", 0}};
  for (const Case& c : cases) {
    CMainFrame* f = Start();
    ASSERT_TRUE(f);
    SetText(f->LevelsEdit().m_hWnd, c.levels);
    SetText(f->AngleEdit().m_hWnd, c.angle);
    Close();
    EXPECT_EQ(IniInt("QELIMAGE-NCONTOUR", "NContour"), c.nContour) << c.levels;
    EXPECT_EQ(IniInt("QELIMAGE-ANGLE", "Angle"), c.stored) << c.angle;
  }
  // This start reads what the last case stored, a count of 1.
  CMainFrame* f = Start();
  EXPECT_EQ(f->LevelOP().GetPlusLevels(), 1) << "the stored count is the level function's";
}

TEST_F(SettingsTest, TheSideFileHoldsTheMarkAndTheRecords) {
  const std::string a = WriteFixture("a.zid");
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  f->SelectZIDFile(a.c_str());
  {
    // The reader lives only in this block, so the ZID file is closed again before the frame is.
    // Update() fills the parameters from the file, which gives the baseline list and the mask real
    // contents to compare.
    AUVXFile z;
    ASSERT_TRUE(z.Open(a.c_str(), 0));
    ASSERT_EQ(f->VisParam().Update(z, 1, 1), 1);
  }
  // Copies are taken because the frame's own parameters cannot be read after Close().
  const AIVisParam kept = f->VisParam();
  f->MMPar().mix = kept.mix;
  f->MMPar().freqMask.reSize(7);
  const AIMMPar keptPar = f->MMPar();
  Close();
  const CString side = TempPath("qelimage.bin");
  ASSERT_EQ(CMainFrame::SettingsSideFile(true), side);
  const std::string b = Bytes(side);
  ASSERT_GE(b.size(), 4u);
  int32_t mark = 0;
  memcpy(&mark, b.data(), 4);
  EXPECT_EQ(mark, 1000);
  // The mark's four bytes are cut off here, which is why the end position further down is compared
  // with the file size less 4.
  TMemFile<> in(b.substr(4));
  AIVisParam read;
  ASSERT_EQ(read.Load(in), 1);
  EXPECT_EQ(read.baselines.count(), kept.baselines.count());
  EXPECT_EQ(read.freqMask.count(), kept.freqMask.count());
  EXPECT_EQ(read.mix, kept.mix);
  EXPECT_EQ(read.fileEnd, kept.fileEnd);
  AIMMPar par;
  // This load starts where the first one stopped, so it succeeds only if the visibility record
  // reads back exactly as many bytes as it wrote.
  ASSERT_EQ(par.Load(in), 1) << "the make-map parameters follow";
  EXPECT_EQ(par.freqMask.count(), keptPar.freqMask.count());
  EXPECT_EQ(par.mix, keptPar.mix);
  EXPECT_EQ(in.Tell(), (int64_t)b.size() - 4) << "and end the file";

  // a write that fails keeps the old file, and no scratch file stays
  f = Start();
  // The changed weight makes the new contents differ from the old, so equal bytes afterwards show
  // that the old file was kept and not written again alike.
  f->VisParam().snrWeight = 9;
  plat::setWriteBudget(6);
  EXPECT_EQ(f->WriteSideFile(), 0);
  // The limit is lifted before the checks, so that the frame's closing in TearDown() can write
  // again.
  plat::setWriteBudget(-1);
  EXPECT_EQ(Bytes(side), b);
  for (auto& e : std::filesystem::directory_iterator(TempFolder().GetString()))
    EXPECT_EQ(e.path().extension().string().find("$$$"), std::string::npos) << e.path();
}

TEST_F(SettingsTest, AStoredUnitOfFiveReadsBackAsWavelengths) {
  const std::string a = WriteFixture("a.zid");
  // The side file is read only when the stored current ZID file opens, so the profile has to name
  // the fixture both in the list and as the current file.
  SetIni("QELIMAGE-ZID", "nZID", "1");
  SetIni("QELIMAGE-ZID", "zid0", a.c_str());
  SetIni("QELIMAGE-ZID", "currentZID", a.c_str());
  SetIni("QELIMAGE-SOURCE", "currentSrc", "1");
  WriteBytes(TempPath("qelimage.bin"), SideFile(3, 5));
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->CurrentSourceIndex(), 1);
  EXPECT_EQ(f->VisParam().snrWeight, 3);
  EXPECT_EQ(f->VisParam().uvUnit, 1);
  EXPECT_EQ(f->MMPar().freqMask.count(), 3) << "the make-map parameters after the visibility record";
  EXPECT_EQ(f->MMPar().mix.code, 0);
  // The frame must be closed before the foreign file is written, as closing writes the side file
  // too.
  Close();

  // a foreign side file is not read
  std::string foreign = SideFile(4, 0);
  // The mark 1000 is stored as the bytes E8 03 00 00 on a little-endian machine; with 7 in the
  // first place it reads as 775. The weight then stays at its default 1 instead of the 4 in the
  // record.
  foreign[0] = 7;
  WriteBytes(TempPath("qelimage.bin"), foreign);
  f = Start();
  EXPECT_EQ(f->VisParam().snrWeight, 1);
}

TEST_F(SettingsTest, WithoutTheStoredFileTheNewestIsChosenAndNothingElseIsRead) {
  const std::string a = WriteFixture("a.zid"), b = WriteFixture("b.zid");
  // The count promises four files, but zid1 names a file that does not exist and zid3 has no entry
  // at all. What remains is a and b, and b, the last in the list, becomes current.
  SetIni("QELIMAGE-ZID", "nZID", "4");
  SetIni("QELIMAGE-ZID", "zid0", a.c_str());
  SetIni("QELIMAGE-ZID", "zid1", TempPath("gone.zid"));
  SetIni("QELIMAGE-ZID", "zid2", b.c_str());
  SetIni("QELIMAGE-ZID", "currentZID", TempPath("gone.zid"));
  SetIni("QELIMAGE-SOURCE", "currentSrc", "1");
  SetIni("QELIMAGE-SOURCE", "Frequemcy selector", "1");
  WriteBytes(TempPath("qelimage.bin"), SideFile(5, 1));
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->ZIDFiles(), (std::vector<CString>{a.c_str(), b.c_str()})) << "files that do not open are dropped";
  EXPECT_EQ(f->CurrentZID().str(), b);
  // The stored source and selector index belonged to the file that is gone, so both start at 0 and
  // are not applied to b.
  EXPECT_EQ(f->CurrentSourceIndex(), 0);
  EXPECT_EQ(f->CurrentFreqSelIndex(), 0);
  EXPECT_EQ(f->VisParam().snrWeight, 1) << "the side file is not read";
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(SettingsTest, TransferFunctionsAreTakenWholeOrNotAtAll) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  // The built-in functions are noted before anything is stored, as the measure for a refused set.
  // The first point is copied by value because the frame is closed before it is used.
  const int levelPts = f->LevelOP().GetFuncPts(), colorPts = f->ColorOP().GetFuncPts();
  const APoint<double> first = f->LevelOP().GetFunc()[0];
  Close();
  // a point missing, a count above the functions' 64 points, an unparsable point
  for (int variant = 0; variant < 3; ++variant) {
    // Variant 0 stores three points with the third missing, variant 1 a count of 65, and variant 2
    // a second level point that is not a number.
    SetIni("QELIMAGE-NCONTOUR", "NContourFN", variant == 1 ? "65" : "3");
    SetIni("QELIMAGE-NCONTOUR", "NColorFN", variant == 1 ? "65" : "3");
    // All 65 entries are written in each pass, so variant 1 is refused for its count alone and not
    // for a missing point.
    for (int i = 0; i < 65; ++i) {
      CString k;
      k.Format("pt%d", i);
      SetIni("QELIMAGE-NCONTOUR", k, (variant == 0 && i == 2) || (variant == 2 && i == 1) ? (variant ? "x,1" : nullptr)
                                                                                           : "0.5,0.5");
      k.Format("pal pt%d", i);
      SetIni("QELIMAGE-NCONTOUR", k, (variant == 0 && i == 2) ? nullptr : "0.5,0.5");
    }
    f = Start();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->LevelOP().GetFuncPts(), levelPts) << variant;
    EXPECT_EQ(f->LevelOP().GetFunc()[0].y, first.y) << variant;
    // In variant 2 only the level point is broken. The colour function has three readable points
    // there and is stored apart, so the built-in count is not expected of it.
    if (variant != 2) {
      EXPECT_EQ(f->ColorOP().GetFuncPts(), colorPts) << variant;
    }
    Close();  // writes the functions again; the next variant writes its entries over them
  }
}

TEST_F(SettingsTest, TheStoredPaletteIsLoadedUnlessItIsTheDefault) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  // The name is taken from a frame that started with no stored palette, so it is the default.
  const CString def = GetGlobalPaletteName();
  Close();
  SetIni("QELIMAGE-NCONTOUR", "Pal name", TempPath("missing.pal"));
  f = Start();
  ASSERT_TRUE(f);
  EXPECT_EQ(GetGlobalPaletteName(), def) << "a palette that cannot be read changes nothing";
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace

}  // namespace skymap_settings_test
