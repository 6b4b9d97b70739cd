// corrscope's main frame offscreen on the test's profile: its bars, the workspace coming back after a
// restart, the buttons that need a child window, and the pictures of the frame.
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <plattest/GuiTest.h>

#include <platcore/CWinApp.h>
#include <platgui/CDialog.h>
#include <platgui/winapi.h>

#include "CCorrscopeApp.h"
#include <axes/A2_3DAxis.h>

#include "CMainFrame.h"
#include "frmap/Corrscope_FqTimeWnd.h"
#include "fringe_sim.h"
#include "gui_fixture.h"
#include "res/resource.h"
#include "workspace/CorrscopeViewWorkFrame.h"
#include "frmap/Corrscope_DelayFRDlg.h"
#include <zid/AStokesMix.h>

namespace frame_test {

namespace {

class CorrscopeFrameTest : public gui_fixture::FrameTest {
protected:
  std::string Fixture(const char* name) {
    std::string p = TempPath(name).str();
    fringesim::Fringe fr;
    fr.sigma = 0.3;
    zidsim::Observation o = fringesim::observation(fr);
    o.runs = {{1, 1, 64}, {2, 1, 64}};
    o.antennas = 3;
    EXPECT_TRUE(zidsim::writeZID(p, o));
    return p;
  }
  // Two IFs whose first channels lie at 1660.4996 and 1676.5007 MHz, products RR and LL.
  std::string BandFixture(const char* name) {
    std::string p = TempPath(name).str();
    zidsim::Observation o = fringesim::observation(fringesim::Fringe{});
    o.freq0 = 1660499600;
    o.ifStep = 16001100;
    o.stokes = {-1, -2};
    o.runs = {{1, 1, 16}, {2, 1, 16}};
    EXPECT_TRUE(zidsim::writeZID(p, o));
    return p;
  }
  static std::string Text(CComboBox& c, int i) {
    CString s;
    if (i >= 0 && i < c.GetCount()) c.GetLBText(i, s);
    return s.str();
  }
};

TEST_F(CorrscopeFrameTest, BarsAndCombos) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  struct {
    UINT id;
    std::vector<UINT> items;
  } bars[] = {
      {IDR_MAIN_BAR, {IDC_FILE_COMBO, 57601, ID_EDIT_ZID_LIST, ID_ZID_INFO, 0, IDC_SOURCE_COMBO}},
      {IDR_WORK_BAR, {ID_WORK_FIRST, 0, IDC_VISKIND_COMBO, 0, ID_CROSS_SPECTRUM, ID_CORRELATION, 0, ID_RESULTS_DROP, 0,
                      ID_PRINT_WINDOWS, ID_INTERSECT, ID_WORK_224, ID_DELAY_RATE, ID_SHOW_BAND, ID_RRLL}},
  };
  for (auto& b : bars) {
    auto* bar = dynamic_cast<CToolBar*>(f->GetControlBar(b.id));
    ASSERT_NE(bar, nullptr) << b.id;
    ASSERT_EQ(bar->GetCount(), (int)b.items.size()) << b.id;
    for (size_t i = 0; i < b.items.size(); ++i) EXPECT_EQ(bar->GetItemID((int)i), b.items[i]) << b.id << " " << i;
  }
  ASSERT_EQ(f->VisKindCombo().GetCount(), 4);
  // "Amplitude" at creation, then the profile's "Type" (0 on a fresh profile)
  EXPECT_EQ(Text(f->VisKindCombo(), 2), "Amplitude");
  EXPECT_EQ(Text(f->VisKindCombo(), f->VisKindCombo().GetCurSel()), "Re. part");
  CControlBar* ws = f->GetControlBar(ID_VIEW_WORKSPACE);
  ASSERT_NE(ws, nullptr);
  EXPECT_TRUE(ws->IsVisible());
  // Commands of later dialogs, and the map search without a file, do nothing.
  for (UINT id : {(UINT)ID_SHOW_BAND, (UINT)ID_RRLL, (UINT)ID_DELAY_RATE, (UINT)ID_CROSS_SPECTRUM, 1004u})
    f->SendMessage(WM_COMMAND, id);
  Pump();
  EXPECT_TRUE(Boxes().empty());
}

// View/"&WorkSpace" hides and shows the workspace bar, its menu item checked while it shows; the buttons without a
// command are greyed by the idle update, those with one stay as their commands say.
TEST_F(CorrscopeFrameTest, WorkspaceToggleAndButtonsWithoutACommand) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  CControlBar* ws = f->GetControlBar(ID_VIEW_WORKSPACE);
  ASSERT_NE(ws, nullptr);
  auto checked = [&] {
    struct Probe : CCmdUI {
      int check = -1;
      void SetCheck(int c) override { check = c; }
      void Enable(BOOL) override {}
    } probe;
    probe.m_nID = ID_VIEW_WORKSPACE;
    probe.DoUpdate(f, FALSE);
    return probe.check;
  };
  EXPECT_TRUE(ws->IsVisible());
  EXPECT_EQ(checked(), 1);
  for (bool shown : {false, true, false, true}) {
    f->SendMessage(WM_COMMAND, ID_VIEW_WORKSPACE);
    Pump();
    EXPECT_EQ(ws->IsVisible() != 0, shown);
    EXPECT_EQ(checked(), shown ? 1 : 0);
  }
  CToolBarCtrl& main = f->MainBar().GetToolBarCtrl();
  CToolBarCtrl& work = f->WorkBar().GetToolBarCtrl();
  AfxGetApp()->OnIdle(0);
  Pump();
  EXPECT_FALSE(main.IsButtonEnabled(ID_EDIT_ZID_LIST));
  EXPECT_FALSE(work.IsButtonEnabled(ID_WORK_FIRST));
  EXPECT_FALSE(work.IsButtonEnabled(ID_WORK_224));
  for (UINT id : {57601u, (UINT)ID_ZID_INFO}) EXPECT_TRUE(main.IsButtonEnabled(id)) << id;
  for (UINT id : {ID_CROSS_SPECTRUM, ID_CORRELATION, ID_RESULTS_DROP, ID_DELAY_RATE, ID_SHOW_BAND, ID_RRLL})
    EXPECT_TRUE(work.IsButtonEnabled(id)) << id;
  for (UINT id : {IDC_FILE_COMBO, IDC_SOURCE_COMBO})
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(f->MainBar().m_hWnd, id))) << id;
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(f->WorkBar().m_hWnd, IDC_VISKIND_COMBO)));
  EXPECT_FALSE(work.IsButtonEnabled(ID_PRINT_WINDOWS));  // no result window yet
  if (const char* dir = std::getenv("PLAT_SHOTS"); dir && *dir) {
    f->SendMessage(WM_COMMAND, ID_VIEW_WORKSPACE);
    Pump();
    Grab(f->m_hWnd).save(QString("%1/corrscope-workspace-hidden.png").arg(dir));
    f->SendMessage(WM_COMMAND, ID_VIEW_WORKSPACE);
    Pump();
    Grab(f->m_hWnd).save(QString("%1/corrscope-greyed-buttons.png").arg(dir));
  }
}

