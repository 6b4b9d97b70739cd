// The visibility windows and commands of skymap's main frame: titles, the angle box, region-bar labels, menus,
// statistics, the point tables, the "Select parameters" dialog and the multi-frequency hand-off.
#include <QImage>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include <axes/A2_3DAxis.h>
#include <foundation/Convert.h>
#include <foundation/FilePath.h>
#include <frames/ASelRectBar.h>
#include <frames/FramesRes.h>
#include <platcore/remote.h>
#include <platgui/CMenu.h>

#include "maps/MapWndIds.h"
#include "skymap_test_util.h"
#include "uv/AIBLFQDlg.h"
#include "uv/AIUVTables.h"
#include "uv/AIUVWnds.h"

namespace skymap_uvwnd_test {

using namespace skymaptest;

namespace {

// Reads through a zeroed 512-byte buffer, so text beyond 511 bytes is cut and a call that writes
// nothing yields an empty string.
std::string WindowText(HWND h) {
  char buf[512] = {0};
  ::GetWindowText(h, buf, sizeof buf);
  return buf;
}

// Gives the tests a started frame with the fixture file already selected. The tests reach the
// windows they open through the frame's child list, and set the combos and parameters directly on
// that frame.
class UVWndTest : public SkymapTest {
protected:
  void SetUp() override {
    SkymapTest::SetUp();
    path = WriteFixture();
    Start();
    // An ASSERT here ends the setup, so no test body runs against a frame that has no file. Pump
    // then lets the messages the selection queued be handled before the test looks at the frame.
    ASSERT_EQ(frame_->SelectZIDFile(path.c_str()), 1);
    Pump();
  }
  // The frame of the last child window opened, or null.
  AMDIChildFrame* LastChild() {
    AChildWndList& list = frame_->GetChildList();
    // The end of the list is taken as the newest window, so a test must ask right after opening
    // one and before opening the next.
    return list.count() ? list(list.count() - 1) : nullptr;
  }
  // The result is null both when nothing is open and when the last child is of another class, so a
  // null check on it also tests the window's type.
  template <class W>
  W* LastWindow() {
    AMDIChildFrame* f = LastChild();
    return f ? dynamic_cast<W*>(f->GetChild()) : nullptr;
  }
  // Right-clicks inside the window and maps the command id of each menu item to its state flags.
  // The map is empty if no menu came up. Callers should check for that first, because operator[]
  // on an absent id inserts 0, which reads as "not greyed".
  std::map<UINT, UINT> MenuStates(CWnd* w) {
    // The answer has to be queued before the click, since the menu is opened while the click is
    // being handled.
    ChooseInNextMenu(0);
    // The count before the click tells a new menu from one recorded by an earlier call; without it
    // an old menu's states could be returned.
    const size_t before = Menus().size();
    RightClick(w->m_hWnd, {60, 60});
    std::map<UINT, UINT> states;
    if (Menus().size() > before)
      for (const auto& it : Menus().back().items) states[it.id] = it.state;
    return states;
  }
  std::string Info(UINT id) { return WindowText(::GetDlgItem(frame_->GetSelRectBar().m_hWnd, id)); }
  // Sets both combos and sends the draw command, as the button would. With a null angle the box
  // keeps the text of the previous call, so a bad text left there is still present for later
  // draws.
  void Draw(int type, int part, const char* angle = nullptr) {
    frame_->GraphTypeCombo().SetCurSel(type);
    frame_->VisPartCombo().SetCurSel(part);
    if (angle) frame_->AngleEdit().SetWindowText(angle);
    frame_->SendMessage(WM_COMMAND, ID_DRAW_GRAPHIC);
    Pump();
  }

  std::string path;
};

TEST_F(UVWndTest, DrawGraphicTitlesTheAngleAndRefusesANonNumber) {
  const int before = frame_->GetChildList().count();
  Draw(3, 2, "30");
  ASSERT_EQ(frame_->GetChildList().count(), before + 1);
  const std::string t30 = TitleOf(LastChild());
  // The bytes C2 B0 are the degree sign in UTF-8. The whole title is compared here: source,
  // polarisation, then the quantity and the angle in brackets.
  EXPECT_EQ(t30, "3C345 I-POL (Amplitude Angle_30\xC2\xB0)");
  auto* w = LastWindow<AIUVWTWnd>();
  ASSERT_TRUE(w && w->Graph());
  // The factor is pi/180. An entry of 30 is thus expected as -60 degrees, about -1.0472 radians,
  // and not as the 30 that the title shows.
  EXPECT_NEAR(w->Graph()->angle, -60 * 0.017453292519943295, 1e-12) << "rotated by 60 degrees, kept negated";
  EXPECT_EQ(w->Graph()->xKind, kAIXAngle);

  Draw(3, 3, "-30");
  const std::string tm30 = TitleOf(LastChild());
  EXPECT_NE(tm30.find("(Phase Angle_-29.99\xC2\xB0)"), std::string::npos) << tm30;

  // The expected box is registered before Draw, because the refusal box appears while the command
  // is still running. The window count is also taken first, to prove that "30x" opened nothing.
  ExpectBox(IDOK, "Please enter an double");
  const int now = frame_->GetChildList().count();
  Draw(3, 0, "30x");
  EXPECT_EQ(frame_->GetChildList().count(), now);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back().text.str(), "Please enter an double");

