// "Make...": the sheet and the work dialog over the sample observation, the project file and the four maps, a
// re-make into the same project, a stopped run, and folders that cannot take the files.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include <interaction/dialogs/AThreadDialog.h>
#include <interaction/dialogs/AThreadPrcDlg.h>
#include <maps/AMapFile.h>
#include <maps/AMapHeader.h>
#include <windows/ABWindow.h>

#include "make/AIMakeMapDlg.h"
#include "make_test_util.h"
#include "skymap_test_util.h"

namespace skymap_make_test {

using namespace skymaptest;
namespace fs = std::filesystem;

namespace {

std::string readAll(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeAll(const std::string& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

std::map<std::string, std::string> FolderBytes(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (auto& e : fs::directory_iterator(folder)) out[e.path().filename().string()] = readAll(e.path().string());
  return out;
}

std::unique_ptr<AMatrix<float>> ReadMap(const std::string& path) {
  AMapFile f;
  if (!f.Open(path.c_str(), 0)) return nullptr;
  AMapHeader h;
  if (!h.Load(f)) return nullptr;
  f.GetMinMax();
  return std::unique_ptr<AMatrix<float>>(f.GetMatrix());
}

class MakeTest : public SkymapTest {
protected:
  // The frame on a copy of the sample, with an empty work folder of its own.
  CMainFrame* Open() {
    CMainFrame* f = Start();
    if (!f) return nullptr;
    fs::create_directories(TempPath("data").str());
    work_ = TempPath("work").str();
    fs::create_directories(work_);
    zid_ = TempPath("data/sample.zid").str();
    fs::copy_file(std::string(SUITE_TESTDATA) + "/sample/sample.zid", zid_);
    EXPECT_EQ(f->SelectWorkFolder(work_.c_str()), 1);
    EXPECT_EQ(f->SelectZIDFile(zid_.c_str()), 1);
    return f;
  }

  // "Make..." with the slot chosen on the sheet; stop raises Cancel in the work dialog once its worker runs.
  void Make(int slot, bool stop = false) {
    OnNextDialog("Make map parameters", [&](HWND h) {
      HWND list = FindById(h, AIMakeMapDlg::IDC_SLOT);
      ASSERT_TRUE(list);
      Select(list, slot);
      Command(h, IDOK);
    });
    if (stop)
      OnNextDialog(AThreadPrcDlg::IDD, [&](HWND h) {
        auto* dlg = dynamic_cast<AThreadDialog*>(CWnd::FromHandlePermanent(h));
        ASSERT_TRUE(dlg);
        PumpUntil([&] { return dlg->running != 0; }, 30000);
        Command(h, IDCANCEL);
      });
    Command(frame_->m_hWnd, ID_MAKE_MAP);
    Pump();
  }

  std::string work_, zid_;
};

// The keyboard starts on the first page's first button, not on its default button further down.
TEST_F(MakeTest, TheSheetStartsOnItsFirstButton) {
  ASSERT_TRUE(Open());
  CString focused;
  OnNextDialog("Make map parameters", [&](HWND h) {
    Pump();
    char text[64] = "";
    ::GetWindowText(::GetFocus(), text, sizeof text);
    focused = text;
    Command(h, IDCANCEL);
  });
  Command(frame_->m_hWnd, ID_MAKE_MAP);
  EXPECT_EQ(focused, "Field of view ...");
}

TEST_F(MakeTest, NewSlotWritesTheProjectFileAndFourMaps) {
  CMainFrame* f = Open();
  ASSERT_TRUE(f);
  Make(AIMakeMapDlg::kNewSlot);

  const auto files = FolderBytes(work_);
  std::vector<std::string> names;
  for (auto& [n, b] : files) names.push_back(n);
  EXPECT_EQ(names, (std::vector<std::string>{"01_01_grdbm.amap", "01_02_grd.amap", "01_03_bm.amap", "01_04_dm.amap",
                                             "01_make.mpr"}));

  const AIMMPar& par = f->MMPar();
  const size_t n = (size_t)par.baselines.count(), b = (size_t)par.freqMask.count();
  EXPECT_GT(n, 0u);
  EXPECT_EQ(b, 8u) << "the sample's channels";
  const std::string& mpr = files.at("01_make.mpr");
  EXPECT_EQ(mpr.size(), zid_.size() + 1 + 348 + 6 + (4 + 3 * n) + (4 + (b + 7) / 8));
  EXPECT_EQ(mpr.substr(0, zid_.size() + 1), zid_ + "\n");
  CString path;
  AIMMPar back;
  ASSERT_EQ(ReadProjectParFile((work_ + "/01_make.mpr").c_str(), path, back), 1);
  EXPECT_EQ(path.str(), zid_);
  ExpectSamePar(par, back);

  // The tree: project 1 with kinds 1 to 4, the dirty map selected.
  AIWorkArray& w = f->Workspace();
  const int project = w.FindNumber(1);
  ASSERT_GE(project, 0);
  ASSERT_EQ(w(project).FileCount(), 4);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(w(project).File(k).kind, k + 1);
  const int code = f->Tree().GetSelection();
  ASSERT_GE(code, 0);
  EXPECT_EQ(SelectionMain(code), project);
  ASSERT_GE(SelectionFile(code), 0);
  EXPECT_EQ(w(project).File(SelectionFile(code)).kind, 4);

  // The dirty map peaks at the phase centre; the beam is 1 there.
  auto dirty = ReadMap(work_ + "/01_04_dm.amap"), beam = ReadMap(work_ + "/01_03_bm.amap");
  ASSERT_TRUE(dirty && beam);
  const unsigned rows = dirty->rows(), cols = dirty->columns();
  unsigned br = 0, bc = 0;
  for (unsigned r = 0; r < rows; ++r)
    for (unsigned c = 0; c < cols; ++c)
      if ((*dirty)(r, c) > (*dirty)(br, bc)) br = r, bc = c;
  EXPECT_LE(std::abs((int)br - (int)rows / 2), 1);
  EXPECT_LE(std::abs((int)bc - (int)cols / 2), 1);
  EXPECT_NEAR((*dirty)(br, bc), 1.0, 0.15) << "the 1 Jy point at the centre";
  EXPECT_FLOAT_EQ((*beam)(beam->rows() / 2, beam->columns() / 2), 1.0f);
}

TEST_F(MakeTest, DefaultSlotAgainReplacesTheProjectAndClosesItsWindows) {
  CMainFrame* f = Open();
  ASSERT_TRUE(f);
  Make(AIMakeMapDlg::kDefaultSlot);
  ASSERT_TRUE(fs::exists(work_ + "/00_04_dm.amap"));
  const std::string firstMpr = readAll(work_ + "/00_make.mpr");

  // A CLEAN map made in between, a file of the user's that only looks like one, and two windows of project 0.
  fs::copy_file(work_ + "/00_04_dm.amap", work_ + "/00_05_cln.amap");
  writeAll(work_ + "/notes_00.txt", "keep");
  f->RefreshWorkspace();
  for (const char* title : {"[0] Dirty map", "[0] Beam map"}) ASSERT_TRUE(f->OpenChildWindow(new ABWindow, title));
  ASSERT_TRUE(f->OpenChildWindow(new ABWindow, "[01] other"));
  Pump();

  f->MMPar().mapNX = 128;
  f->MMPar().mapNY = 128;
  Make(AIMakeMapDlg::kDefaultSlot);
  EXPECT_FALSE(fs::exists(work_ + "/00_05_cln.amap"));
  EXPECT_EQ(readAll(work_ + "/notes_00.txt"), "keep");
  EXPECT_TRUE(readAll(work_ + "/00_make.mpr") != firstMpr) << "the new map size is in the project file";
  auto dirty = ReadMap(work_ + "/00_04_dm.amap");
  ASSERT_TRUE(dirty);
  EXPECT_EQ(dirty->columns(), 128u);
  int zeroWindows = 0, others = 0;
  for (CWnd* w = CWnd::FromHandle(f->m_hWndMDIClient)->GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT)) {
    const std::string t = TitleOf(w);
    zeroWindows += t.rfind("[0]", 0) == 0;
    others += t.rfind("[01]", 0) == 0;
  }
  EXPECT_EQ(zeroWindows, 0);
  EXPECT_EQ(others, 1);
}

TEST_F(MakeTest, OpenMakeRunsTheProjectsParametersIntoThatProject) {
  CMainFrame* f = Open();
  ASSERT_TRUE(f);
  Make(AIMakeMapDlg::kNewSlot);
  Make(AIMakeMapDlg::kNewSlot);
  ASSERT_TRUE(fs::exists(work_ + "/02_make.mpr"));
  const std::string mpr = readAll(work_ + "/01_make.mpr");

  // The frame's parameters changed since; project 1's come back with the command.
  f->MMPar().mapNX = 128;
  AIWorkArray& w = f->Workspace();
  const int project = w.FindNumber(1);
  ASSERT_GE(project, 0);
  ASSERT_TRUE(f->Tree().SelectCode(SelectionCode(project)));
  int shownSlot = -1;
  OnNextDialog("Make map parameters", [&](HWND h) {
    shownSlot = (int)::SendMessage(FindById(h, AIMakeMapDlg::IDC_SLOT), CB_GETCURSEL, 0, 0);
    Command(h, IDOK);
  });
  Command(f->Tree().m_hWnd, ID_OPEN_MAKE);
  Pump();
  EXPECT_EQ(shownSlot, AIMakeMapDlg::kCurrentSlot);
  EXPECT_EQ(f->MMPar().mapNX, 256);
  EXPECT_TRUE(readAll(work_ + "/01_make.mpr") == mpr) << "the same parameters into the same project";
  EXPECT_FALSE(fs::exists(work_ + "/03_make.mpr"));
  EXPECT_EQ(w(w.FindNumber(1)).FileCount(), 4);

  // "Current slot" with an external map selected makes a new project.
  writeAll(work_ + "/plain.exm", "");
  f->RefreshWorkspace();
  const int group = w.FindNumber(kExternalGroupNumber);
  ASSERT_GE(group, 0);
  ASSERT_TRUE(f->Tree().SelectCode(SelectionCode(group, 0)));
  Make(AIMakeMapDlg::kCurrentSlot);
  EXPECT_TRUE(fs::exists(work_ + "/03_04_dm.amap"));
}

TEST_F(MakeTest, StoppedRunLeavesTheProjectAsItWas) {
  CMainFrame* f = Open();
  ASSERT_TRUE(f);
  Make(AIMakeMapDlg::kDefaultSlot);
  const auto before = FolderBytes(work_);
  ASSERT_EQ(before.size(), 5u);
  f->MMPar().mapNX = 1024;
  f->MMPar().mapNY = 1024;
  Make(AIMakeMapDlg::kDefaultSlot, true);
  EXPECT_TRUE(FolderBytes(work_) == before) << "every file byte for byte, no scratch file";
}

TEST_F(MakeTest, AFolderThatTakesNoFilesIsReported) {
  CMainFrame* f = Open();
  ASSERT_TRUE(f);
  // The project file's name is taken by a folder: the scratch file cannot replace it.
  fs::create_directories(work_ + "/00_make.mpr/x");
  OnNextDialog("Make map parameters", [&](HWND h) { Command(h, IDOK); });
  ExpectBox(IDOK, ("Can`t write project file: " + work_ + "/00_make.mpr").c_str());
  Command(f->m_hWnd, ID_MAKE_MAP);
  Pump();
  EXPECT_EQ(FolderBytes(work_).size(), 1u) << "no map moved in, no scratch file left";

  // The work folder gone: nothing is asked, the message says so.
  fs::remove_all(work_);
  ExpectBox(IDOK, ("Invalid work directory - " + work_ + ". Please select correct work directory and Make again.").c_str());
  Command(f->m_hWnd, ID_MAKE_MAP);
  Pump();
  EXPECT_FALSE(fs::exists(work_));
}

}  // namespace

}  // namespace skymap_make_test