// A first start (no placement in the profile) puts the whole frame on the work area at a useful size.
TEST_F(CorrscopeFrameTest, FirstStartPlacesTheFrameOnTheScreen) {
  RECT work{};
  ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  CRect r;
  f->GetWindowRect(&r);
  EXPECT_GE(r.left, work.left);
  EXPECT_GE(r.top, work.top);
  EXPECT_LE(r.right, work.right);
  EXPECT_LE(r.bottom, work.bottom);
  EXPECT_GE(r.Width(), (work.right - work.left) * 8 / 10);
  EXPECT_GE(r.Height(), (work.bottom - work.top) * 8 / 10);
}

TEST_F(CorrscopeFrameTest, WorkspaceComesBackAfterARestart) {
  const std::string a = Fixture("a.zid"), b = Fixture("b.zid"), c = Fixture("c.zid");
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  for (const std::string& p : {a, b, c}) ASSERT_TRUE(f->OpenZidFile(p.c_str()));
  f->SelectSource(1);
  EXPECT_EQ(f->SourceCombo().GetCurSel(), 1);
  EXPECT_EQ(f->BaselineTable().RowText(1).str(), "1-2 (TLSC1-TLSC2)");
  Close();
  f = Start();
  ASSERT_TRUE(f);
  ASSERT_EQ(f->FileCombo().GetCount(), 3);
  EXPECT_EQ(Text(f->FileCombo(), 0), c);
  EXPECT_EQ(Text(f->FileCombo(), 2), a);
  EXPECT_EQ(f->FileCombo().GetCurSel(), 0);
  EXPECT_EQ(f->SourceCombo().GetCurSel(), 1);
  CString title;
  f->GetWindowText(title);
  EXPECT_NE(title.str().find(" - QelCorrscope (" + c + ")"), std::string::npos) << title.str();
}

