// The map windows in skymap's main frame: zoom history, region statistics, the cut, "Into FITS...", the names
// and titles of each kind, "Fidelity...", "Scale to current region", "All window size to current", the cursor
// read-out and the pixel tables.
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include <axes/A2_3DAxis.h>
#include <axes/AStatHistGraph.h>
#include <foundation/Convert.h>
#include <frames/ASelRectBar.h>
#include <kit/ConvKit.h>
#include <maps/AMapAccess.h>
#include <maps/AMapFile.h>
#include <maps/APrjMapGraph.h>
#include <maps/Framekit_PrjMapWnd.h>
#include <maps/MapIds.h>
#include <platgui/CMenu.h>

#include "maps/AIFnDlgs.h"
#include "maps/AIMapTables.h"
#include "maps/AIntersect.h"
#include "maps/AIMapWnd.h"
#include "maps_test_util.h"
#include "skymap_test_util.h"

namespace skymap_mapwnd_test {

using namespace skymaptest;

namespace {

// Test surface with its peak of 3 at row 12, column 20, the middle of a 25 x 41 map. SetUp stores
// it over x -20 ... 20 and y -12 ... 12, so the cell step is 1 and cell (r, c) lies at x = c - 20,
// y = r - 12. The expected values below rely on that mapping.
double gauss(int r, int c) { return 3.0 * std::exp(-((r - 12) * (r - 12) / 40.0 + (c - 20) * (c - 20) / 90.0)); }

TMinMax rangeOf(double x0, double x1, double y0, double y1, double z0 = 0, double z1 = 1) {
  TMinMax r;
  r.x = TMnMx(x0, x1);
  r.y = TMnMx(y0, y1);
  r.z = TMnMx(z0, z1);
  return r;
}

// Fixture for tests of a real window inside the main frame. The frame is started only on first
// use, so tests that need just a window object or a text function can do without it. A new
// Gaussian map is written to a temporary file for each test.
class MapWndTest : public SkymapTest {
protected:
  void SetUp() override {
    SkymapTest::SetUp();
    path = TempPath("gauss.exm").str();
    h = mapstest::sampleHeader();
    // The beam is fixed here because the fidelity test works out the beam area from 9 and 5;
    // change both places together.
    h.beam.bmaj = 9;
    h.beam.bmin = 5;
    ASSERT_TRUE(mapstest::writeMap(path, 25, 41, gauss, rangeOf(-20, 20, -12, 12), h));
  }
  template <class W>
  W* Show(W* w, const CString& title) {
    // Hands the window to the frame, starting the frame if needed, and pumps messages so that it
    // is laid out before a test sends mouse input. The tests don't delete windows shown this way.
    if (!frame_) Start();
    frame_->OpenChildWindow(w, title);
    Pump();
    return w;
  }
  AIColorMapWnd* OpenColor(const std::string& p = {}) {
    auto* w = new AIColorMapWnd;
    // An empty p selects the Gaussian map. The call to frame() also starts the frame when this is
    // the first window, since its colour operator is needed before the window is shown.
    w->SetParameters(p.empty() ? path.c_str() : p.c_str(), 0, &frame()->ColorOP());
    return Show(w, w->title);
  }
  CMainFrame* frame() {
    if (!frame_) Start();
    return frame_;
  }
  // Unlike frame(), this does not start the frame, so a window must have been opened first.
  ASelRectBar& bar() { return frame_->GetSelRectBar(); }
  // Turns map coordinates into a pixel using the current axis ranges. The result goes stale as
  // soon as a zoom or cut changes them, so compute the point afresh for each click.
  CPoint At(ABWindow* w, double x, double y) {
    ABAxis* a = static_cast<AAxisWnd*>(w)->GetAxis();
    return CPoint(a->RPXtoGPX(x), a->RPYtoGPY(y));
  }
  // Opens the context menu with a right click, picks nothing, and returns the state flags by
  // command id. The map is empty if no menu came up. Indexing it with an id the menu lacks yields
  // 0, which reads as neither grayed nor checked.
  std::map<UINT, UINT> MenuStates(CWnd* w) {
    ChooseInNextMenu(0);
    const size_t before = Menus().size();
    RightClick(w->m_hWnd, {60, 60});
    std::map<UINT, UINT> states;
    if (Menus().size() > before)
      for (const auto& it : Menus().back().items) states[it.id] = it.state;
    return states;
  }
  // A rectangle drawn with the mouse from (x0, y0) to (x1, y1).
  void DrawRect(AIBaseMapWnd* w, double x0, double y0, double x1, double y1) {
    // The command selects rectangle drawing and must come before the drag. The ASSERT leaves only
    // this helper on failure; the calling test goes on.
    w->SendMessage(WM_COMMAND, ID_AI_RECTANGLE);
    Drag(w->m_hWnd, At(w, x0, y0), At(w, x1, y1));
    ASSERT_NE(w->GetRectTracker(), nullptr);
  }
  // The order is two opposite corners and then the value limits: x1, y1, x2, y2, z1, z2. The
  // values are text so that tests can also enter something that is not a number.
  void SetBar(const char* x1, const char* y1, const char* x2, const char* y2, const char* z1, const char* z2) {
    bar().SetX1(x1), bar().SetY1(y1), bar().SetX2(x2), bar().SetY2(y2), bar().SetZ1(z1), bar().SetZ2(z2);
  }