  // Pairs combo positions with the end of the title. The part index picks Re., Im., Amplitude or
  // Phase (0 to 3); the type index picks U, V, W, angle, R, time or the coloured UV plane (0 to
  // 6). Type 3 is covered above. The {6, 2} row must stay last, because the check after the loop
  // expects its plane window.
  struct Case {
    int type, part;
    const char* tail;
  } cases[] = {{0, 0, "(Re. part U)"}, {1, 1, "(Im. part V)"}, {2, 2, "(Amplitude W)"},
               {4, 3, "(Phase R)"},    {5, 2, "(Amplitude Time)"}, {6, 2, "(Amplitude UV-Plane color)"}};
  for (const Case& c : cases) {
    Draw(c.type, c.part);
    const std::string t = TitleOf(LastChild());
    // Compares just the end, so the source and polarisation in front do not matter. The title must
    // be at least as long as the tail, or substr has no valid start.
    EXPECT_EQ(t.substr(t.size() - strlen(c.tail)), c.tail) << t;
  }
  EXPECT_NE(LastWindow<AUVPlaneWnd>(), nullptr);
  frame_->SendMessage(WM_COMMAND, ID_UV_PLANE_ED);
  Pump();
  EXPECT_EQ(TitleOf(LastChild()), "3C345 I-POL (UV-Plane)");
  ASSERT_NE(LastWindow<AUVPlaneWnd>(), nullptr);
  // The combos still stand at type 6 and amplitude from the last case, yet this command must give
  // a plane without values: it does not take the part from the combo.
  EXPECT_EQ(LastWindow<AUVPlaneWnd>()->Graph()->valueKind, kAIValNone);
}

TEST_F(UVWndTest, TheAngleBoxIsEnabledOnlyForAngle) {
  for (int type = 0; type < 7; ++type) {
    // Uses Select rather than the SetCurSel of Draw: under Win32 rules SetCurSel sends no
    // selection-change notice, and the box can follow the type only if the frame hears of the
    // change.
    Select(frame_->GraphTypeCombo().m_hWnd, type);
    EXPECT_EQ(::IsWindowEnabled(frame_->AngleEdit().m_hWnd) != 0, type == 3) << type;
  }
}

TEST_F(UVWndTest, NoSourceOrNoFileMeansNoVisibilityWindow) {
  EXPECT_EQ(frame_->HandOffFolder().str(), getExePath().str()) << "the program folder by default";
  // The file goes after the frame has already selected it, so this checks that readiness is tested
  // anew at the time of drawing and not remembered from the selection.
  std::filesystem::remove(path);
  const int before = frame_->GetChildList().count();
  EXPECT_EQ(frame_->VisDataReady(), 0);
  Draw(0, 0);
  frame_->SendMessage(WM_COMMAND, ID_UV_PLANE_ED);
  Pump();
  EXPECT_EQ(frame_->GetChildList().count(), before);
}

TEST_F(UVWndTest, RegionBarLabelsAndMenusOfEachWindow) {
  // The windows below are built by hand from VisParam(), bypassing the draw command, so the test
  // first asserts that the frame's parameters are ready.
  ASSERT_EQ(frame_->VisDataReady(), 1);
  // The phase labels do not depend on the flux unit.
  for (const char* unit : {"JY", "K"}) {
    zidsim::Observation o;
    o.bunit = unit;
    o.name = "3C345   ";
    // A file name per unit keeps the second pass from writing over the file that the first pass's
    // window was opened on.
    const std::string p = TempPath((std::string("unit_") + unit + ".zid").c_str()).str();
    ASSERT_EQ(zidsim::writeZID(p, o), 1);
    auto* w = new AIUVWTWnd;
    w->SetParameters(p.c_str(), 1, 1, frame_->VisParam(), kAIXRadius, kAIValPhase, 0);
    frame_->OpenChildWindow(w, "phase");
    Pump();
    w->SendMessage(WM_COMMAND, ID_AI_RECTANGLE);
    Pump();
    // Called directly so that the labels belong to this window, whichever window filled the bar
    // before.
    w->SetSelRectInfo();
    EXPECT_EQ(Info(IDC_SELRECT_Y1_INFO), "Phase [\xC2\xB0] (Top)") << unit;
    EXPECT_EQ(Info(IDC_SELRECT_Y2_INFO), "Phase [\xC2\xB0] (Bottom)") << unit;
    EXPECT_EQ(Info(IDC_SELRECT_X1_INFO), "Radius (Left)");
    EXPECT_FALSE(frame_->GetSelRectBar().IsZShown());
  }
  auto* uvw = new AIUVWTWnd;
  uvw->SetParameters(path.c_str(), 1, 1, frame_->VisParam(), kAIXU, kAIValRe, 0);
  frame_->OpenChildWindow(uvw, "re");
  Pump();
  uvw->SetSelRectInfo();
  EXPECT_EQ(Info(IDC_SELRECT_Y1_INFO), "Real part [Jy] (Top)");

  auto* plane = new AUVPlaneWnd;
  plane->SetParameters(path.c_str(), 1, 1, frame_->VisParam(), kAIValNone, &frame_->ColorOP());
  frame_->OpenChildWindow(plane, "plane");
  Pump();
  plane->SetSelRectInfo();
  EXPECT_EQ(Info(IDC_SELRECT_X1_INFO), "U (Left)");
  EXPECT_EQ(Info(IDC_SELRECT_Y2_INFO), "V (Bottom)");
  // A plane without values has no third quantity, so its Z label is empty and the Z fields are
  // hidden; the amplitude plane further down must bring both back.
  EXPECT_EQ(Info(IDC_SELRECT_Z1_INFO), "");
  EXPECT_FALSE(frame_->GetSelRectBar().IsZShown());
  auto states = MenuStates(plane);
  ASSERT_FALSE(states.empty());
  EXPECT_TRUE(states[ID_AI_STATISTICS] & MF_GRAYED);
  // The colour item may be either missing or greyed. The count test comes first so that a missing
  // item is not looked up as state 0.
  EXPECT_TRUE(!states.count(ID_AI_PLAY_COLORS) || (states[ID_AI_PLAY_COLORS] & MF_GRAYED)) << "no colours to play";

  auto* amp = new AUVPlaneWnd;
  amp->SetParameters(path.c_str(), 1, 1, frame_->VisParam(), kAIValAmp, &frame_->ColorOP());
  frame_->OpenChildWindow(amp, "amp");
  Pump();
  amp->SetSelRectInfo();
  EXPECT_EQ(Info(IDC_SELRECT_Z1_INFO), "Amplitude [Jy]");
  EXPECT_TRUE(frame_->GetSelRectBar().IsZShown());
  states = MenuStates(amp);
  EXPECT_FALSE(states[ID_AI_PLAY_COLORS] & MF_GRAYED);
  EXPECT_FALSE(states[ID_AI_INVERT_COLOR] & MF_GRAYED);
  EXPECT_GT(amp->Graph()->maxRadius, 0) << "the window was drawn";
}

TEST_F(UVWndTest, StatisticsCountOnlyPointsInsideBothLimits) {
  AIVisParam& p = frame_->VisParam();
  ASSERT_EQ(frame_->VisDataReady(), 1);
  auto* w = new AIUVWTWnd;
  w->SetParameters(path.c_str(), 1, 1, p, kAIXU, kAIValRe, 0);
  frame_->OpenChildWindow(w, "stat");
  Pump();
  // Covers the quarter x <= 0, y >= 0, with limits of 1e30 standing in for "no limit" on the open
  // sides.
  TMinMax region;
  region.x = TMnMx(-1e30, 0);
  region.y = TMnMx(0, 1e30);
  region.z = TMnMx(0, 1);
  AArray<double> hist(kAIStatBins, 0, 256);
  double mean = 0, variance = 0;
  ASSERT_EQ(w->GetRegionStatistics(region, hist, mean, variance), 1);
  // The same count from the points of the whole plot.
  AUVXFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  // An independent count: it scans with limits wide enough for all points and applies the quarter
  // itself in OnPoint. An error in how the window's statistics apply the region therefore shows up
  // as a difference.
  struct All : AIBaseVisPresent {
    void OnPoint(double x, double y, double, int, int, int) override {
      if (x <= 0 && y >= 0) {
        ++n;
        sum += y;
      }
    }
    int n = 0;
    double sum = 0;
  } all;
  // The axis and value kinds and the angle must match those given to the window above, or the two
  // scans would compare different quantities.
  all.Init(&f, 1, 1, p, 0, kAIXU, kAIValRe, 0);
  TMinMax everything;
  everything.x = everything.y = everything.z = TMnMx(-1e30, 1e30);
  all.Scan(everything, nullptr, nullptr);
  double counted = 0;
  // The bins must add up to the number of points, so a point dropped at a histogram edge, or put
  // in two bins, makes the sum differ from n.
  for (int i = 0; i < hist.count(); ++i) counted += hist(i);
  ASSERT_GT(all.n, 0);
  EXPECT_EQ(counted, all.n);
  EXPECT_NEAR(mean, all.sum / all.n, 1e-9);

  TMinMax empty = region;
  empty.x = TMnMx(1e20, 2e20);
  EXPECT_EQ(w->GetRegionStatistics(empty, hist, mean, variance), 0) << "no points, no dialog";
}

TEST_F(UVWndTest, TableOfTheUVPlaneTakesTheRegionBarAndPrintKeepsTheDialog) {
  ASSERT_EQ(frame_->VisDataReady(), 1);
  // Chosen before the window gets its parameters; the "U [ED]" heading expected below depends on
  // it.
  frame_->VisParam().uvUnit = 0;
  auto* w = new AUVPlaneWnd;
  w->SetParameters(path.c_str(), 1, 1, frame_->VisParam(), kAIValAmp, &frame_->ColorOP());
  frame_->OpenChildWindow(w, "plane");
  Pump();
  ABAxis* a = w->GetAxis();
  // Rectangle mode has to be on before the drag, or there would be no tracker for the table
  // command to work with.
  w->SendMessage(WM_COMMAND, ID_AI_RECTANGLE);
  const TMinMax shown = a->getMinMax();
  // Drags from 90% of the upper limits to 90% of the lower ones, converted from axis values to
  // pixels, so both corners lie inside the plot.
  Drag(w->m_hWnd, CPoint(a->RPXtoGPX(shown.x.max * 0.9), a->RPYtoGPY(shown.y.max * 0.9)),
       CPoint(a->RPXtoGPX(shown.x.min * 0.9), a->RPYtoGPY(shown.y.min * 0.9)));
  ASSERT_TRUE(w->GetRectTracker() && w->GetRectTracker()->IsReady());
  ASSERT_FALSE(MenuStates(w)[ID_AI_TABLE] & MF_GRAYED);
  ASelRectBar& bar = frame_->GetSelRectBar();
  // Types over what the drag put in the bar. The drag spans both signs of u, while the typed 0 to
  // 100 leaves one half, so the row count shows which of the two the table used.
  auto setBar = [&](const char* x1, const char* x2) {
    bar.SetX1(x1), bar.SetX2(x2), bar.SetY1("-100"), bar.SetY2("100"), bar.SetZ1("-1e30"), bar.SetZ2("1e30");
  };
  setBar("0", "100");
  int rows = -1, stillOpen = 0;
  std::string header;
  // Registered before ShowTable, which does not return until the dialog is closed; the callback
  // must therefore end with OK. If the dialog is of another class, rows stays -1 and the
  // comparison below fails.
  OnNextDialog(IDD_AI_UVPLANE_TABLE, [&](HWND d) {
    auto* dlg = dynamic_cast<AIUVPlaneTblDlg*>(CWnd::FromHandle(d));
    if (dlg) {
      rows = dlg->table.rows();
      header = dlg->table.hdrCellAsStr(0, 3, nullptr).str();
    }
    ::SendMessage(d, WM_COMMAND, 1014, 0);
    Pump();
    // Taken between Print and OK: after OK the window would be gone and the check would say
    // nothing about Print.
    stillOpen = ::IsWindow(d);
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(w->ShowTable(), 1);
  EXPECT_EQ(header, "U [ED]");
  EXPECT_TRUE(stillOpen) << "Print... keeps the dialog";
  EXPECT_EQ(PrintDialogs().size(), 1u);
  // Every non-twin point with u >= 0.
  AUVXFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  struct Half : AIBaseVisPresent {
    // A nonzero m marks a twin. A point at x = 5 with m = 0 adds 1; one at x = -5 adds 0, and so
    // does a twin at x = 5.
    void OnPoint(double x, double, double, int m, int, int) override { n += !m && x >= 0; }
    int n = 0;
  } half;
  half.Init(&f, 1, 1, w->Graph()->param[0], 0, kAIXPlane, -1, kAIValAmp);
  TMinMax all;
  all.x = all.y = all.z = TMnMx(-1e30, 1e30);
  half.Scan(all, nullptr, nullptr);
  EXPECT_EQ(rows, half.n);

  setBar("5", "5");
  EXPECT_EQ(w->ShowTable(), 0) << "a pair that coincides ends silently";
  setBar("x", "5");
  EXPECT_EQ(w->ShowTable(), 0);
}

TEST_F(UVWndTest, TheMultiFileWindowDrawsTheCoverageOfItsFiles) {
  ASSERT_EQ(frame_->VisDataReady(), 1);
  AObjArray<CString> paths;
  AArray<int> setups(0, 0, 16);
  // Opens the window and counts pixels darker than grey level 60 inside the graph. The 3-pixel
  // margin keeps the graph's border out of the count.
  auto dark = [&](AMultiUVPlaneWnd* w) {
    frame_->OpenChildWindow(w, "From MFS");
    Pump();
    QImage img = Grab(w->m_hWnd);
    const CRect g = w->GetAxis()->getGraphRect();
    int n = 0;
    for (int y = g.top + 3; y < g.bottom - 3; ++y)
      for (int x = g.left + 3; x < g.right - 3; ++x) n += qGray(img.pixel(x, y)) < 60;
    return n;
  };
  auto* empty = new AMultiUVPlaneWnd;
  empty->SetParameters(paths, setups, 1e8, 1e8, &frame_->VisParam());
  // Whatever is dark without any file, such as axis marks, is the base level. The window with one
  // file must exceed it by more than 50 pixels, so ordinary drawing cannot pass for coverage.
  const int none = dark(empty);
  paths.Add(CString(path.c_str()));
  // Runs parallel to paths: entry k is the setup of file k, so the two arrays must grow together.
  setups.Add(0);
  auto* one = new AMultiUVPlaneWnd;
  one->SetParameters(paths, setups, 1.2e8, 1e8, &frame_->VisParam());
  EXPECT_GT(dark(one), none + 50);
  EXPECT_EQ(one->GetAxis()->getNameOX().str(), "U ~[Wave lenght]");
}

TEST_F(UVWndTest, ThePlaneTableShowsAUPerChannelInWavelengthsAndOneInEarthDiameters) {
  zidsim::Observation o;
  o.IFs = 1;
  o.channels = 3;
  o.runs = {{1, 1, 4}};
  const std::string p = TempPath("three.zid").str();
  ASSERT_EQ(zidsim::writeZID(p, o), 1);
  AIVisParam param;
  {
    // The inner block closes the file before the tables below open it again by path.
    AUVXFile f;
    ASSERT_TRUE(f.Open(p.c_str(), 0));
    ASSERT_EQ(param.Update(f, 1, 1), 1);
  }
  // Makes three points of record 2, one for each channel 0 to 2. A fresh array is built for each
  // SetData call, and the test does not delete it afterwards.
  auto pointsOf = [] {
    auto* l = new AIUVXPosArray;
    for (int k = 0; k < 3; ++k) l->Add(AIUVXPosItem{2, k});
    return l;
  };
  for (int unit : {1, 0}) {
    param.uvUnit = unit;
    AIUVPlaneTable t;
    ASSERT_EQ(t.SetData(p.c_str(), pointsOf(), param, kAIValAmp), 1);
    EXPECT_EQ(t.rows(), 3);
    EXPECT_EQ(t.hdrCellAsStr(0, 3, nullptr).str(), unit ? "U [WL]" : "U [ED]");
    EXPECT_EQ(t.hdrCellAsStr(0, 5, nullptr).str(), "Amplitude ");
    std::set<std::string> us;
    for (int r = 1; r <= 3; ++r) us.insert(t.cellAsStr(r, 3, nullptr).str());
    // Three channels mean three frequencies, and a baseline measured in wavelengths changes with
    // frequency: three different U texts. In Earth diameters the length does not depend on
    // frequency, so the set shrinks to one.
    EXPECT_EQ(us.size(), unit ? 3u : 1u);
    EXPECT_EQ(t.cellAsStr(2, 2, nullptr).str(), "1");
    // Records count from 0 and the pairs run 1-2, 1-3, 1-4, so record 2 is 1-4.
    EXPECT_EQ(t.cellAsStr(1, 1, nullptr).str(), "1-4") << "record 2 of 6 antennas";
    EXPECT_EQ(t.cellAsStr(1, 5, nullptr).str(), valToStr(1.5).str()) << "the point source's amplitude";
  }
  AIUVPlaneTable none;
  ASSERT_EQ(none.SetData(p.c_str(), pointsOf(), param, kAIValNone), 1);
  EXPECT_EQ(none.hdrCellAsStr(0, 5, nullptr).str(), "");
  EXPECT_EQ(none.cellAsStr(1, 5, nullptr).str(), "");
  // The value kind given to the constructor picks the dialog template: without values it is the
  // one lacking the value column.
  AIUVPlaneTblDlg d4(kAIValNone), d2(kAIValAmp);
  EXPECT_EQ(d4.m_nIDHelp, (UINT)IDD_AI_UVPLANE_TABLE_NOVALUE);
  EXPECT_EQ(d2.m_nIDHelp, (UINT)IDD_AI_UVPLANE_TABLE);
  AIUVPlaneTable missing;
  EXPECT_EQ(missing.SetData((p + ".none").c_str(), pointsOf(), param, kAIValAmp), 0);
}

TEST_F(UVWndTest, TheUVWTableShowsTheRotatedCoordinateThatWasPlotted) {
  AIVisParam& p = frame_->VisParam();
  ASSERT_EQ(frame_->VisDataReady(), 1);
  AUVWTGraph g(nullptr);
  g.SetParameters(path.c_str(), 1, 1, p, kAIXAngle, kAIValIm, 0.4);
  TMinMax r;
  r.x = r.y = r.z = TMnMx(-1e30, 1e30);
  AArray<AIUVXPosItem>* points = g.GetData(r);
  ASSERT_TRUE(points);
  // Keeps the first point that is not a twin; the seen flag stops later points from replacing it.
  struct First : AIBaseVisPresent {
    void OnPoint(double x, double y, double, int m, int, int) override {
      if (!m && !seen) seen = 1, px = x, py = y;
    }
    int seen = 0;
    double px = 0, py = 0;
  } first;
  AUVXFile f;
  ASSERT_TRUE(f.Open(path.c_str(), 0));
  // Takes g.angle and not the literal 0.4, so the scan uses the angle as the graph holds it, just
  // as the table does below.
  first.Init(&f, 1, 1, p, g.angle, kAIXAngle, kAIValIm, 0);
  first.Scan(r, nullptr, nullptr);
  AIUVWTTable t;
  ASSERT_EQ(t.SetData(path.c_str(), points, p, g.xKind, g.valueKind, g.angle), 1);
  EXPECT_EQ(t.hdrCellAsStr(0, 3, nullptr).str(), "(for angle)");
  EXPECT_EQ(t.hdrCellAsStr(0, 4, nullptr).str(), "Imag. part ");
  // Row 0 is the heading, so row 1 is the first point. The comparison relies on GetData and Scan
  // delivering points in the same order.
  EXPECT_EQ(t.cellAsStr(1, 3, nullptr).str(), valToStr(first.px).str());
  EXPECT_EQ(t.cellAsStr(1, 4, nullptr).str(), valToStr(first.py).str());
}

TEST_F(UVWndTest, SelectParametersChecksInOrderAndDefaultChangesNothingUntilOK) {
  AIVisParam& p = frame_->VisParam();
  ASSERT_EQ(frame_->VisDataReady(), 1);
  ASSERT_GT(p.baselines.count(), 0);
  // Flag 1 leaves a baseline out and 0 takes it in, as the two dialogs below show. With the empty
  // frequency mask both checks would fail, so the box that appears reveals their order.
  for (int k = 0; k < p.baselines.count(); ++k) p.baselines(k).flag = 1;
  p.freqMask = 0;
  // No baseline and no channel: the baselines are told first.
  OnNextDialog(IDD_AI_BLFQ, [&](HWND d) {
    // Queued inside the callback, just before the OK that triggers it. A refused OK leaves the
    // dialog open, hence the Cancel that follows to let the command return.
    ExpectBox(IDOK, "No baselines selected.");
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  frame_->SendMessage(WM_COMMAND, ID_VIS_PARAMETERS);
  Pump();
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back().text.str(), "No baselines selected.");

  for (int k = 0; k < p.baselines.count(); ++k) p.baselines(k).flag = 0;
  OnNextDialog(IDD_AI_BLFQ, [&](HWND d) {
    ExpectBox(IDOK, "No mark frequencies");
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  frame_->SendMessage(WM_COMMAND, ID_VIS_PARAMETERS);
  Pump();
  EXPECT_EQ(Boxes().back().text.str(), "No mark frequencies");

  p.freqMask = 1;
  // Moves both limits 20 seconds inside the file's range; otherwise the Default button would show
  // the same texts as before and the test could not tell whether it worked.
  p.timeStart = p.fileStart + 20;
  p.timeStop = p.fileEnd - 20;
  const double start = p.timeStart;
  std::string shownStart, defaultStart, defaultStop;
  OnNextDialog(IDD_AI_BLFQ, [&](HWND d) {
    shownStart = WindowText(FindById(d, IDC_AI_BLFQ_START));
    ::SendMessage(d, WM_COMMAND, IDC_AI_BLFQ_DEFAULT, 0);
    defaultStart = WindowText(FindById(d, IDC_AI_BLFQ_START));
    defaultStop = WindowText(FindById(d, IDC_AI_BLFQ_STOP));
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  frame_->SendMessage(WM_COMMAND, ID_VIS_PARAMETERS);
  Pump();
  EXPECT_EQ(shownStart, timeToStr(start, 0).str());
  EXPECT_EQ(defaultStart, timeToStr(p.fileStart, 0).str());
  EXPECT_EQ(defaultStop, timeToStr(p.fileEnd, 0).str());
  EXPECT_EQ(p.timeStart, start) << "Default changes nothing until OK";

  // One dialog goes through three OKs: a bad start, then a good start with a bad stop, then all
  // good. Each refusal must leave the dialog open for the next attempt. The accepted texts are
  // h:mm:ss and end up in seconds: 0:00:30 gives 30 and 0:02:00 gives 120.
  OnNextDialog(IDD_AI_BLFQ, [&](HWND d) {
    SetText(FindById(d, IDC_AI_BLFQ_START), "abc");
    ExpectBox(IDOK, "Invalid start time.");
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
    SetText(FindById(d, IDC_AI_BLFQ_START), "0:00:30");
    SetText(FindById(d, IDC_AI_BLFQ_STOP), "x");
    ExpectBox(IDOK, "Invalid stop time.");
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
    SetText(FindById(d, IDC_AI_BLFQ_STOP), "0:02:00");
    Select(FindById(d, IDC_AI_BLFQ_UNIT), 0);
    Select(FindById(d, IDC_AI_BLFQ_SHOW), 8);
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
  });
  frame_->SendMessage(WM_COMMAND, ID_VIS_PARAMETERS);
  Pump();
  EXPECT_EQ(p.timeStart, 30);
  EXPECT_EQ(p.timeStop, 120);
  EXPECT_EQ(p.uvUnit, 0);
  EXPECT_EQ(p.showStep, 8);
}

// ---- the hand-off

// Each test process has its own hand-off folder (and, through the fixture, its own socket folder).
class MfsHandOffTest : public UVWndTest {
protected:
  void SetUp() override {
    // The base setup comes first because it starts the frame whose folder is changed here.
    UVWndTest::SetUp();
    std::filesystem::create_directories(TempPath("program").str());
    frame_->SetHandOffFolder(TempPath("program"));
  }
  // The number is part of the file name: HandOff(3) ends in program/mfs_qel3.dat.
  std::string HandOff(int n) { return TempPath(("program/mfs_qel" + std::to_string(n) + ".dat").c_str()).str(); }
  // A packet on the frame's socket from another process.
  static void PostFromChild(UINT message, long long lParam) {
    // Worked out before the fork, so the child needs just the ready string.
    const CString sock = plat::WindowSocketPath(CMainFrame::kWindowClass);
    const pid_t pid = fork();
    if (pid == 0) {
      int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      // Copies at most one byte less than the field; the structure was zeroed, so the path stays
      // terminated even when it fills the rest.
      strncpy(a.sun_path, sock, sizeof a.sun_path - 1);
      // Three 64-bit numbers, 24 bytes: the message, a zero and the lParam. The write counts as
      // done only if all 24 bytes went out.
      int64_t packet[3] = {(int64_t)message, 0, lParam};
      int ok = connect(fd, (sockaddr*)&a, sizeof a) == 0 && write(fd, packet, sizeof packet) == sizeof packet;
      close(fd);
      // _exit skips exit handlers and stream flushing, which belong to the parent; a plain return
      // would carry on running the tests in the child.
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    // Reaps the child and shows that the packet was sent, not that the frame has handled it; that
    // takes pumping by the caller.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
};

TEST_F(MfsHandOffTest, OnlyTheTwoNumbersOpenAnEmptyWindowAndTheFileGoes) {
  { std::ofstream(HandOff(3)) << "1.5e8\t2.5e8\n"; }
  const int before = frame_->GetChildList().count();
  PostFromChild(WM_MFS_HANDOFF, 3);
  // The packet arrives through a socket at no fixed moment, so the test pumps until the window
  // appears instead of pumping once.
  ASSERT_TRUE(PumpUntil([&] { return frame_->GetChildList().count() == before + 1; }));
  EXPECT_EQ(TitleOf(LastChild()), "From MFS");
  EXPECT_FALSE(std::filesystem::exists(HandOff(3)));
  auto* w = LastWindow<AMultiUVPlaneWnd>();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->paths.count(), 0);
  EXPECT_EQ(w->extent1, 1.5e8);
  EXPECT_EQ(w->extent2, 2.5e8);
  TMinMax r;
  w->GetAxis()->child(0)->getMinMax(r);
  // The axis reaches 5% past the second number, which here is also the larger one: 1.05 * 2.5e8 =
  // 2.625e8.
  EXPECT_DOUBLE_EQ(r.x.max, 1.05 * 2.5e8);
  auto states = MenuStates(w);
  ASSERT_FALSE(states.empty());
  EXPECT_TRUE(states[ID_AI_STATISTICS] & MF_GRAYED);
  EXPECT_TRUE(states[ID_AI_TABLE] & MF_GRAYED);

  // A number outside 0..9 from another process changes nothing.
  PostFromChild(WM_MFS_HANDOFF, 12);
  Pump();
  // The condition cannot become true, so this pumps for the whole limit and gives a wrongly
  // accepted packet time to open a window.
  PumpUntil([] { return false; }, 200);
  EXPECT_EQ(frame_->GetChildList().count(), before + 1);
  EXPECT_EQ(frame_->OnMfsHandOff(12), 0);
  EXPECT_EQ(frame_->OnMfsHandOff(-1), 0);
}

TEST_F(MfsHandOffTest, APathWithABlankIsKeptWholeAndMissingFilesAreCountedOnce) {
  std::filesystem::create_directories(TempPath("a b").str());
  const std::string spaced = TempPath("a b/x.zid").str();
  ASSERT_EQ(zidsim::writeZID(spaced, zidsim::Observation()), 1);
  {
    std::ofstream out(HandOff(4));
    // The first line holds the two extents; each later line holds a setup number, a separator and
    // a path. The path runs to the end of the line, so the blank in "a b" belongs to it, while the
    // blank after the last line's 1 is a separator.
    out << "100\t200\n1\t" << spaced << "\n1\t/no/such/one.zid\n1\t/no/such/two.zid\n1 " << path << "\n";
  }
  { std::ofstream(HandOff(7)) << "5\t6\n"; }
  ExpectBox(IDOK, "2 ZID file(s)");
  EXPECT_EQ(frame_->OnMfsHandOff(4), 1);
  Pump();
  // Two missing files, one box: the count is reported once at the end, not per file.
  ASSERT_EQ(Boxes().size(), 1u);
  auto* w = LastWindow<AMultiUVPlaneWnd>();
  ASSERT_TRUE(w);
  // Of four listed files the two that exist remain, in the order of the list.
  ASSERT_EQ(w->paths.count(), 2);
  EXPECT_EQ(w->paths(0).str(), spaced);
  EXPECT_EQ(w->paths(1).str(), path) << "a blank separator still reads";
  EXPECT_EQ(w->setups(0), 1);
  EXPECT_FALSE(std::filesystem::exists(HandOff(4)));
  EXPECT_TRUE(std::filesystem::exists(HandOff(7))) << "each hand-off deletes its own file";
  EXPECT_EQ(frame_->OnMfsHandOff(7), 1);
  EXPECT_FALSE(std::filesystem::exists(HandOff(7)));
  EXPECT_EQ(frame_->OnMfsHandOff(7), 0) << "read once";
}

}  // namespace

// ---- pictures of the sample's visibilities, saved only when SKYMAP_SHOTS_DIR names a folder

namespace {

class UVShotsTest : public SkymapTest {};

TEST_F(UVShotsTest, ColorUVPlaneAndAmplitudeAgainstRadiusOfTheSample) {
  const char* d = getenv("SKYMAP_SHOTS_DIR");
  // An unset and an empty variable both skip the test.
  if (!d || !*d) GTEST_SKIP() << "SKYMAP_SHOTS_DIR not set";
  const std::string dir = std::string(d) + "/";
  std::filesystem::create_directories(dir);
  const std::string sample = TempPath("sample.zid").str();
  // Works on a copy in the temporary folder, leaving the sample itself alone.
  std::filesystem::copy_file(std::string(SUITE_TESTDATA) + "/sample/sample.zid", sample);
  CMainFrame* f = Start();
  ASSERT_TRUE(f);
  f->SetWindowPos(nullptr, 0, 0, 1400, 900, SWP_NOZORDER);
  CSkymapApp::OpenArgument(f, sample.c_str());
  Pump();
  // Draws the amplitude (part 2) for the given type, sizes the new window to 640 by 600 and saves
  // it. An ASSERT in here leaves just the lambda, so the next picture is still attempted.
  auto draw = [&](int type, const char* name) {
    f->GraphTypeCombo().SetCurSel(type);
    f->VisPartCombo().SetCurSel(2);
    f->SendMessage(WM_COMMAND, ID_DRAW_GRAPHIC);
    Pump();
    AChildWndList& list = f->GetChildList();
    ASSERT_GT(list.count(), 0);
    AMDIChildFrame* child = list(list.count() - 1);
    child->SetWindowPos(nullptr, 0, 0, 640, 600, SWP_NOZORDER);
    Pump();
    EXPECT_TRUE(Grab(child->m_hWnd).save(QString::fromStdString(dir + name)));
  };
  draw(6, "uv_plane_amplitude.png");
  draw(4, "uv_radius_amplitude.png");
  Pump();
  EXPECT_TRUE(Grab(f->m_hWnd).save(QString::fromStdString(dir + "uv_frame.png")));
}

}  // namespace

}  // namespace skymap_uvwnd_test