TEST_F(CorrscopeFrameTest, FileWatchAsksOncePerChange) {
  const std::string a = Fixture("a.zid");
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->OpenZidFile(a.c_str()));
  EXPECT_TRUE(Boxes().empty());  // the start's activation asked nothing
  std::filesystem::resize_file(a, std::filesystem::file_size(a) + 16);
  ExpectBox(IDNO, "Current ZID-File changed. Do you want reread this file?");
  f->CheckCurrentFileChanged();
  f->CheckCurrentFileChanged();
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(CorrscopeFrameTest, PrintAndIntersectFollowTheChildren) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  CToolBarCtrl& bar = f->WorkBar().GetToolBarCtrl();
  EXPECT_FALSE(bar.IsButtonEnabled(ID_PRINT_WINDOWS));
  EXPECT_FALSE(bar.IsButtonEnabled(ID_INTERSECT));
  auto open = [&](const char* title) {
    auto* c = new AMDIChildFrame;
    c->SetChild(nullptr);
    EXPECT_TRUE(c->Create(nullptr, title, f->GetNewChildStyle(), CFrameWnd::rectDefault, f));
    return c;
  };
  AMDIChildFrame* a = open("one");
  AMDIChildFrame* b = open("two");
  Pump();
  EXPECT_TRUE(bar.IsButtonEnabled(ID_PRINT_WINDOWS));
  EXPECT_TRUE(bar.IsButtonEnabled(ID_INTERSECT));
  a->SendMessage(WM_CLOSE);
  Pump();
  EXPECT_TRUE(bar.IsButtonEnabled(ID_PRINT_WINDOWS));
  b->SendMessage(WM_CLOSE);
  Pump();
  EXPECT_FALSE(bar.IsButtonEnabled(ID_PRINT_WINDOWS));
  EXPECT_FALSE(bar.IsButtonEnabled(ID_INTERSECT));
}

// "Open...": the program's filter, an initial name in the current file's folder, and the chosen file current.
TEST_F(CorrscopeFrameTest, OpenDialogMakesTheChosenFileCurrent) {
  const std::string a = Fixture("first.zid"), b = Fixture("second.zid");
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  AnswerFileDialog(a.c_str());
  f->SendMessage(WM_COMMAND, 57601);
  AnswerFileDialog(b.c_str());
  f->SendMessage(WM_COMMAND, 57601);
  Pump();
  const std::vector<plat::FileDialogCall> asked = FileDialogs();
  ASSERT_EQ(asked.size(), 2u);
  const plat::FileDialogCall& first = asked[0];
  EXPECT_TRUE(first.open);
  EXPECT_EQ(first.filter.str(), "Qel file (*.ZID)|*.zid|All files (*.*)|*.*||");
  EXPECT_EQ(first.flags & 4100u, 4100u);
  EXPECT_EQ(first.initialPath.str(), ".zid");
  EXPECT_EQ(asked[1].initialPath.str(), TempFolder().str() + ".zid");
  EXPECT_EQ(f->Workspace().CurrentFile().str(), b);
  ASSERT_EQ(f->FileCombo().GetCount(), 2);
  EXPECT_EQ(Text(f->FileCombo(), 0), b);
}

