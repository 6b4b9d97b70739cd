// "Intersect/united" over skymap's map windows (filters, union and intersection, refusals) and the palette
// preview's reading of palette files.
#include <fstream>
#include <vector>

#include <foundation/Convert.h>
#include <platgui/CComboBox.h>

#include "maps/AIFnDlgs.h"
#include "maps/AIMapWnd.h"
#include "maps/AIntersect.h"
#include "maps_test_util.h"
#include "skymap_test_util.h"

namespace skymap_intersect_test {

using namespace skymaptest;

namespace {

// Drives the intersect/united dialog over real child windows and checks the axis ranges it shows
// and writes back, then tests the palette file reader and the level table without any dialog.
// SetUp() writes one real and one complex map file and starts the frame. Colour() opens windows on
// the real map, and Run() builds the dialog over the frame's child list and hands its window to a
// callback while DoModal() is running. The callback works the controls by id and has to end the
// dialog itself.
TMinMax rangeOf(double x0, double x1, double y0, double y1) {
  TMinMax r;
  r.x = TMnMx(x0, x1);
  r.y = TMnMx(y0, y1);
  r.z = TMnMx(0, 1);
  return r;
}

class IntersectTest : public SkymapTest {
protected:
  void SetUp() override {
    SkymapTest::SetUp();
    path = TempPath("m.exm").str();
    ASSERT_TRUE(mapstest::writeMap(path, 5, 5, [](int r, int c) { return r + c; }, rangeOf(0, 10, 0, 10)));
    cpath = TempPath("c.cxm").str();
    ASSERT_TRUE(mapstest::writeCMap(cpath, 4, 3, [](int r, int c) { return std::complex<float>(r, c); },
                                    rangeOf(0, 20, -15, 15)));
    Start();
  }
  AIColorMapWnd* Colour(double x0, double x1) {
    auto* w = new AIColorMapWnd;
    w->SetParameters(path.c_str(), 0, nullptr);
    frame_->OpenChildWindow(w, w->title);
    // The windows share one file whose x range is 0 to 10, so the range is overwritten here to let
    // them differ.
    w->GetAxis()->getMinMax().x = TMnMx(x0, x1);
    Pump();
    return w;
  }
  static CString Text(HWND d, int id) {
    char buf[128] = {0};
    ::GetWindowText(FindById(d, id), buf, sizeof buf);
    return buf;
  }
  // BM_SETCHECK changes the mark without telling the parent, so the click notification is sent by
  // hand.
  static void Click(HWND d, int id, int check) {
    ::SendMessage(FindById(d, id), BM_SETCHECK, check, 0);
    ::SendMessage(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)FindById(d, id));
  }
  // CB_SETCURSEL sends no CBN_SELCHANGE either; without the second message the dialog would not
  // refilter its list.
  static void Filter(HWND d, int index) {
    ::SendMessage(FindById(d, AIntersect::IDC_FILTER), CB_SETCURSEL, index, 0);
    ::SendMessage(d, WM_COMMAND, MAKEWPARAM(AIntersect::IDC_FILTER, CBN_SELCHANGE),
                  (LPARAM)FindById(d, AIntersect::IDC_FILTER));
  }
  void Run(const std::function<void(HWND)>& fn) {
    AIntersect dlg(frame_);
    dlg.SetParameters(&frame_->GetChildList(), &frame_->ColorOP(), &frame_->LevelOP());
    // Registered before DoModal(), which returns only when the dialog ends. fn must therefore send
    // IDOK or IDCANCEL, or the test stays in the modal loop.
    OnNextDialog(AIntersect::IDD, [&](HWND d) {
      Pump();
      fn(d);
    });
    dlg.DoModal();
  }
  std::string path, cpath;
};

TEST_F(IntersectTest, UnitedAndIntersectedRangesOfTheMarkedWindows) {
  AIColorMapWnd* a = Colour(0, 10);
  AIColorMapWnd* b = Colour(5, 20);
  Run([&](HWND d) {
    ::SendMessage(d, WM_COMMAND, 117, 0);  // "Mark all windows"
    // The intersection of 0..10 and 5..20 takes the larger minimum, 5, and the smaller maximum,
    // 10. Checking 1078 switches to the union, 0..20.
    EXPECT_EQ(Text(d, 1067), valToStr(5.0));
    EXPECT_EQ(Text(d, 1068), valToStr(10.0));
    Click(d, 1078, 1);
    EXPECT_EQ(Text(d, 1067), valToStr(0.0));
    EXPECT_EQ(Text(d, 1068), valToStr(20.0));
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
  });
  // OK writes the union into both windows: b's minimum drops from 5 to 0.
  EXPECT_EQ(a->GetAxis()->getMinMax().x.min, 0);
  EXPECT_EQ(b->GetAxis()->getMinMax().x.min, 0);
  EXPECT_EQ(b->GetAxis()->getMinMax().x.max, 20);
}

TEST_F(IntersectTest, FiltersListWindowsByTypeAndKeepTheirMarks) {
  Colour(0, 10);
  auto* c = new AICColorMapWnd;
  c->SetParameters(cpath.c_str(), 0, 0, nullptr);
  frame_->OpenChildWindow(c, c->title);
  Pump();
  Run([&](HWND d) {
    HWND list = FindById(d, 1063);
    EXPECT_EQ(::SendMessage(list, LB_GETCOUNT, 0, 0), 2);
    ::SendMessage(d, WM_COMMAND, 117, 0);
    Filter(d, 1);  // "Maps": the colour window only
    EXPECT_EQ(::SendMessage(list, LB_GETCOUNT, 0, 0), 1);
    Filter(d, 2);  // "Grid. Maps & UV_Plane": the complex window, still marked
    ASSERT_EQ(::SendMessage(list, LB_GETCOUNT, 0, 0), 1);
    // A range is shown without marking again, so the mark outlived the filter that hid the window.
    // The complex map was written with x from 0 to 20, yet its lower bound reads -20.
    EXPECT_EQ(Text(d, 1067), valToStr(-20.0));
    Filter(d, 3);  // "2-D Graphics": none
    EXPECT_EQ(::SendMessage(list, LB_GETCOUNT, 0, 0), 0);
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
}

TEST_F(IntersectTest, OkRefusesWithoutMarksAndWithReversedRanges) {
  Colour(0, 10);
  // The answers are queued in the order the refusals come: first no marks, then 8 as minimum
  // against 2 as maximum. The dialog stays open after each.
  ExpectBox(IDOK, "Please select intersect/united windows.");
  ExpectBox(IDOK, "Maximum must be greater minimum for coorinate X.");
  Run([&](HWND d) {
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().text, CString("Please select intersect/united windows."));
    ::SendMessage(d, WM_COMMAND, 117, 0);
    ::SetWindowText(FindById(d, 1067), "8");
    ::SetWindowText(FindById(d, 1068), "2");
    ::SendMessage(d, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(Boxes().back().text, CString("Maximum must be greater minimum for coorinate X."));
    ::SendMessage(d, WM_COMMAND, IDCANCEL, 0);
  });
}

// A palette file: version, count and count entries; cut after bytes when given.
void writePalette(const std::string& p, int count, long cut = -1) {
  // The count is stored low byte first: 236 gives 236, 0. With four bytes per entry the whole file
  // is 4 + 4 * 236 = 948 bytes.
  std::vector<unsigned char> b = {0, 3, (unsigned char)(count & 255), (unsigned char)(count >> 8)};
  for (int i = 0; i < count; ++i) b.insert(b.end(), {(unsigned char)i, 10, (unsigned char)(255 - i), 0});
  if (cut >= 0) b.resize((size_t)cut);
  std::ofstream(p, std::ios::binary).write((const char*)b.data(), (std::streamsize)b.size());
}

TEST_F(IntersectTest, PalettePreviewReadsOnlyWholePaletteFiles) {
  const std::string p = TempPath("p.pal").str();
  writePalette(p, 236);
  std::vector<COLORREF> c = AIShowPalWnd::ScaleColours(p.c_str());
  // Ten entries are not part of the scale: 236 give 226 colours and 11 give 1. Colour 5 is entry
  // 5, so none is skipped before it.
  ASSERT_EQ(c.size(), 226u);
  EXPECT_EQ(c[5], RGB(5, 10, 250));
  writePalette(p, 11);
  EXPECT_EQ(AIShowPalWnd::ScaleColours(p.c_str()).size(), 1u);
  struct Bad {
    int count;
    long cut;
  };
  // In turn: ten entries leave no colour, 237 is one over the largest count taken, 500 bytes end
  // inside the entries, and 3 bytes end inside the header.
  for (const Bad& b : {Bad{10, -1}, Bad{237, -1}, Bad{236, 500}, Bad{236, 3}}) {
    writePalette(p, b.count, b.cut);
    EXPECT_TRUE(AIShowPalWnd::ScaleColours(p.c_str()).empty()) << b.count << " " << b.cut;
  }
  EXPECT_TRUE(AIShowPalWnd::ScaleColours(TempPath("none.pal").str().c_str()).empty());
}

// Levels 10 %, 20 %, ... of eight chosen levels over [-0.5, 1].
AAxisLevelOP eightLevels() {
  AAxisLevelOP op;
  // f((j - 0.5) / 8) = 0.1 j
  APoint<double> pts[2] = {APoint<double>(0.0625, 0.1), APoint<double>(0.9375, 0.8)};
  // The slope is 0.7 / 0.875 = 0.8, so level 2 at x = 0.1875 gives 0.1 + 0.8 * 0.125 = 0.2.
  op.SetFunc(pts, 2);
  op.SetPlusLevels(8);
  op.ConstructfnMap(TMnMx(-0.5, 1.0));
  return op;
}

TEST_F(IntersectTest, LevelTableTakesValuesBetweenTheNeighboursOnly) {
  AAxisLevelOP op = eightLevels();
  AILineFnTable t;
  // The table edits op through this pointer, so op must outlive it.
  t.SetParameters(&op);
  ASSERT_EQ(t.columns(), 8);
  EXPECT_NEAR(t.Level(1), 0.1, 1e-9);
  EXPECT_NEAR(t.Level(2), 0.2, 1e-9);
  EXPECT_EQ(t.hdrCellAsStr(0, 2, nullptr), CString("Level #2"));
  const size_t beeps = Beeps().size();
  // Column 2 lies between its neighbours' 10 % and 30 %.
  EXPECT_EQ(t.setCellStr(1, 2, "12.5"), 1);
  EXPECT_NEAR(t.Level(2), 0.125, 1e-12);
  // Eight levels plus the end points at 0 and 1 make ten, which puts level 2 at index 2.
  EXPECT_EQ(op.GetFuncPts(), 10);
  EXPECT_EQ(op.GetFunc()[0].x, 0);
  EXPECT_EQ(op.GetFunc()[9].y, 1);
  EXPECT_NEAR(op.GetFunc()[2].y, 0.125, 1e-12);
  EXPECT_EQ(Beeps().size(), beeps);
  // Above the neighbour's 30, not a number, empty, and below the neighbour's 10. Each is refused
  // with one beep and leaves the level alone.
  for (const char* bad : {"35", "5x", "", "-1"}) {
    EXPECT_EQ(t.setCellStr(1, 2, bad), 0) << bad;
    EXPECT_NEAR(t.Level(2), 0.125, 1e-12) << bad;
  }
  EXPECT_EQ(Beeps().size(), beeps + 4);
  EXPECT_EQ(t.cellAsStr(1, 2, nullptr), nValToStr(12.5, 2));
}

}  // namespace

}  // namespace skymap_intersect_test