  std::string path;
  AMapHeader h;
};

// Records the ranges before each of three zoom clicks and then steps back through them. The
// comparison is exact, without tolerance, so unzoom has to bring back stored ranges; recomputing
// them by doubling could differ in the last digits.
TEST_F(MapWndTest, ThreeZoomsAndThreeUnzoomsRestoreTheRangesExactly) {
  AIColorMapWnd* w = OpenColor();
  ABAxis* a = w->GetAxis();
  auto states = MenuStates(w);
  ASSERT_FALSE(states.empty());
  EXPECT_TRUE(states[ID_AI_UNZOOM] & MF_GRAYED);
  w->SendMessage(WM_COMMAND, ID_AI_ZOOM);
  std::vector<TMinMax> seen{a->getMinMax()};
  // Near the left edge the old minimum stays and half the width is taken.
  const TMinMax start = a->getMinMax();
  Click(w->m_hWnd, At(w, start.x.min + 0.3, 0));
  EXPECT_DOUBLE_EQ(a->getMinMax().x.min, start.x.min);
  EXPECT_NEAR(a->getMinMax().x.max - a->getMinMax().x.min, (start.x.max - start.x.min) / 2, 1e-9);
  seen.push_back(a->getMinMax());
  // The clicks use different places, near the left edge, near the upper corner and at the bottom
  // middle, so that the limiting at several borders enters the history.
  Click(w->m_hWnd, At(w, a->getMinMax().x.max - 0.5, a->getMinMax().y.max - 0.5));
  seen.push_back(a->getMinMax());
  // The ranges after this third click are not recorded, as they are the ones the first unzoom
  // leaves. seen therefore holds three entries, for k = 2, 1, 0.
  Click(w->m_hWnd, At(w, (a->getMinMax().x.min + a->getMinMax().x.max) / 2, a->getMinMax().y.min + 0.1));
  ASSERT_EQ(w->GetZoomCount(), 3);
  states = MenuStates(w);
  // Zoom mode stays on after the clicks, which is why one command was enough for all three.
  EXPECT_TRUE(states[ID_AI_ZOOM] & MF_CHECKED);
  EXPECT_FALSE(states[ID_AI_UNZOOM] & MF_GRAYED);
  for (int k = 2; k >= 0; --k) {
    w->SendMessage(WM_COMMAND, ID_AI_UNZOOM);
    const TMinMax& now = a->getMinMax();
    EXPECT_EQ(now.x.min, seen[(size_t)k].x.min) << k;
    EXPECT_EQ(now.x.max, seen[(size_t)k].x.max) << k;
    EXPECT_EQ(now.y.min, seen[(size_t)k].y.min) << k;
    EXPECT_EQ(now.y.max, seen[(size_t)k].y.max) << k;
    EXPECT_EQ(now.z.min, seen[(size_t)k].z.min) << k;
  }
  EXPECT_TRUE(MenuStates(w)[ID_AI_UNZOOM] & MF_GRAYED);
}

// Recomputes histogram, mean and variance cell by cell from the formula and compares them with the
// window's result. The region covers columns 14 ... 23 and rows 10 ... 17, so 80 cells are tested
// against the value limits 0.5 ... 2.5.
TEST_F(MapWndTest, RegionStatisticsEqualADirectCount) {
  AIColorMapWnd* w = OpenColor();
  TMinMax region = rangeOf(-6, 3, -2.5, 5, 0.5, 2.5);
  AArray<double> hist(kAIStatBins, 0, 256);
  double mean = 0, variance = 0;
  ASSERT_EQ(w->GetRegionStatistics(region, hist, mean, variance), 1);
  std::vector<double> want(kAIStatBins, 0.0);
  double sum = 0, sum2 = 0;
  int n = 0;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 41; ++c) {
      // The value goes through float because the map is read back as float; without the cast a
      // cell could fall into a neighbouring bin or the sums could miss the tight tolerance.
      const double x = c - 20.0, y = r - 12.0, z = (float)gauss(r, c);
      if (x < -6 || x > 3 || y < -2.5 || y > 5 || z < 0.5 || z > 2.5) continue;
      // The divisor 2.0 is the width of the value limits, 2.5 - 0.5. A value of exactly 2.5 would
      // give index kAIStatBins, one past the end, so it is kept in the last bin.
      want[(size_t)std::min(kAIStatBins - 1, (int)std::floor(kAIStatBins * (z - 0.5) / 2.0))] += 1;
      sum += z, sum2 += z * z, ++n;
    }
  ASSERT_GT(n, 10);
  for (int i = 0; i < kAIStatBins; ++i) EXPECT_EQ(hist(i), want[(size_t)i]) << i;
  EXPECT_NEAR(mean, sum / n, 1e-12);
  // Sample variance with n - 1 in the divisor, which is what makes the one-cell case below 0/0.
  EXPECT_NEAR(variance, (sum2 - sum * sum / n) / (n - 1), 1e-12);