// 32776 shows the viewer of the current file.
TEST_F(CorrscopeFrameTest, InfoShowsTheViewerOfTheCurrentFile) {
  const std::string a = Fixture("info.zid");
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  bool seen = false;
  ASSERT_TRUE(f->OpenZidFile(a.c_str()));
  OnNextDialog(("PEEKFILE (" + a + ")").c_str(), [&](HWND sheet) {
    seen = true;
    ::SendMessage(sheet, WM_COMMAND, IDCANCEL, 0);
  });
  f->SendMessage(WM_COMMAND, ID_ZID_INFO);
  Pump();
  EXPECT_TRUE(seen);
}

// 32792 in its loop: "Return to dialog after drawing" shows the dialog again, each run opens a map child on
// its own scratch map in the temporary folder, the frame keeps the run's kinds, and a closed child takes
// its map away.
TEST_F(CorrscopeFrameTest, DelayRateLoopOpensMapChildren) {
  const std::string a = Fixture("fringe.zid");
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->OpenZidFile(a.c_str()));
  auto set = [](HWND h, int xType, int yType, bool again) {
    ::SendDlgItemMessage(h, IDC_FR_XTYPE, CB_SETCURSEL, xType, 0);
    ::SendDlgItemMessage(h, IDC_FR_YTYPE, CB_SETCURSEL, yType, 0);
    ::CheckDlgButton(h, IDC_FR_RETURN, again ? BST_CHECKED : BST_UNCHECKED);
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  };
  int shown = 0;
  OnNextDialog(IDD_DELAY_FR, [&](HWND h) {
    ++shown;
    OnNextDialog(IDD_DELAY_FR, [&](HWND h2) {
      ++shown;
      set(h2, 1, 1, false);
    });
    set(h, 0, 0, true);
  });
  EXPECT_EQ(f->RunDelayFR(), 2);
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(f->Workspace().kinds.xType, 1);
  EXPECT_EQ(f->Workspace().kinds.yType, 1);
  Pump();
  std::vector<std::string> maps;
  AChildWndList& list = f->GetChildList();
  ASSERT_EQ(list.count(), 2);
  for (int k = 0; k < 2; ++k) {
    AMDIChildFrame* child = list(k);
    ASSERT_NE(child, nullptr);
    auto* w = dynamic_cast<Corrscope_FqTimeWnd*>(child->GetChild());
    ASSERT_NE(w, nullptr);
    maps.push_back(w->MapPath().str());
    EXPECT_TRUE(std::filesystem::exists(maps.back()));
    EXPECT_EQ(std::filesystem::path(maps.back()).parent_path(),
              std::filesystem::path(corrscope::ScratchFolder().str()).parent_path());
  }
  EXPECT_NE(maps[0], maps[1]);
  if (const char* d = getenv("CORRSCOPE_SHOTS_DIR"); d && *d) {
    f->SetWindowPos(nullptr, 0, 0, 1180, 760, SWP_NOZORDER);
    f->MDITile(MDITILE_VERTICAL);
    Pump();
    Grab(f->m_hWnd).save(QString::fromStdString(std::string(d) + "/corrscope-map-child.png"));
  }
  for (int k = 1; k >= 0; --k) list(k)->SendMessage(WM_CLOSE);
  Pump();
  for (const std::string& m : maps) EXPECT_FALSE(std::filesystem::exists(m)) << m;
}

