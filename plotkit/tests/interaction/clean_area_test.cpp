// The CLEAN area dialog with its ".cma" files: the bytes of a file, boxes that keep their world place through
// zooms, files refused whole, and boxes handed back in map pixel indices.

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include <axes/A2_3DAxis.h>
#include <axes/ABMapGraph.h>
#include <plattest/GuiTest.h>

#include "clean_shots.h"

#include "interaction/dialogs/ACleanAreaDlg.h"
#include "interaction/dialogs/ACleanSelectDlg.h"

namespace interaction_clean_area_test {

namespace {

// Binary mode keeps the bytes as they are on disk. A path that can't be opened gives an empty
// vector, so check the size before copying from fixed offsets.
std::vector<char> bytesOf(const CString& path) {
  std::ifstream f(path.GetString(), std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A 64 x 64 map over x and y from -32 to 31 and a square box of map pixels (10, 10) to (20, 20).
class CleanAreaTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    map.reSize(64, 64);
    // The pattern runs from 0 to 96, the z range that newAxis gives the axis.
    for (int r = 0; r < 64; ++r)
      for (int c = 0; c < 64; ++c) map(r, c) = (float)((r * 64 + c) % 97);
    CPoint square[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
    boxes.Add(new APolyPoints(square, 4));
  }
  void TearDown() override {
    // The array holds plain pointers, so the polygons in it once the dialog has handed back its
    // boxes are deleted here.
    for (int i = 0; i < boxes.count(); ++i) delete boxes(i);
    GuiTest::TearDown();
  }
  // World and pixel differ by 32: map pixel 10 lies at -22 and pixel 20 at -12. The fixture owns
  // the axis, and a second call destroys the first one, so no dialog may still be using it.
  A2_3DAxis* newAxis() {
    TMinMax r;
    r.x = TMnMx(-32, 31);
    r.y = TMnMx(-32, 31);
    r.z = TMnMx(0, 96);
    axis.reset(new A2_3DAxis(1, 1, &r, 0));
    auto* g = new AColorsGraph(axis.get(), 0);
    g->SetParameters(&map, r);
    axis->setUpParameters();
    return axis.get();
  }
  // Runs the dialog with fn inside it, then OK.
  int run(ACleanAreaDlg& dlg, const std::function<void(ACleanAreaWnd&)>& fn) {
    // The handler must be in place before DoModal, which doesn't return until the dialog has
    // closed; fn runs while DoModal is still on the stack.
    OnNextDialog(ACleanAreaDlg::IDD, [&](HWND h) {
      Pump();
      fn(dlg.area);
      ::SendMessage(h, WM_COMMAND, IDOK, 0);
    });
    return (int)dlg.DoModal();
  }
  // The rectangle is in window pixels of the area. The order matters: Zoom starts the selection,
  // the drag marks it and enables the execute button, and ExecuteZoom then applies it.
  void zoomInto(ACleanAreaWnd& w, CRect pixels) {
    w.Zoom();
    Drag(w.m_hWnd, pixels.TopLeft(), pixels.BottomRight());
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(w.GetParent()->m_hWnd, ACleanAreaDlg::IDC_EXECUTE_ZOOM)));
    w.ExecuteZoom();
    Pump();
  }
  std::vector<CPoint> callerBox(int i) {
    std::vector<CPoint> v;
    for (int k = 0; k < boxes(i)->count(); ++k) v.push_back((*boxes(i))(k));
    return v;
  }
  void keep(HWND h, const char* name) { KeepCleanShot(*this, h, name); }