  // No cell between the value limits: nothing computed. One cell: variance 0/0.
  TMinMax none = rangeOf(-6, 3, -2.5, 5, 10, 20);
  EXPECT_EQ(w->GetRegionStatistics(none, hist, mean, variance), 0);
  // Only the cell at (0, 0) lies within 0.2 of the centre, and its value 3 is inside 0 ... 5. The
  // call still succeeds and the variance is NaN.
  TMinMax one = rangeOf(-0.2, 0.2, -0.2, 0.2, 0, 5);
  ASSERT_EQ(w->GetRegionStatistics(one, hist, mean, variance), 1);
  EXPECT_TRUE(std::isnan(variance));
}

// Sends the command three times with different value limits. "12a" is not a number and "3" to "3"
// is an empty interval, so neither opens the dialog; "0" to "3" does.
TEST_F(MapWndTest, StatisticsCommandShowsTheHistogramOnlyForAParsedRegion) {
  AIColorMapWnd* w = OpenColor();
  DrawRect(w, -8, 4, -2, -3);
  EXPECT_FALSE(MenuStates(w)[ID_AI_STATISTICS] & MF_GRAYED);
  int shown = 0;
  CString header, xName;
  auto watch = [&] {
    // The dialog runs modally inside SendMessage, so its contents are copied here while it exists,
    // and IDCANCEL must be sent or the command would not return.
    OnNextDialog(IDD_AI_GRAPH_VIEW, [&](HWND d) {
      ++shown;
      auto* dlg = dynamic_cast<AIGraphViewDlg*>(CWnd::FromHandle(d));
      if (dlg && dlg->graph.GetAxis()) {
        xName = dlg->graph.GetAxis()->getNameOX();
        header = dlg->graph.GetAxis()->child(0)->getHeaderText(0);
      }
      ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
  };
  SetBar("-6", "5", "3", "-2.5", "12a", "3");
  // Armed once for all three commands: the handler stays pending through the two refused ones, and
  // shown counts whether it ran.
  watch();
  w->SendMessage(WM_COMMAND, ID_AI_STATISTICS);
  EXPECT_EQ(shown, 0);
  SetBar("-6", "5", "3", "-2.5", "3", "3");
  w->SendMessage(WM_COMMAND, ID_AI_STATISTICS);
  EXPECT_EQ(shown, 0);
  SetBar("-6", "5", "3", "-2.5", "0", "3");
  w->SendMessage(WM_COMMAND, ID_AI_STATISTICS);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(xName, CString("[Jy/Beam]"));
  EXPECT_NE(header.Find("Mean = "), -1) << header.str();
}

TEST_F(MapWndTest, CutTakesTheTypedRangesAndClearsTheZoomHistory) {
  AIColorMapWnd* w = OpenColor();
  ABAxis* a = w->GetAxis();
  w->SendMessage(WM_COMMAND, ID_AI_ZOOM);
  // Leaves one entry in the zoom history, so that the count of 0 after the cut shows that the cut
  // cleared it.
  Click(w->m_hWnd, At(w, 0, 0));
  w->SendMessage(WM_COMMAND, ID_AI_ZOOM);
  DrawRect(w, -8, 4, -2, -3);
  // A value that does not parse leaves the ranges.
  const TMinMax before = a->getMinMax();
  SetBar("-6", "5", "3", "-2.5", "x", "2");
  w->SendMessage(WM_COMMAND, ID_AI_CUT);
  EXPECT_EQ(a->getMinMax().x.min, before.x.min);
  DrawRect(w, -8, 4, -2, -3);
  // The limits are given in reverse on purpose, x from 3 to -6 and z from 2 to 0.25. The cut has
  // to sort them, giving x -6 ... 3, y -2.5 ... 5 and z 0.25 ... 2.
  SetBar("3", "5", "-6", "-2.5", "2", "0.25");
  w->SendMessage(WM_COMMAND, ID_AI_CUT);
  EXPECT_EQ(a->getMinMax().x.min, -6);
  EXPECT_EQ(a->getMinMax().x.max, 3);
  EXPECT_EQ(a->getMinMax().y.min, -2.5);
  EXPECT_EQ(a->getMinMax().y.max, 5);
  EXPECT_EQ(a->getMinMax().z.min, 0.25);
  EXPECT_EQ(a->getMinMax().z.max, 2);
  EXPECT_EQ(w->GetZoomCount(), 0);
  EXPECT_EQ(w->GetRectTracker(), nullptr);
  EXPECT_TRUE(MenuStates(w)[ID_AI_UNZOOM] & MF_GRAYED);
}

// Exports the visible part of the map, converts the file back and compares cells and ranges with
// the formula, so header and data are both checked.
TEST_F(MapWndTest, IntoFitsWritesTheVisibleCells) {
  AIColorMapWnd* w = OpenColor();
  ABAxis* a = w->GetAxis();
  // Limits between cell centres: only centres inside count, so x -4.5 ... 6.2 keeps -4 ... 6,
  // which is 11 columns, and y -3 ... 2 keeps 6 rows with both ends included.
  a->getMinMax().x = TMnMx(-4.5, 6.2);
  a->getMinMax().y = TMnMx(-3, 2);
  const std::string fits = TempPath("part.fit").str();
  AnswerFileDialog(fits.c_str());
  w->SendMessage(WM_COMMAND, ID_AI_INTO_FITS);
  ASSERT_TRUE(std::filesystem::exists(fits));
  ASSERT_FALSE(FileDialogs().empty());
  EXPECT_NE(FileDialogs().back().initialPath.Find("3C 84.fit"), -1) << FileDialogs().back().initialPath.str();
  // Read back through the converter: columns -4 ... 6, rows -3 ... 2.
  const std::string back = TempPath("back.exm").str();
  ASSERT_EQ(FTStoEXM(fits.c_str(), back.c_str(), nullptr, nullptr), 0);
  AMapFile f;
  ASSERT_TRUE(f.AFile::Open(back.c_str(), 0x8000));
  // The matrix returned by GetMatrix is owned by the caller, hence the unique_ptr.
  std::unique_ptr<AMatrix<float>> m(f.GetMatrix());
  ASSERT_TRUE(m);
  ASSERT_EQ(m->rows(), 6u);
  ASSERT_EQ(m->columns(), 11u);
  // Cell (0, 0) of the exported part is x = -4, y = -3, so it matches row -3 + 12 = 9 and column
  // -4 + 20 = 16 of the full map.
  for (unsigned r = 0; r < 6; ++r)
    for (unsigned c = 0; c < 11; ++c) EXPECT_FLOAT_EQ((*m)(r, c), (float)gauss((int)r + 9, (int)c + 16)) << r << "," << c;
  const TMinMax rr = f.GetMinMax();
  EXPECT_NEAR(rr.x.min, -4, 1e-6);
  EXPECT_NEAR(rr.x.max, 6, 1e-6);
  EXPECT_NEAR(rr.y.min, -3, 1e-6);
  EXPECT_NEAR(rr.y.max, 2, 1e-6);
  // An extra check that runs only where the fitsverify tool is installed; elsewhere the test
  // passes without it.
  if (std::system("command -v fitsverify >/dev/null 2>&1") == 0) {
    const std::string cmd = "fitsverify -q '" + fits + "' 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[512];
      while (fgets(buf, sizeof buf, p)) out += buf;
      pclose(p);
    }
    // The space before the 0 matters: without it "10 errors" would match too.
    EXPECT_NE(out.find(" 0 errors"), std::string::npos) << out;
  }

  // A path that cannot be written is reported; nothing visible is refused.
  const std::string bad = TempPath("no/such/folder/x.fit").str();
  // Both expected boxes are queued before the calls, in the order in which the calls raise them:
  // first the path that can't be written, then the range 100 ... 200, which lies outside the map.
  ExpectBox(IDOK, "Can`t write FITS file: ");
  ExpectBox(IDOK, "No map cell is visible");
  EXPECT_EQ(w->WriteVisibleFits(bad.c_str()), 0);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back().text, CString(("Can`t write FITS file: " + bad).c_str()));
  a->getMinMax().x = TMnMx(100, 200);
  EXPECT_EQ(w->WriteVisibleFits(fits.c_str()), 0);
}

// Checks the exact title, axis names and type number of each window kind, including the single or
// double space before the bracket. Plain maps give types 1 (colour) and 2 (contour); complex maps
// give 11 and 12.
TEST_F(MapWndTest, NamesAndTitlesOfEachKind) {
  const std::string cpath = TempPath("c.cxm").str();
  ASSERT_TRUE(mapstest::writeCMap(cpath, 8, 5, [](int r, int c) { return std::complex<float>(r + 1.f, c - 2.f); },
                                  rangeOf(0, 40, -35, 35), h));
  // A copy of the header without a unit, used to show that the value axis then gets an empty name.
  AMapHeader noUnit = h;
  noUnit.SetUnit("");
  const std::string plain = TempPath("plain.exm").str();
  ASSERT_TRUE(mapstest::writeMap(plain, 5, 5, gauss, rangeOf(-2, 2, -2, 2), noUnit));
  const CString stokes = h.mix.asString();

  auto* c = new AIColorMapWnd;
  c->SetParameters(path.c_str(), 0, nullptr);
  EXPECT_EQ(c->title, "3C 84 " + stokes + "  (Color)");
  auto* a3 = dynamic_cast<A2_3DAxis*>(c->GetAxis());
  ASSERT_TRUE(a3);
  // The axis names are compared as format strings, with %s still unfilled.
  EXPECT_EQ(a3->getNameOX(), CString("Right ascension [%sas]"));
  EXPECT_EQ(a3->getNameOY(), CString("Declination [%sas]"));
  EXPECT_EQ(a3->getNameOZ(), CString("[Jy/Beam]"));
  EXPECT_EQ(c->GetAWindowType(), 1);
  // This window was never handed to the frame, so the test deletes it itself.
  delete c;

  AIColorMapWnd grey;
  grey.SetParameters(plain.c_str(), 1, nullptr);
  EXPECT_EQ(grey.title, "3C 84 " + stokes + " (Grey scale)");
  EXPECT_EQ(dynamic_cast<A2_3DAxis*>(grey.GetAxis())->getNameOZ(), CString());

  AILevelMapWnd level;
  level.SetParameters(path.c_str(), 10, &frame()->LevelOP(), nullptr);
  // The number in the title is the level count passed in. A colour operator as the last argument,
  // in place of null, turns "Contour" into "Color Contour".
  EXPECT_EQ(level.title, "3C 84 " + stokes + " (Contour10)");
  EXPECT_EQ(level.GetAWindowType(), 2);
  AILevelMapWnd colourLevel;
  colourLevel.SetParameters(path.c_str(), 6, &frame()->LevelOP(), &frame()->ColorOP());
  EXPECT_EQ(colourLevel.title, "3C 84 " + stokes + " (Color Contour6)");

  // One row for each part of a complex value: 0 amplitude, 1 phase, 2 real, 3 imaginary. Phase has
  // its own unit, the degree sign in UTF-8, while the others keep the map's unit.
  struct Case {
    int part;
    const char* colourTitle;
    const char* levelTitle;
    const char* zName;
  };
  const Case cases[] = {{0, "  (Color Amplitude)", "  (Contour4 Amplitude)", "[Jy/Beam]"},
                        {1, " (Grey scale Phase)", "  (Contour4 Phase)", "[\xC2\xB0]"},
                        {2, "  (Color Re. part)", "  (Contour4 Re. part)", "[Jy/Beam]"},
                        {3, " (Grey scale Im. part)", "  (Contour4 Im. part)", "[Jy/Beam]"}};
  for (const Case& k : cases) {
    AICColorMapWnd cw;
    // k.part % 2 serves as the grey scale flag, so parts 0 and 2 test the colour titles and parts
    // 1 and 3 the grey ones.
    cw.SetParameters(cpath.c_str(), k.part % 2, k.part, nullptr);
    EXPECT_EQ(cw.title, "3C 84 " + stokes + k.colourTitle) << k.part;
    auto* ca = dynamic_cast<A2_3DAxis*>(cw.GetAxis());
    EXPECT_EQ(ca->getNameOX(), CString("U [%sWaveLengths]"));
    EXPECT_EQ(ca->getNameOY(), CString("V [%sWaveLenghts]"));
    EXPECT_EQ(ca->getNameOZ(), CString(k.zName)) << k.part;
    EXPECT_EQ(cw.GetAWindowType(), 11);
    AICLevelMapWnd lw;
    lw.SetParameters(cpath.c_str(), 4, k.part, &frame()->LevelOP(), nullptr);
    EXPECT_EQ(lw.title, "3C 84 " + stokes + k.levelTitle) << k.part;
    EXPECT_EQ(lw.GetAWindowType(), 12);
  }
}

TEST_F(MapWndTest, FidelityComparesCellsOverTheShownRanges) {
  const TMinMax all = rangeOf(-20, 20, -12, 12, 0, 3);
  // A map compared with itself differs nowhere, so the RMS is 0 and a fixed text replaces the
  // quotient peak / RMS.
  EXPECT_EQ(FidelityText(path.c_str(), path.c_str(), all), CString("Fidelity = to mach (RMS = 0)"));
  // Twice the reference: d = m everywhere, so Fidelity1 = 1 and RMS is the RMS of the reference per beam.
  const std::string twice = TempPath("twice.exm").str();
  ASSERT_TRUE(mapstest::writeMap(twice, 25, 41, [](int r, int c) { return 2 * gauss(r, c); }, rangeOf(-20, 20, -12, 12), h));
  // Area of a Gaussian beam given by its half-power widths, in cells of size 1: pi * 9 * 5 / (4 ln
  // 2) is about 51. The peak of 3 per beam thus becomes about 0.059 per cell.
  const double area = M_PI * 9 * 5 / (4 * std::log(2.0));
  double m2 = 0, peak = 0;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 41; ++c) {
      const double m = (float)gauss(r, c) / area;
      m2 += m * m, peak = std::max(peak, m);
    }
  const double rms = std::sqrt(m2 / (25 * 41));
  EXPECT_EQ(FidelityText(twice.c_str(), path.c_str(), all),
            "Fidelity = " + valToStr(peak / rms) + ", RMS = " + valToStr(rms) + ", Fidelity1 = " + valToStr(1.0));
  // Another cell size.
  const std::string coarse = TempPath("coarse.exm").str();
  // 21 columns instead of 41 over the same 40 units make the step in x 2 instead of 1, which is
  // enough to refuse the comparison.
  ASSERT_TRUE(mapstest::writeMap(coarse, 25, 21, gauss, rangeOf(-20, 20, -12, 12), h));
  EXPECT_EQ(FidelityText(path.c_str(), coarse.c_str(), all), CString("angular resolution not equal"));
  // Starts at 1 so that the 0 found afterwards must have been written by the call. The flag tells
  // a file that didn't open from other results, as the text is just empty.
  int opened = 1;
  EXPECT_EQ(FidelityText(path.c_str(), TempPath("missing.exm").str().c_str(), all, &opened), CString());
  EXPECT_EQ(opened, 0);