// Three runs with "Return to dialog after drawing" and "Store result in file": one table head and three lines
// whose X and Y positions are the run's peak as printed, within the resolution of the injected delay and rate.
TEST_F(CorrscopeFrameTest, StoredRunsGiveThePeakInTheTable) {
  fringesim::Fringe fr;
  const std::string a = TempPath("stored.zid").str(), table = TempPath("peaks.txt").str();
  ASSERT_TRUE(fringesim::write(a, fr));
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->OpenZidFile(a.c_str()));
  AnswerFileDialog(table.c_str());
  std::vector<std::pair<std::string, std::string>> printed;
  std::function<void(HWND)> run = [&](HWND h) {
    auto* dlg = dynamic_cast<Corrscope_DelayFRDlg*>(CWnd::FromHandlePermanent(h));
    ASSERT_NE(dlg, nullptr);
    if (printed.size() == 3) {
      ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return;
    }
    OnNextDialog(IDD_DELAY_FR, run);
    ::SendDlgItemMessage(h, IDC_FR_XTYPE, CB_SETCURSEL, 1, 0);
    ::SendDlgItemMessage(h, IDC_FR_YTYPE, CB_SETCURSEL, 1, 0);
    ::SendDlgItemMessage(h, IDC_FR_VISAS, CB_SETCURSEL, 2, 0);  // "Amplitude" (a fresh profile has "Re. part")
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_FR_XTYPE, CBN_SELCHANGE), (LPARAM)FindById(h, IDC_FR_XTYPE));
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_FR_YTYPE, CBN_SELCHANGE), (LPARAM)FindById(h, IDC_FR_YTYPE));
    // the records' own step (the header's is 10 s)
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_FR_AUTO_Y, BN_CLICKED), (LPARAM)FindById(h, IDC_FR_AUTO_Y));
    ::CheckDlgButton(h, IDC_FR_RETURN, BST_CHECKED);
    ::CheckDlgButton(h, IDC_FR_STORE, BST_CHECKED);
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    const corrscope::FRMapResult& r = dlg->result;
    char x[32], y[32];
    std::snprintf(x, sizeof x, "%.5e", r.peakX);
    std::snprintf(y, sizeof y, "%.5e", r.peakY);
    printed.emplace_back(x, y);
  };
  OnNextDialog(IDD_DELAY_FR, run);
  EXPECT_EQ(f->RunDelayFR(), 3);
  ASSERT_EQ(printed.size(), 3u);
  EXPECT_EQ(FileDialogs().size(), 1u);

  std::ifstream in(table);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0].rfind("Experiment: ", 0), 0u);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Experiment", 0) == 0; }),
            1);
  const double T = fr.records * fr.step;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    std::vector<std::string> cells;
    std::stringstream line(lines[lines.size() - 3 + k]);
    for (std::string c; std::getline(line, c, '\t');) cells.push_back(c);
    ASSERT_GE(cells.size(), 8u);
    EXPECT_EQ(cells[6], printed[k].first);
    EXPECT_EQ(cells[7], printed[k].second);
    // the nearest cell at oversampling 2: within half a cell of 64 channels of 1 MHz and of the interval T
    EXPECT_NEAR(std::stod(cells[6]), fr.tau, 1 / (2 * 2 * 64e6));
    EXPECT_NEAR(std::stod(cells[7]), fr.nu, 1 / (2 * 2 * T));
  }
  for (int k = f->GetChildList().count() - 1; k >= 0; --k) f->GetChildList()(k)->SendMessage(WM_CLOSE);
  Pump();
}

// The windows the map windows ask for: a child frame each, titled by its kind and the suffix.
TEST_F(CorrscopeFrameTest, CrossSectionAndProjectionWindows) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->OpenCrossSectionWindow(TempPath("cut.dat"), "Delay [%ss]", "Amplitude", "3C 84", "head", 1));
  ASSERT_TRUE(f->OpenProjectionWindow(new A2_3DAxis(1, 1, nullptr, ABAxis::afDIB), "3C 84"));
  Pump();
  AChildWndList& list = f->GetChildList();
  ASSERT_EQ(list.count(), 2);
  const char* titles[] = {"CrossSecton, 3C 84", "Projection, 3C 84"};
  for (int k = 0; k < 2; ++k) {
    CString t;
    list(k)->GetWindowText(t);
    EXPECT_EQ(t.str().rfind(titles[k], 0), 0u) << t.str();
  }
}