  // Declared before axis and so destroyed after it, since the graph on the axis is handed the
  // address of this matrix.
  AMatrix<float> map;
  std::unique_ptr<A2_3DAxis> axis;
  AAreaArray boxes;
};

// Four doubles and a 32-bit count make 4 * 8 + 4 = 36 bytes. With no vertex to widen it, the range
// stays inverted, each minimum at 1e38 above its maximum at -1e38.
TEST(CleanAreaFile, NoBoxesAreThirtySixBytes) {
  char dir[] = "/tmp/cmaXXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  CString path = CString(dir) + "/none.cma";
  ACleanAreaFile f;
  ASSERT_EQ(f.Save(path), 1);
  std::vector<char> b = bytesOf(path);
  ASSERT_EQ(b.size(), 36u);
  double head[4];
  int32_t n = -1;
  std::memcpy(head, b.data(), 32);
  std::memcpy(&n, b.data() + 32, 4);
  EXPECT_EQ(head[0], 1e38);
  EXPECT_EQ(head[1], -1e38);
  EXPECT_EQ(head[2], 1e38);
  EXPECT_EQ(head[3], -1e38);
  EXPECT_EQ(n, 0);
  ACleanAreaFile back;
  ASSERT_EQ(back.Load(path), 1);
  EXPECT_TRUE(back.boxes.empty());
  std::remove(path);
  rmdir(dir);
}

TEST(CleanAreaFile, ShortAndCorruptFilesAreRefusedWhole) {
  char dir[] = "/tmp/cmaXXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  CString path = CString(dir) + "/box.cma";
  ACleanAreaFile f;
  f.boxes.push_back({{1, 2, 3}, {4, 5, 6}});
  ASSERT_EQ(f.Save(path), 1);
  std::vector<char> whole = bytesOf(path);
  // One box adds a 4-byte vertex count and three vertices of two doubles, so the file has 36 + 4 +
  // 48 = 88 bytes.
  ASSERT_EQ(whole.size(), 36u + 4 + 3 * 16);
  struct Case {
    const char* what;
    std::vector<char> bytes;
  };
  std::vector<char> hugeCount = whole, negative = whole, narrow = whole, nan = whole;
  int32_t big = 1 << 30, minus = -1;
  // Offset 36 holds the first box's vertex count and offset 32 the box count. 2^30 vertices would
  // need 16 GiB, far more than the 48 bytes that follow.
  std::memcpy(hugeCount.data() + 36, &big, 4);
  std::memcpy(negative.data() + 32, &minus, 4);
  const double xmax = 2.5, notANumber = std::nan("");
  // Offset 8 is the x maximum; 2.5 leaves the third vertex, x = 3, outside the range.
  std::memcpy(narrow.data() + 8, &xmax, 8);
  std::memcpy(nan.data(), &notANumber, 8);
  // 88 - 5 bytes end inside the last y, and 20 bytes end inside the third double of the header.
  for (const Case& k : {Case{"cut in a vertex", std::vector<char>(whole.begin(), whole.end() - 5)},
                        Case{"cut in the header", std::vector<char>(whole.begin(), whole.begin() + 20)},
                        Case{"vertex count beyond the file", hugeCount}, Case{"negative box count", negative},
                        Case{"a vertex beyond the range", narrow}, Case{"a range not a number", nan}}) {
    std::ofstream(path.GetString(), std::ios::binary).write(k.bytes.data(), (std::streamsize)k.bytes.size());
    ACleanAreaFile in;
    // A box already in the list shows whether a refused load emptied the list or added to it.
    in.boxes.push_back({{9}, {9}});
    CString error;
    EXPECT_EQ(in.Load(path, &error), 0) << k.what;
    EXPECT_EQ(in.boxes.size(), 1u) << k.what;
    EXPECT_FALSE(error.IsEmpty());
  }
  std::remove(path);
  rmdir(dir);
}

TEST_F(CleanAreaTest, OKGivesMapPixelsWhateverTheZoom) {
  ACleanAreaDlg dlg;
  dlg.SetParameters(newAxis(), &boxes);
  EXPECT_EQ(run(dlg,
                [&](ACleanAreaWnd& w) {
                  keep(w.GetParent()->m_hWnd, "clean-boxes");
                  CRect g = w.axis->getGraphRect();
                  zoomInto(w, CRect(g.left + 20, g.top + 20, g.left + g.Width() / 2, g.top + g.Height() / 2));
                  EXPECT_EQ(w.depth, 1);
                  keep(w.GetParent()->m_hWnd, "clean-boxes-zoomed");
                }),
            IDOK);
  ASSERT_EQ(boxes.count(), 1);
  EXPECT_EQ(callerBox(0), (std::vector<CPoint>{{10, 10}, {20, 10}, {20, 20}, {10, 20}}));
}

TEST_F(CleanAreaTest, ABoxSavedZoomedLoadsUnzoomedAtItsWorldPlace) {
  CString zoomed = TempPath("zoomed.cma"), unzoomed = TempPath("unzoomed.cma");
  ACleanAreaDlg dlg;
  dlg.SetParameters(newAxis(), &boxes);
  EXPECT_EQ(run(dlg,
                [&](ACleanAreaWnd& w) {
                  CRect g = w.axis->getGraphRect();
                  zoomInto(w, CRect(g.left + 10, g.top + 10, g.right - 30, g.bottom - 40));
                  // A failed ASSERT returns from the lambda alone; run still sends OK and the
                  // dialog closes.
                  ASSERT_EQ(w.SaveBoxes(zoomed), 1);
                  w.Unzoom();
                  Pump();
                  ASSERT_EQ(w.LoadBoxes(zoomed), 1);
                  Pump();
                  // One box was shown and the file brings one, yet the second file must hold a
                  // single box: loading replaces the list.
                  ASSERT_EQ(w.SaveBoxes(unzoomed), 1);
                }),
            IDOK);
  ACleanAreaFile a, b;
  ASSERT_EQ(a.Load(zoomed), 1);
  ASSERT_EQ(b.Load(unzoomed), 1);
  ASSERT_EQ(a.boxes.size(), 1u);
  ASSERT_EQ(b.boxes.size(), 1u);
  ASSERT_EQ(a.boxes[0].x.size(), 4u);
  // The range from -32 to 31 spans 63 units, so 64 over the width allows slightly more than one
  // window pixel of rounding.
  const double pixel = 64.0 / axis->getGraphRect().Width();  // world units per window pixel, unzoomed
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(a.boxes[0].x[i], b.boxes[0].x[i], pixel) << i;
    EXPECT_NEAR(a.boxes[0].y[i], b.boxes[0].y[i], 64.0 / axis->getGraphRect().Height()) << i;
  }
  // the map pixel (10, 10) lies at world (-22, -22)
  EXPECT_NEAR(a.boxes[0].x[0], -22, pixel);
  EXPECT_NEAR(a.boxes[0].y[0], -22, 64.0 / axis->getGraphRect().Height());
  EXPECT_EQ(callerBox(0), (std::vector<CPoint>{{10, 10}, {20, 10}, {20, 20}, {10, 20}}));
}