  // Through the command: the dialog shows the text.
  AIColorMapWnd* w = OpenColor();
  CString shown;
  OnNextDialog(IDD_AI_FIDELITY, [&](HWND d) {
    char buf[512] = {0};
    ::GetWindowText(FindById(d, IDC_AI_FIDELITY_TEXT), buf, sizeof buf);
    shown = buf;
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  // The dialog handler and the file answer are both set before the command, because it runs
  // through both dialogs before SendMessage returns. The chosen reference is the shown map itself,
  // so the text is the same as in the first check.
  AnswerFileDialog(path.c_str());
  w->SendMessage(WM_COMMAND, ID_AI_FIDELITY);
  EXPECT_EQ(shown, CString("Fidelity = to mach (RMS = 0)"));
}

TEST_F(MapWndTest, ScaleToCurrentRegionTakesTheFiniteExtremes) {
  AIColorMapWnd* w = OpenColor();
  ABAxis* a = w->GetAxis();
  // x 5 ... 15 selects columns 25 ... 35 and y -12 ... -6 selects rows 0 ... 6, both ends
  // included. The region leaves out the peak, so scaling by the whole map would give a different
  // maximum.
  a->getMinMax().x = TMnMx(5, 15);
  a->getMinMax().y = TMnMx(-12, -6);
  double lo = 1e38, hi = -1e38;
  for (int r = 0; r <= 6; ++r)
    for (int c = 25; c <= 35; ++c) lo = std::min(lo, (double)(float)gauss(r, c)), hi = std::max(hi, (double)(float)gauss(r, c));
  EXPECT_EQ(w->ScaleToRegion(), 1);
  EXPECT_EQ(a->getMinMax().z.min, lo);
  EXPECT_EQ(a->getMinMax().z.max, hi);
  // Already scaled: nothing changes.
  EXPECT_EQ(w->ScaleToRegion(), 0);
}

TEST_F(MapWndTest, AllWindowSizeKeepsEachCorner) {
  AIColorMapWnd* w1 = OpenColor();
  AIColorMapWnd* w2 = OpenColor();
  AIColorMapWnd* w3 = OpenColor();
  CFrameWnd *f1 = w1->GetParentFrame(), *f2 = w2->GetParentFrame(), *f3 = w3->GetParentFrame();
  // Child windows are put in the normal state first, so that the sizes and corners set next are
  // the ones in effect.
  for (CFrameWnd* f : {f1, f2, f3}) ::ShowWindow(f->m_hWnd, SW_RESTORE);
  // The source size, 300 x 200, lies between the other two, so one window has to shrink and the
  // other has to grow.
  f1->MoveWindow(10, 20, 300, 200);
  f2->MoveWindow(50, 60, 420, 380);
  f3->MoveWindow(90, 30, 200, 150);
  Pump();
  CRect r1, before2, before3;
  f1->GetWindowRect(&r1);
  f2->GetWindowRect(&before2);
  f3->GetWindowRect(&before3);
  w1->SendMessage(WM_COMMAND, ID_AI_ALL_WINDOW_SIZE);
  Pump();
  CRect now1, r2, r3;
  f1->GetWindowRect(&now1);
  f2->GetWindowRect(&r2);
  f3->GetWindowRect(&r3);
  EXPECT_EQ(now1, r1);
  EXPECT_EQ(r2.TopLeft(), before2.TopLeft());
  EXPECT_EQ(r3.TopLeft(), before3.TopLeft());
  for (const CRect& r : {r2, r3}) {
    EXPECT_EQ(r.Width(), 300);
    EXPECT_EQ(r.Height(), 200);
  }
}

TEST_F(MapWndTest, CursorReadOutConvertsTheOffsetToSecondsOfTime) {
  AIColorMapWnd w;
  w.SetParameters(path.c_str(), 0, nullptr);
  // One degree is 240 seconds of time (86400 / 360) and 3600 seconds of arc, which gives the two
  // factors.
  EXPECT_EQ(w.CoordinateText(0, 0), "RA: " + timeToStr(h.ra * 240, -1) + ",  DEC: " + angleToStr(h.dec * 3600, -1));
  // A second of time spans 15 seconds of arc at the equator and shrinks with the cosine of the
  // declination. An offset of 30 * cos(dec) must therefore read as exactly 2 seconds more.
  const double east = 15 * std::cos(h.dec * M_PI / 180) * 2;  // two seconds of time
  EXPECT_EQ(w.CoordinateText(east, 36),
            "RA: " + timeToStr(h.ra * 240 + 2, -1) + ",  DEC: " + angleToStr(h.dec * 3600 + 36, -1));
}

TEST_F(MapWndTest, MapTablesListTheRegionCells) {
  AIBMapTable t;
  // Limits between cell centres again: x -2.2 ... 1.2 gives 4 columns and y 3 ... 4.4 gives 2
  // rows, hence 8 table rows.
  TMinMax r = rangeOf(-2.2, 1.2, 3, 4.4);
  // The access object is created here and handed to the table; the test keeps no pointer to it and
  // does not delete it.
  t.SetData(new AMapAccess(path.c_str()), r);
  // Columns -2 ... 1 of rows 3 and 4 (cells 18 ... 21 of rows 15 and 16).
  ASSERT_EQ(t.rows(), 8);
  EXPECT_EQ(t.hdrCellAsStr(0, 3, nullptr), CString("DEC. [as]"));
  EXPECT_EQ(t.hdrCellAsStr(0, 5, nullptr), CString("Flux"));
  EXPECT_EQ(t.cellAsStr(6, 1, nullptr), CString("16"));
  EXPECT_EQ(t.cellAsStr(6, 2, nullptr), CString("19"));
  CString want;
  want.Format("%.5E", (double)(float)gauss(16, 19));
  EXPECT_EQ(t.cellAsStr(6, 5, nullptr), want);
  // Column 19 of the map lies at x = 19 - 20 = -1, which the table prints in the same exponent
  // format as the flux.
  want.Format("%.5E", -1.0);
  EXPECT_EQ(t.cellAsStr(6, 4, nullptr), want);

  const std::string cpath = TempPath("c.cxm").str();
  ASSERT_TRUE(mapstest::writeCMap(cpath, 8, 5, [](int r, int c) { return std::complex<float>(r + 1.f, c - 2.f); },
                                  rangeOf(0, 40, -35, 35), h));
  AICMapTable ct;
  TMinMax all = rangeOf(-40, 40, -35, 35);
  ct.SetData(new ACMapAccess(cpath.c_str(), ACMapAccess::vtPhase), all);
  EXPECT_EQ(ct.hdrCellAsStr(0, 4, nullptr), CString("U [as]"));
  EXPECT_EQ(ct.hdrCellAsStr(0, 5, nullptr), CString("Phase "));
}

TEST_F(MapWndTest, ProjectionOnARotatedAxisOpensItsWindow) {
  AIColorMapWnd* w = OpenColor();
  // Child indices start at 0, so the count before the command is also the index of the window it
  // adds.
  const int before = frame()->GetChildList().count();
  OnNextDialog(AIProjectiveDlg::IDD, [&](HWND d) {
    Select(FindById(d, AIProjectiveDlg::IDC_KIND), 3);
    SetText(FindById(d, AIProjectiveDlg::IDC_ANGLE), "30");
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
  });
  w->SendMessage(WM_COMMAND, ID_AI_PROJECTIVE);
  Pump();
  ASSERT_EQ(frame()->GetChildList().count(), before + 1);
  AMDIChildFrame* f = frame()->GetChildList()(before);
  CString title;
  f->GetWindowText(title);
  EXPECT_EQ(title.Find("Projection, Projection angle 30\xC2\xB0, "), 0) << title.str();
  auto* prj = dynamic_cast<Framekit_PrjMapWnd*>(f->GetChild());
  ASSERT_NE(prj, nullptr);
  EXPECT_EQ(prj->text.Find("Projection angle 30\xC2\xB0, "), 0) << prj->text.str();
  ASSERT_TRUE(prj && prj->GetAxis());
  auto* g = dynamic_cast<APrjMapGraph*>(prj->GetAxis()->child(0));
  ASSERT_TRUE(g);
  // The graph holds the typed angle less 90 degrees, in radians: 30 - 90 = -60 degrees.
  EXPECT_NEAR(g->GetAngle(), -60 * M_PI / 180, 1e-12);
}

// Pictures of the windows and dialogs, saved only when SKYMAP_SHOTS_DIR names a folder.
TEST_F(MapWndTest, Pictures) {
  const char* d = getenv("SKYMAP_SHOTS_DIR");
  // An unset and an empty variable both skip the test, so a normal run writes no pictures.
  if (!d || !*d) GTEST_SKIP() << "SKYMAP_SHOTS_DIR not set";
  const std::string dir = std::string(d) + "/";
  std::filesystem::create_directories(dir);
  auto save = [&](HWND hw, const char* name) { EXPECT_TRUE(Grab(hw).save(QString::fromStdString(dir + name))); };
  frame()->SetWindowPos(nullptr, 0, 0, 1180, 760, SWP_NOZORDER);
  AIColorMapWnd* c = OpenColor();
  c->GetParentFrame()->MoveWindow(0, 0, 560, 480);
  Pump();
  save(c->GetParentFrame()->m_hWnd, "mapwnd_color.png");
  auto* l = new AILevelMapWnd;
  l->SetParameters(path.c_str(), 8, &frame()->LevelOP(), nullptr);
  Show(l, l->title);
  l->GetParentFrame()->MoveWindow(100, 40, 560, 480);
  Pump();
  save(l->GetParentFrame()->m_hWnd, "mapwnd_contour.png");
  const std::string cpath = TempPath("c.cxm").str();
  // Amplitude falls off as a Gaussian around row 16, column 0, while the phase grows by 0.2
  // radians per cell along r - c, so both parts have something to show.
  ASSERT_TRUE(mapstest::writeCMap(cpath, 32, 17, [](int r, int c) {
    return std::polar(float(std::exp(-((r - 16) * (r - 16) + c * c) / 60.0)), 0.2f * (r - c)); }, rangeOf(0, 80, -80, 80), h));
  auto* cc = new AICColorMapWnd;
  cc->SetParameters(cpath.c_str(), 0, 0, &frame()->ColorOP());
  Show(cc, cc->title);
  cc->GetParentFrame()->MoveWindow(200, 80, 560, 480);
  Pump();
  save(cc->GetParentFrame()->m_hWnd, "mapwnd_complex.png");
  save(frame()->m_hWnd, "mapwnd_frame.png");

  // The contour and complex windows were opened later and lie over this one, so it is raised and
  // activated before the mouse drag.
  c->GetParentFrame()->BringWindowToTop();
  frame()->MDIActivate(c->GetParentFrame());
  Pump();
  DrawRect(c, -8, 6, 6, -5);
  SetBar("-8", "6", "6", "-5", "0", "3");
  // Each dialog handler pumps messages before grabbing, so that the dialog has painted, and then
  // closes it to end the modal loop.
  OnNextDialog(IDD_AI_GRAPH_VIEW, [&](HWND dlg) {
    Pump();
    save(dlg, "mapwnd_statistics.png");
    ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  c->SendMessage(WM_COMMAND, ID_AI_STATISTICS);
  OnNextDialog(IDD_AI_MAP_TABLE, [&](HWND dlg) {
    Pump();
    save(dlg, "mapwnd_table.png");
    ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  c->SendMessage(WM_COMMAND, ID_AI_TABLE);
  OnNextDialog(IDD_AI_FIDELITY, [&](HWND dlg) {
    Pump();
    save(dlg, "mapwnd_fidelity.png");
    ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  AnswerFileDialog(path.c_str());
  c->SendMessage(WM_COMMAND, ID_AI_FIDELITY);

  // The dialogs get local copies of the operators instead of the frame's own objects.
  AAxisColorOP colour = frame()->ColorOP();
  AIColorFnDlg cf(frame());
  cf.SetParameters(&colour);
  OnNextDialog(AIColorFnDlg::IDD, [&](HWND dlg) {
    Pump();
    save(dlg, "fn_color.png");
    ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  cf.DoModal();
  AAxisLevelOP level = frame()->LevelOP();
  level.SetPlusLevels(8);
  level.ConstructfnMap(TMnMx(-0.5, 1.0));
  AIContourFnDlg lf(frame());
  lf.SetParameters(&level);
  OnNextDialog(AIContourFnDlg::IDD, [&](HWND dlg) {
    Pump();
    save(dlg, "fn_contour.png");
    ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  lf.DoModal();
  AIntersect in(frame());
  // Works on the frame's list of open children, so the windows opened above must still be there.
  in.SetParameters(&frame()->GetChildList(), &frame()->ColorOP(), &frame()->LevelOP());
  OnNextDialog(AIntersect::IDD, [&](HWND dlg) {
    ::SendMessage(dlg, WM_COMMAND, 117, 0);
    Pump();
    save(dlg, "intersect.png");
    ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  in.DoModal();
  AIPalSelDlg ps(frame());
  OnNextDialog(AIPalSelDlg::IDD, [&](HWND dlg) {
    Pump();
    save(dlg, "palette.png");
    ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  ps.DoModal();
}

}  // namespace

}  // namespace skymap_mapwnd_test