// The workspace bar holds the workspace frame: the Stokes bar with its combo over the IF table and the
// baseline table, empty before a file is opened.
TEST_F(CorrscopeFrameTest, WorkspaceFrameInTheBar) {
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  CorrscopeViewWorkFrame& w = f->WorkFrame();
  ASSERT_TRUE(::IsWindow(w.m_hWnd));
  EXPECT_EQ(::GetParent(w.m_hWnd), f->GetControlBar(ID_VIEW_WORKSPACE)->m_hWnd);
  CString title;
  w.GetWindowText(title);
  EXPECT_EQ(title.str(), "-");
  AToolBar& bar = w.StokesBar();
  ASSERT_EQ(bar.GetCount(), 2);
  EXPECT_EQ(bar.GetItemID(0), (UINT)IDC_STOKES_COMBO);
  EXPECT_EQ(bar.GetItemID(1), (UINT)ID_STOKES_NEXT);
  EXPECT_EQ(::GetParent(w.StokesCombo().m_hWnd), bar.m_hWnd);
  EXPECT_EQ(w.StokesCombo().GetDlgCtrlID(), IDC_STOKES_COMBO);
  EXPECT_EQ(w.Splitter().GetRowCount(), 2);
  EXPECT_EQ(w.Splitter().GetColumnCount(), 1);
  EXPECT_EQ(w.Splitter().GetPane(0, 0), (CWnd*)&f->IFTable());
  EXPECT_EQ(w.Splitter().GetPane(1, 0), (CWnd*)&f->BaselineTable());
  EXPECT_EQ(f->IFTable().rows(), 0);
  EXPECT_EQ(f->IFTable().MarkedCount(), 0);
  EXPECT_EQ(f->BaselineTable().rows(), 0);
  EXPECT_EQ(w.StokesCombo().GetCount(), 0);
  // The combo spans the bar, which spans the frame.
  CRect frameClient, box;
  w.GetClientRect(&frameClient);
  w.StokesCombo().GetWindowRect(&box);
  EXPECT_GE(box.Width(), frameClient.Width() - 8);
  // both tables have room: the IF table its ideal height, the baseline table the rest
  CRect ifs, bls;
  f->IFTable().GetWindowRect(&ifs);
  f->BaselineTable().GetWindowRect(&bls);
  EXPECT_GE(ifs.Height(), 100);
  EXPECT_GE(bls.Height(), 200);
  EXPECT_LT(ifs.bottom, bls.top + 1);
}

// The IF table of the current source: every IF marked, the first channel's frequency at 1 kHz, a double
// click toggling a mark, and all marks back with a new source. A fixed table neither toggles nor shows the
// editable pictures. The Stokes combo lists the file's products; an empty list leaves it without selection.
TEST_F(CorrscopeFrameTest, IFMarksAndStokesOfTheSource) {
  const std::string a = BandFixture("band.zid");
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->OpenZidFile(a.c_str()));
  CorrscopeVIFsTbl& t = f->IFTable();
  ASSERT_EQ(t.rows(), 2);
  EXPECT_EQ(t.MarkedCount(), 2);
  EXPECT_EQ(t.IFText(0).str(), "1660.5 [MHz]");
  EXPECT_EQ(t.IFText(1).str(), "1676.501 [MHz]");
  EXPECT_EQ(t.GetMenuID(), 0);
  EXPECT_EQ(t.MarkImage(1), 10);

  t.UpdateWindow();
  const int y = t.GetCellHeight() * 3 / 2;  // under the header row, in row 1
  DoubleClick(t.m_hWnd, CPoint(20, y));
  EXPECT_EQ(t.MarkedCount(), 1);
  EXPECT_EQ(t.Marks()(0), 0);
  EXPECT_EQ(t.MarkImage(1), 11);
  EXPECT_EQ(t.MarkImage(2), 10);
  // the kit's mark commands change nothing
  EXPECT_EQ(t.cmMarkAll(1), 1);
  EXPECT_EQ(t.MarkedCount(), 1);

  f->SelectSource(1);
  EXPECT_EQ(t.MarkedCount(), 2);

  CorrscopeViewWorkFrame& w = f->WorkFrame();
  ASSERT_EQ(w.StokesCombo().GetCount(), 2);
  EXPECT_EQ(Text(w.StokesCombo(), 0), AStokesItem(0, -1).asString().str());
  EXPECT_EQ(Text(w.StokesCombo(), 1), AStokesItem(1, -2).asString().str());
  EXPECT_EQ(w.StokesCombo().GetCurSel(), 0);
  EXPECT_EQ(w.StokesCode(), -1);

  const AUVXFqTbl& fq = f->Workspace().FqTable();
  t.SetFqTable(&fq, 0);
  t.changeCell(1, 1);
  EXPECT_EQ(t.MarkedCount(), 2);
  EXPECT_EQ(t.MarkImage(1), 12);

  w.SetStokes(AUVXStokes());
  EXPECT_EQ(w.StokesCombo().GetCount(), 0);
  EXPECT_EQ(w.StokesCombo().GetCurSel(), -1);
  EXPECT_EQ(w.StokesIndex(), -1);
}