TEST_F(CleanAreaTest, FilesBeyondTheUnzoomedRangeOrBrokenChangeNothing) {
  ACleanAreaFile beyond;
  // The last x, 31.5, is half a unit past the range end of 31. The file is well formed, so the
  // refusal has to come from the window's range check.
  beyond.boxes.push_back({{-10, 10, 31.5}, {0, 0, 5}});
  CString path = TempPath("beyond.cma"), broken = TempPath("broken.cma");
  ASSERT_EQ(beyond.Save(path), 1);
  std::vector<char> b = bytesOf(path);
  std::ofstream(broken.GetString(), std::ios::binary).write(b.data(), (std::streamsize)b.size() - 3);
  ACleanAreaDlg dlg;
  dlg.SetParameters(newAxis(), &boxes);
  EXPECT_EQ(run(dlg,
                [&](ACleanAreaWnd& w) {
                  CRect g = w.axis->getGraphRect();
                  zoomInto(w, CRect(g.left + 10, g.top + 10, g.right - 30, g.bottom - 40));
                  // The answer is queued before the call, because the message box comes up inside
                  // LoadBoxes.
                  ExpectBox(IDOK, "Boxes out of window");
                  EXPECT_EQ(w.LoadBoxes(path), 0);
                  ExpectBox(IDOK, "Can`t read CLEAN area file");
                  EXPECT_EQ(w.LoadBoxes(broken), 0);
                  EXPECT_EQ(w.own->count(), 1);
                }),
            IDOK);
  EXPECT_EQ(callerBox(0), (std::vector<CPoint>{{10, 10}, {20, 10}, {20, 20}, {10, 20}}));
}

