// Cross sections, projections and areas of the map windows: the polyline and its file in the work folder, the
// projection windows the main frame opens, and the map parameters tables over the areas drawn.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <axes/A2_3DAxis.h>
#include <axes/ABMapGraph.h>
#include <foundation/Convert.h>
#include <interaction/trackers/ATrackerArrayInAxis.h>
#include <maps/AMapAccess.h>
#include <maps/Framekit_CrossSecWnd.h>
#include <maps/MapIds.h>

#include "maps/AIColLev.h"
#include "maps/AIMapParams.h"
#include "maps/AIMapWnd.h"
#include "maps_test_util.h"
#include "skymap_test_util.h"

namespace skymap_mapparams_test {

using namespace skymaptest;

namespace {

// Runs skymap's map windows on small synthetic maps and compares their tables, titles and files
// with values worked out separately. SetUp writes the main map and starts the frame, OpenColor
// shows the map, and the tests then send commands to that window while callbacks queued beforehand
// fill in the dialogs. On the 21 by 21 maps the coordinates run from -10 to 10, one unit per cell,
// so column c is centred at x = c - 10 and row r at y = r - 10. The rectangles of rectArea and the
// index ranges of Direct are tied together by this rule.
double bump(int r, int c) { return 2.0 * std::exp(-((r - 10) * (r - 10) + (c - 10) * (c - 10)) / 18.0) + 0.01 * c; }

TMinMax square(double half) {
  TMinMax r;
  r.x = TMnMx(-half, half);
  r.y = TMnMx(-half, half);
  // Covers the hill: at the centre it reaches 2 + 0.01 * 10 = 2.1, and it can nowhere pass 2 +
  // 0.01 * 20 = 2.2.
  r.z = TMnMx(0, 2.2);
  return r;
}

// The world rectangle of an area.
ABTracker* rectArea(double left, double top, double right, double bottom) {
  // The y axis points up, so top is the larger of the two y values. The tests hand the new tracker
  // to a dialog's area list and do not delete it themselves.
  auto* t = new ARectTrackerInAxis;
  t->rect = ARect<double>(left, top, right, bottom);
  t->style = TRK_SOLID_LINE | TRK_READY;
  return t;
}

class MapParamsTest : public SkymapTest {
protected:
  void SetUp() override {
    SkymapTest::SetUp();
    folder = TempPath("work/");
    std::filesystem::create_directories(folder.GetString());
    path = folder + "03_04_dm.amap";
    AMapHeader h = mapstest::sampleHeader();
    // A beam of 3 by 2 gives the map parameters table a known beam area and a known text to show.
    h.beam.bmaj = 3;
    h.beam.bmin = 2;
    h.beam.bpa = 12.345;
    // A failed ASSERT in SetUp keeps the test body from running, so no test works on a missing
    // map.
    ASSERT_TRUE(mapstest::writeMap(path.str(), 21, 21, bump, square(10), h));
    frame = Start();
    frame->SelectWorkFolder(folder);
    Pump();
  }
  // Opens the map in a child of the frame and returns the window for sending commands to; the pump
  // lets it settle before points are computed on it.
  AIColorMapWnd* OpenColor() {
    auto* w = new AIColorMapWnd;
    w->SetParameters(path, 0, &frame->ColorOP());
    frame->OpenChildWindow(w, w->title);
    Pump();
    return w;
  }
  // Turns map coordinates into a pixel of the window for simulated mouse input. The axis is asked
  // at the time of the call, so the point fits the window's present size.
  CPoint At(ABWindow* w, double x, double y) {
    ABAxis* a = static_cast<AAxisWnd*>(w)->GetAxis();
    return CPoint(a->RPXtoGPX(x), a->RPYtoGPY(y));
  }
  // Runs "Parameters..." with the areas and mode given in the area dialog; the texts of the table shown.
  std::vector<std::vector<std::string>> Parameters(AIColorMapWnd* w, std::vector<ABTracker*> add, int mode,
                                                   UINT expectTable) {
    // Filled by the second callback and indexed by row, then column, with the header row and
    // column included: cells[20][1] is the first value of table row 20. It stays empty if no table
    // appears.
    std::vector<std::vector<std::string>> cells;
    OnNextDialog(AIAreaDlg::IDD, [&](HWND d) {
      auto* dlg = dynamic_cast<AIAreaDlg*>(CWnd::FromHandlePermanent(d));
      ASSERT_NE(dlg, nullptr);
      EXPECT_FALSE(w->GetParentFrame()->IsWindowVisible()) << "the map's frame is hidden meanwhile";
      // These join the areas that an earlier OK left in the window, so a second call on the same
      // window works on the old and new ones together.
      for (ABTracker* t : add) dlg->areas->Add(t, 1);
      Select(GetDlgItem(d, AIAreaDlg::IDC_MODE), mode);
      ::SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    if (expectTable)
      OnNextDialog(expectTable, [&](HWND d) {
        auto* dlg = dynamic_cast<AIStrsDlg*>(CWnd::FromHandlePermanent(d));
        ASSERT_NE(dlg, nullptr);
        AIStrsTbl& t = dlg->table;
        // Rows and columns are counted without the header, so both loops run from 0 up to and
        // including the count, and index 0 reads the header texts.
        for (int r = 0; r <= t.rows(); ++r) {
          std::vector<std::string> line;
          for (int c = 0; c <= t.columns(); ++c)
            line.push_back((r == 0 || c == 0 ? t.hdrCellAsStr(r, c, nullptr) : t.cellAsStr(r, c, nullptr)).str());
          cells.push_back(line);
        }
        ::SendMessage(d, WM_COMMAND, IDOK, 0);
      });
    // Both dialogs run inside this call, first the areas and then the table, so the cells are
    // complete when it returns.
    w->SendMessage(WM_COMMAND, ID_AI_PARAMETERS);
    Pump();
    EXPECT_TRUE(w->GetParentFrame()->IsWindowVisible());
    return cells;
  }

  CMainFrame* frame = nullptr;
  CString folder, path;
};

// The direct sums over columns c0..c1 and rows r0..r1 of the map.
struct Direct {
  // The peak starts far below the map's values, so the first cell always replaces it.
  double sum = 0, sumX = 0, sumY = 0, peak = -1e38, px = 0, py = 0;
  int n = 0;
  Direct(int c0, int c1, int r0, int r1) {
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        // The sample is rounded to single precision before it is summed in double. Column 7 gives
        // x = -3 and row 8 gives y = -2.
        const double z = (float)bump(r, c), x = -10 + c, y = -10 + r;
        sum += z, sumX += z * x, sumY += z * y, ++n;
        // Only a strictly larger value takes over, so of equal peaks the first in row order is
        // kept.
        if (z > peak) peak = z, px = x, py = y;
      }
  }
};

TEST_F(MapParamsTest, TheMapParametersTableSumsTheCellsOfTheAreas) {
  AIColorMapWnd* w = OpenColor();
  const TMinMax before = w->GetAxis()->getMinMax();
  // no area: no cell counts
  auto none = Parameters(w, {}, 0, AIStrsDlg::IDD_ALL);
  // One header row and twenty rows of values.
  ASSERT_EQ(none.size(), 21u);
  ASSERT_EQ(none[1].size(), 2u);
  EXPECT_EQ(none[1][0], "Source name");
  EXPECT_EQ(none[1][1], "3C 84");
  EXPECT_EQ(none[20][0], "Area(s) square");
  EXPECT_EQ(none[20][1], "0 [cells]");
  EXPECT_EQ(none[12][1], nValToStr(0.0, 4).str() + "[Jy/Beam]");
  EXPECT_EQ(w->Areas().count(), 0);

  // one rectangle over columns 7..15 and rows 8..14 (cell centres -3..5 and -2..4)
  auto one = Parameters(w, {rectArea(-3.3, 4.3, 5.3, -2.3)}, 0, AIStrsDlg::IDD_ALL);
  ASSERT_EQ(one.size(), 21u);
  const Direct d(7, 15, 8, 14);
  // The area under a Gaussian beam with half-power widths 3 and 2 is pi * 3 * 2 / (4 ln 2), about
  // 6.80. Cells are one unit square, so this is also the number of cells in a beam.
  const double beamCells = M_PI * 3 * 2 / (4 * std::log(2.0));
  // The edges lie 0.3 beyond the outer cell centres, which keeps the count clear of rounding: 9
  // columns by 7 rows make 63.
  EXPECT_EQ(one[20][1], "63 [cells]");
  EXPECT_EQ(one[11][1], nValToStr(beamCells, 4).str() + "[cells]");
  EXPECT_EQ(one[12][1], nValToStr(d.sum, 4).str() + "[Jy/Beam]");
  // The flux is the sum divided by the cells of a beam. Just the start of the text is compared, so
  // the unit behind the number is left open.
  EXPECT_EQ(one[13][1].rfind(nValToStr(d.sum / beamCells, 4).str(), 0), 0u) << one[13][1];
  EXPECT_EQ(one[14][1].rfind(nValToStr(d.peak, 4).str(), 0), 0u) << one[14][1];
  EXPECT_EQ(one[15][1], nValToStr(d.px, 9).str() + " [as]");
  EXPECT_EQ(one[16][1], nValToStr(d.py, 9).str() + " [as]");
  // The centre is weighted by the map value, unlike the peak position above, and the next row but
  // one is the plain mean over the 63 cells.
  EXPECT_EQ(one[17][1], nValToStr(d.sumX / d.sum, 4).str() + " [as]");
  EXPECT_EQ(one[18][1], nValToStr(d.sumY / d.sum, 4).str() + " [as]");
  EXPECT_EQ(one[19][1], nValToStr(d.sum / d.n, 4).str());
  EXPECT_EQ(one[8][1], nValToStr(1.0, 10).str() + " [as]");
  EXPECT_EQ(one[10][1], nValToStr(3.0, 3).str() + " by " + nValToStr(2.0, 3).str() + " [as] at " +
                            nValToStr(12.34, 4).str() + "\xC2\xB0");
  EXPECT_EQ(one[2][1], "4849.9[MHz]");
  EXPECT_EQ(w->Areas().count(), 1) << "OK keeps the areas";
  // The view's left edge is unchanged, so drawing areas in the dialog has not moved the map
  // window's own axis.
  EXPECT_EQ(w->GetAxis()->getMinMax().x.min, before.x.min);

  // every area: a column per area over its own cells
  auto every = Parameters(w, {rectArea(-9.3, 9.3, -5.7, 5.7), rectArea(0.7, -0.7, 2.3, -3.3)}, 1,
                          AIStrsDlg::IDD_EVERY);
  ASSERT_EQ(every.size(), 10u);
  // The rectangle kept from the previous run comes first and the two new ones follow it.
  ASSERT_EQ(every[0].size(), 4u) << "three areas, four columns";
  EXPECT_EQ(every[0][1], "Area 1");
  EXPECT_EQ(every[0][3], "Area 3");
  EXPECT_EQ(every[1][0], "Center X");
  EXPECT_EQ(every[9][1], "63 [cells]");
  // Area 2 holds the centres -9 to -6 by 6 to 9, which is 4 * 4 = 16 cells; area 3 holds 1 to 2 by
  // -3 to -1, which is 2 * 3 = 6.
  EXPECT_EQ(every[9][2], "16 [cells]");
  EXPECT_EQ(every[9][3], "6 [cells]");
  // Area 3 in indices: x = 1 and 2 are columns 11 and 12, y = -3 to -1 are rows 7 to 9.
  const Direct third(11, 12, 7, 9);
  EXPECT_EQ(every[3][3], nValToStr(third.sum, 4).str());
  EXPECT_EQ(every[4][3], nValToStr(third.sum / beamCells, 4).str());
  // the area's centre (1.5, -2) as the cell it lies in
  EXPECT_EQ(every[1][3], nValToStr(2.0, 5).str());
  EXPECT_EQ(every[2][3], nValToStr(-2.0, 5).str());

  // Cancel keeps the areas and shows no table
  OnNextDialog(AIAreaDlg::IDD, [&](HWND d) {
    auto* dlg = dynamic_cast<AIAreaDlg*>(CWnd::FromHandlePermanent(d));
    dlg->areas->Add(rectArea(-1, 1, 1, -1), 1);
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  w->SendMessage(WM_COMMAND, ID_AI_PARAMETERS);
  Pump();
  // The rectangle added before Cancel is gone, and the three areas kept by the last OK remain.
  EXPECT_EQ(w->Areas().count(), 3);
}

// A map in plain Jy, in capitals or not, takes its flux straight from the sum. The other units in
// the table, K among them, are divided by the cells of the beam.
TEST_F(MapParamsTest, AJyMapIsSummedWithoutTheBeam) {
  struct Case {
    const char* unit;
    bool perBeam;
  } cases[] = {{"Jy/Beam", true}, {"JY/BEAM", true}, {"Jy", false}, {"JY", false}, {"mJy/beam", true}, {"K", true}};
  for (const Case& c : cases) {
    AMapHeader h = mapstest::sampleHeader(c.unit);
    h.beam.bmaj = 3;
    h.beam.bmin = 2;
    const CString p = folder + "unit.exm";
    ASSERT_TRUE(mapstest::writeMap(p.str(), 21, 21, bump, square(10), h));
    AMapAccess access(p);
    TMinMax region = square(10);
    AIMapGeometry g;
    ASSERT_EQ(MapGeometry(access, p, region, g), 1);
    EXPECT_EQ(g.perBeam != 0, c.perBeam) << c.unit;
    AIAreaSums s;
    // Set by hand so that the result depends on the unit alone: 10 stays 10 for Jy and becomes 10
    // / 6.80, about 1.47, per beam.
    s.sum = 10;
    EXPECT_DOUBLE_EQ(s.Flux(g), c.perBeam ? 10 / g.beamCells : 10.0) << c.unit;
    // The next round writes the same file name again, so the access has to let go of the file
    // first.
    access.Close();
  }
}

TEST_F(MapParamsTest, TheAreaDialogsChoiceFollowsItsBottomEdge) {
  AIColorMapWnd* w = OpenColor();
  OnNextDialog(AIAreaDlg::IDD, [&](HWND d) {
    HWND combo = GetDlgItem(d, AIAreaDlg::IDC_MODE);
    EXPECT_EQ(ComboText(*static_cast<CComboBox*>(CWnd::FromHandle(combo)), 0), "All arreas");
    RECT before, after, dlg;
    ::GetWindowRect(combo, &before);
    ::GetWindowRect(d, &dlg);
    ::SetWindowPos(d, nullptr, 0, 0, dlg.right - dlg.left + 30, dlg.bottom - dlg.top + 40, SWP_NOMOVE | SWP_NOZORDER);
    // The dialog's layout has to catch up with the new size before the box is measured again.
    Pump();
    ::GetWindowRect(combo, &after);
    // The dialog grew by 30 in width and 40 in height. The box follows the height alone: 40 down,
    // no shift to the side, and the same width.
    EXPECT_EQ(after.top - before.top, 40);
    EXPECT_EQ(after.left - before.left, 0);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
  w->SendMessage(WM_COMMAND, ID_AI_PARAMETERS);
  Pump();
}

TEST_F(MapParamsTest, AMapShorterThanItsHeaderGivesNoTable) {
  const CString p = folder + "short.exm";
  ASSERT_TRUE(mapstest::writeMap(p.str(), 21, 21, bump, square(10)));
  // The header still announces 21 by 21 cells while the last 100 bytes of data are missing, so the
  // geometry must be refused with 0 where a whole map gives 1.
  std::filesystem::resize_file(p.GetString(), std::filesystem::file_size(p.GetString()) - 100);
  AMapAccess access(p);
  TMinMax region = square(10);
  AIMapGeometry g;
  EXPECT_EQ(MapGeometry(access, p, region, g), 0);
  const CString none = folder + "none.exm";
  EXPECT_EQ(MapGeometry(access, none, region, g), 0);
}

TEST_F(MapParamsTest, ACrossSectionIsWrittenInTheWorkFolderAndOpensItsWindow) {
  AIColorMapWnd* w = OpenColor();
  CString mapTitle;
  w->GetParentFrame()->GetWindowText(mapTitle);
  w->SendMessage(WM_COMMAND, ID_AI_CROSS_SECTIONS);
  // The click sets the first point of the line and the double click sets the last one and ends it,
  // which brings up the cross section dialog.
  Click(w->m_hWnd, At(w, -6, 0));
  DoubleClick(w->m_hWnd, At(w, 6, 0.2));
  ASSERT_NE(dynamic_cast<AIAreaTracker*>(w->GetCrossTracker()), nullptr) << "skymap's polyline";
  ASSERT_TRUE(w->CrossDialog().IsOpen());
  // skymap's dialog: the fit box and its degree
  AMapCrossSecDlg& dlg = w->CrossDialog();
  EXPECT_EQ(dlg.GetIds().dialog, (UINT)IDD_AI_CROSS_SECTION);
  ASSERT_NE(::GetDlgItem(dlg.m_hWnd, 1042), nullptr);
  // With the fit box unchecked the order is -1, even though the degree field already holds 1.
  // Checking the box makes the field count.
  EXPECT_EQ(dlg.GetOrder(), -1);
  EXPECT_EQ(dlg.GetDlgItemInt(1042), 1u);
  dlg.CheckDlgButton(1016, BST_CHECKED);
  dlg.SetDlgItemText(1042, "2");
  EXPECT_EQ(dlg.GetOrder(), 2);
  // The count before the command is also the index of the child the command adds.
  const int before = frame->GetChildList().count();
  w->SendMessage(WM_COMMAND, ID_AI_CUT);
  Pump();
  ASSERT_EQ(frame->GetChildList().count(), before + 1);
  AMDIChildFrame* f = frame->GetChildList()(before);
  CString title;
  f->GetWindowText(title);
  EXPECT_EQ(title, "CrossSecton, " + mapTitle);
  ASSERT_NE(dynamic_cast<Framekit_CrossSecWnd*>(f->GetChild()), nullptr);
  EXPECT_EQ(w->GetCrossTracker(), nullptr);
  // the scratch file: in the work folder, a count of one record
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder.GetString()))
    if (e.path().extension() == ".$$$") {
      ++files;
      std::ifstream in(e.path(), std::ios::binary);
      // The file begins with a four-byte record count, read here as a 32-bit integer.
      int32_t count = 0;
      in.read(reinterpret_cast<char*>(&count), 4);
      EXPECT_EQ(count, 1);
    }
  EXPECT_EQ(files, 1);

  // closing the dialog cancels the next line
  w->SendMessage(WM_COMMAND, ID_AI_CROSS_SECTIONS);
  Click(w->m_hWnd, At(w, -6, 0));
  DoubleClick(w->m_hWnd, At(w, 6, 0.2));
  ASSERT_TRUE(w->CrossDialog().IsOpen());
  w->CrossDialog().SendMessage(WM_CLOSE);
  Pump();
  // No cut was made this time, so the line must be dropped by the closing of the dialog itself.
  EXPECT_EQ(w->GetCrossTracker(), nullptr);
  EXPECT_FALSE(w->CrossDialog().IsOpen());
}

TEST_F(MapParamsTest, AComplexMapProjectsIntoSkymapsWindow) {
  const CString grid = folder + "03_02_grd.amap";
  ASSERT_TRUE(mapstest::writeCMap(grid.str(), 21, 11, [](int r, int c) { return std::complex<float>(r, c); },
                                  square(10)));
  auto* w = new AICColorMapWnd;
  w->SetParameters(grid, 0, 2, &frame->ColorOP());
  frame->OpenChildWindow(w, w->title);
  Pump();
  CString mapTitle;
  w->GetParentFrame()->GetWindowText(mapTitle);
  OnNextDialog(AIProjectiveDlg::IDD, [&](HWND d) {
    // The second entry of the list is the projection on Y, as the title below shows.
    Select(FindById(d, AIProjectiveDlg::IDC_KIND), 1);
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
  });
  const int before = frame->GetChildList().count();
  w->SendMessage(WM_COMMAND, ID_AI_PROJECTIVE);
  Pump();
  ASSERT_EQ(frame->GetChildList().count(), before + 1);
  AMDIChildFrame* f = frame->GetChildList()(before);
  auto* prj = dynamic_cast<AICPrjMapWnd*>(f->GetChild());
  ASSERT_NE(prj, nullptr);
  EXPECT_EQ(prj->text, "Projection Y, " + mapTitle);
  CString title;
  f->GetWindowText(title);
  EXPECT_EQ(title, prj->text);
  ASSERT_NE(prj->GetAxis(), nullptr);
  EXPECT_EQ(prj->GetAxis()->getNameOY(), CString("Real part "));
  auto* g = dynamic_cast<ABMapGraph*>(prj->GetAxis()->child(0));
  ASSERT_NE(g, nullptr);
  // The type of the access behind the graph tells how the file is read; the title and axis name
  // alone would not show it.
  auto* access = dynamic_cast<ACMapAccess*>(g->GetAccess());
  ASSERT_NE(access, nullptr) << "the complex map's part, not the file read as a real map";
}

// Pictures of the new dialogs and windows, saved only when SKYMAP_SHOTS_DIR names a folder.
TEST_F(MapParamsTest, Pictures) {
  const char* d = getenv("SKYMAP_SHOTS_DIR");
  // An empty value counts as not set, and the skip ends the test before anything is written.
  if (!d || !*d) GTEST_SKIP() << "SKYMAP_SHOTS_DIR not set";
  const std::string dir = std::string(d) + "/";
  std::filesystem::create_directories(dir);
  auto save = [&](HWND hw, const char* name) { EXPECT_TRUE(Grab(hw).save(QString::fromStdString(dir + name))); };
  frame->SetWindowPos(nullptr, 0, 0, 1180, 760, SWP_NOZORDER);
  AIColorMapWnd* w = OpenColor();
  w->GetParentFrame()->MoveWindow(0, 0, 560, 480);
  Pump();

  // the colour-and-contour selection with a contour row in colour 3
  AIColLevParam par;
  par.items[0].file = path;
  // Just a name for the second row: this test writes no such file, and the dialog is cancelled
  // after its picture is taken.
  par.items[1].file = folder + "03_03_bm.amap";
  par.items[1].contourColor = 3;
  AIColLevDlg cl(frame);
  cl.SetParameters(&par, &frame->ColorOP(), &frame->LevelOP());
  OnNextDialog(AIColLevDlg::IDD, [&](HWND dlg) {
    Pump();
    save(dlg, "collev.png");
    ::SendMessage(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  cl.DoModal();

  // the area dialog with two areas, then both tables
  OnNextDialog(AIAreaDlg::IDD, [&](HWND dlg) {
    auto* a = dynamic_cast<AIAreaDlg*>(CWnd::FromHandlePermanent(dlg));
    a->areas->Add(rectArea(-6.3, 6.3, 0.3, -1.3), 1);
    a->areas->Add(rectArea(2.7, -2.7, 7.3, -8.3), 1);
    // The areas were added from code, not drawn with the mouse, so they are tied to the dialog's
    // axis and a repaint is requested before the picture is taken.
    a->areas->SetAxisItems(a->axisWnd.GetAxis());
    a->axisWnd.Invalidate();
    Pump();
    save(dlg, "areas.png");
    ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  OnNextDialog(AIStrsDlg::IDD_ALL, [&](HWND dlg) {
    Pump();
    save(dlg, "map_parameters.png");
    ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  // One command passes through both callbacks above, the area dialog first and its table after it.
  w->SendMessage(WM_COMMAND, ID_AI_PARAMETERS);
  Pump();
  OnNextDialog(AIAreaDlg::IDD, [&](HWND dlg) {
    // The two areas were kept by the OK before, so none are added here; the mode alone switches to
    // the table with a column per area.
    Select(GetDlgItem(dlg, AIAreaDlg::IDC_MODE), 1);
    ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  OnNextDialog(AIStrsDlg::IDD_EVERY, [&](HWND dlg) {
    Pump();
    save(dlg, "area_parameters.png");
    ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  w->SendMessage(WM_COMMAND, ID_AI_PARAMETERS);
  Pump();

  // the map table, wider now
  w->SendMessage(WM_COMMAND, ID_AI_RECTANGLE);
  Drag(w->m_hWnd, At(w, -3, 3), At(w, 3, -3));
  OnNextDialog(IDD_AI_MAP_TABLE, [&](HWND dlg) {
    Pump();
    save(dlg, "map_table.png");
    ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  w->SendMessage(WM_COMMAND, ID_AI_TABLE);
  Pump();
  w->SendMessage(WM_COMMAND, ID_AI_CANCEL);

  // a cross section and its window
  w->SendMessage(WM_COMMAND, ID_AI_CROSS_SECTIONS);
  Click(w->m_hWnd, At(w, -8, -4));
  Click(w->m_hWnd, At(w, 0, 2));
  DoubleClick(w->m_hWnd, At(w, 8, -1));
  Pump();
  save(w->GetParentFrame()->m_hWnd, "cross_line.png");
  if (w->CrossDialog().IsOpen()) save(w->CrossDialog().m_hWnd, "cross_dialog.png");
  w->SendMessage(WM_COMMAND, ID_AI_CUT);
  Pump();
  // Refers to the frame's own list, so the counts read further down include windows opened later.
  AChildWndList& l = frame->GetChildList();
  // The map window is one child already, so a cross section window exists only from the second
  // child on.
  if (l.count() > 1) {
    l(l.count() - 1)->MoveWindow(300, 100, 560, 420);
    Pump();
    save(l(l.count() - 1)->m_hWnd, "cross_window.png");
  }

  // the projection of a complex grid
  const CString grid = folder + "03_02_grd.amap";
  ASSERT_TRUE(mapstest::writeCMap(grid.str(), 21, 11, [](int r, int c) {
    // The amplitude falls off from 1 at row 10, column 0, and the phase is 0.2 radians for each
    // step of r - c, so that cell has amplitude 1 and phase 2.
    return std::polar(float(std::exp(-((r - 10) * (r - 10) + c * c) / 30.0)), 0.2f * (r - c)); }, square(10)));
  auto* cw = new AICColorMapWnd;
  cw->SetParameters(grid, 0, 0, &frame->ColorOP());
  frame->OpenChildWindow(cw, cw->title);
  Pump();
  OnNextDialog(AIProjectiveDlg::IDD, [&](HWND dlg) {
    Select(FindById(dlg, AIProjectiveDlg::IDC_KIND), 1);
    Pump();
    save(dlg, "projection_dialog.png");
    ::SendMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  cw->SendMessage(WM_COMMAND, ID_AI_PROJECTIVE);
  Pump();
  if (l.count() > 0) {
    l(l.count() - 1)->MoveWindow(200, 60, 560, 420);
    Pump();
    save(l(l.count() - 1)->m_hWnd, "complex_projection.png");
  }
  save(frame->m_hWnd, "frame_after.png");
}

}  // namespace

}  // namespace skymap_mapparams_test