// The map search takes the workspace's marks and product; with no IF marked it shows nothing.
TEST_F(CorrscopeFrameTest, MapSearchTakesTheWorkspaceChoice) {
  const std::string a = BandFixture("choice.zid");
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->OpenZidFile(a.c_str()));
  CorrscopeVIFsTbl& t = f->IFTable();
  t.changeCell(1, 1);
  f->WorkFrame().StokesCombo().SetCurSel(1);
  int shown = 0;
  OnNextDialog(IDD_DELAY_FR, [&](HWND h) {
    ++shown;
    auto* dlg = dynamic_cast<Corrscope_DelayFRDlg*>(CWnd::FromHandlePermanent(h));
    ASSERT_NE(dlg, nullptr);
    ASSERT_NE(dlg->in.IFs, nullptr);
    ASSERT_EQ(dlg->in.IFs->count(), 2);
    EXPECT_EQ((*dlg->in.IFs)(0), 0);
    EXPECT_EQ((*dlg->in.IFs)(1), 1);
    EXPECT_EQ(dlg->in.stokesIndex, 1);
    EXPECT_EQ(dlg->in.stokesCode, -2);
    EXPECT_EQ(dlg->stokesName, AStokesItem(1, -2).asShortString());
    ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_EQ(f->RunDelayFR(), 0);
  EXPECT_EQ(shown, 1);

  t.changeCell(2, 1);
  ASSERT_EQ(t.MarkedCount(), 0);
  EXPECT_EQ(f->RunDelayFR(), 0);
  f->SendMessage(WM_COMMAND, 1002);
  Pump();
  EXPECT_EQ(shown, 1);
}

// The frame with a file and its second source; saved when CORRSCOPE_SHOTS_DIR names a folder.
TEST_F(CorrscopeFrameTest, Shot) {
  const char* d = getenv("CORRSCOPE_SHOTS_DIR");
  if (!d || !*d) GTEST_SKIP() << "CORRSCOPE_SHOTS_DIR not set";
  std::filesystem::create_directories(d);
  const std::string a = Fixture("fringe.zid");
  std::filesystem::copy_file(a, std::string(d) + "/fringe.zid", std::filesystem::copy_options::overwrite_existing);
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  f->SetWindowPos(nullptr, 0, 0, 1180, 720, SWP_NOZORDER);
  ASSERT_TRUE(f->OpenZidFile(a.c_str()));
  f->SelectSource(1);
  Pump();
  EXPECT_TRUE(Grab(f->m_hWnd).save(QString::fromStdString(std::string(d) + "/corrscope-frame.png")));
}

}  // namespace

}  // namespace frame_test