TEST_F(CleanAreaTest, ANewBoxTakesAtMost200VerticesAndClosesWithARightClick) {
  AAreaArray none;
  ACleanAreaDlg dlg;
  dlg.SetParameters(newAxis(), &none);
  EXPECT_EQ(run(dlg,
                [&](ACleanAreaWnd& w) {
                  w.NewBox();
                  CRect g = w.axis->getGraphRect();
                  // Forty points to a row, one pixel apart, with rows three pixels apart: i = 85
                  // gives 5 + 5 across and 5 + 2 * 3 down from the corner.
                  auto at = [&](int i) { return CPoint(g.left + 5 + i % 40, g.top + 5 + (i / 40) * 3); };
                  Click(w.m_hWnd, at(0));
                  Click(w.m_hWnd, at(1));
                  RightClick(w.m_hWnd, at(1));
                  EXPECT_EQ(w.state, ACleanAreaWnd::kDrawing);  // two vertices: nothing happens
                  // With the first two, this makes 201 clicks; the last one must be ignored.
                  for (int i = 2; i < 201; ++i) Click(w.m_hWnd, at(i));
                  EXPECT_EQ(w.vertexCount, 200);
                  RightClick(w.m_hWnd, at(0));
                  EXPECT_EQ(w.state, ACleanAreaWnd::kIdle);
                  EXPECT_EQ(w.own->count(), 1);
                }),
            IDOK);
  ASSERT_EQ(none.count(), 1);
  EXPECT_EQ(none(0)->count(), 200);
  for (int i = 0; i < none(0)->count(); ++i) {
    EXPECT_GE((*none(0))(i).x, 0);
    EXPECT_LT((*none(0))(i).x, 64);
    EXPECT_GE((*none(0))(i).y, 0);
    EXPECT_LT((*none(0))(i).y, 64);
  }
  // TearDown deletes just the fixture's boxes, so the polygon the dialog put into this local array
  // is deleted here.
  delete none(0);
}

TEST_F(CleanAreaTest, SelectionDialogSetsTheConditionBitsOnly) {
  ACLEANSelectPar p;
  p.axis = newAxis();
  p.areas = &boxes;
  // Both 0x4 and 0x8 are set, and the list shows the entry for 0x4. Choosing entry 2 leaves 0x8
  // alone, so 0x210D becomes 0x2109, with 0x2000 and 0x101 untouched.
  p.flags = 0x4 | 0x8 | 0x2000 | 0x101;
  ACleanSelectDlg dlg;
  dlg.SetParameters(p);
  OnNextDialog(ACleanSelectDlg::IDD, [&](HWND h) {
    char item[64] = {0};
    ::GetWindowText(FindById(h, ACleanSelectDlg::IDC_CONDITION), item, sizeof item);
    EXPECT_STREQ(item, "Non-negativity");
    EXPECT_FALSE(::IsWindowVisible(FindById(h, ACleanSelectDlg::IDC_BEAM_SHAPE)));
    keep(h, "clean-select");
    Select(FindById(h, ACleanSelectDlg::IDC_CONDITION), 2);
    SetText(FindById(h, ACleanAreaDlg::IDC_GAIN), "0.3");
    ::SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(p.flags, 0x8 | 0x2000 | 0x101);
  EXPECT_EQ(p.gain, 0.3);
}

}  // namespace

}  // namespace interaction_clean_area_test
