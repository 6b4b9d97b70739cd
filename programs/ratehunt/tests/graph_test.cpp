// The result graphs: the points a table gives, the ranges of a panel, a table that does not open, and the dialog's
// resizing and product choice.
#include <gtest/gtest.h>

#include <QImage>

#include <fstream>

#include <axes/A2DAxisMulti.h>
#include <foundation/AMemFile.h>
#include <platgui/modal.h>
#include <platgui/winapi.h>
#include <plattest/GuiTest.h>

#include "AItemGraph.h"
#include "RatehuntGraphDlg.h"
#include "RatehuntTable.h"
#include "res/resource.h"

namespace graph_test {

namespace {

// Checks the result graphs from the text up to the pixels. The first tests feed table text through
// a memory file to ReadRatehuntTable, and plain vectors to RatehuntGraphRange, with no window
// involved. The dialog tests write table files into the temporary folder, give RatehuntGraphDlg
// the prefixes that select them, and look at the drawn image or the control rectangles from a hook
// on the open dialog. The files and the hook must be in place before DoModal, which returns only
// when the hook ends the loop.
std::vector<std::pair<double, double>> points(const std::string& text, int* ok = nullptr) {
  AMemFile mem((const uint8_t*)text.data(), text.size());
  std::vector<double> x, y;
  const int r = ReadRatehuntTable(mem, x, y);
  if (ok) *ok = r;
  std::vector<std::pair<double, double>> p;
  for (size_t i = 0; i < x.size(); ++i) p.push_back({x[i], y[i]});
  return p;
}

using P = std::vector<std::pair<double, double>>;

TEST(RatehuntTable, ThePointsOfATable) {
  // Each row mixes lines to keep with lines to drop. In the third, "8\tx" has only one number and
  // goes, while "3 4\r\n" stays in spite of its carriage return. A table without points, even an
  // empty text, still counts as read and gives 1.
  const struct {
    const char* name;
    std::string text;
    P expected;
  } cases[] = {
      {"the first line is never a point", "1 2\n  3.000000000000000e+00\t  4.000000000000000e+00\t\n", {{3, 4}}},
      {"lines under two characters", "/d/obs.zid\n5\n\n6 7\n", {{6, 7}}},
      {"lines that do not parse", "/d/obs.zid\n1 2\nnot a number\n8\tx\n3 4\r\n", {{1, 2}, {3, 4}}},
      {"numbers that are not finite", "/d/obs.zid\nnan 1\n1 inf\n2 2\n", {{2, 2}}},
      {"no line end at the end", "/d/obs.zid\n1 2\n3 4", {{1, 2}, {3, 4}}},
      {"the path only", "/d/1 2.zid", {}},
      {"empty", "", {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // Starts at 0, so the 1 expected below must come from the call.
    int ok = 0;
    EXPECT_EQ(points(k.text, &ok), k.expected);
    EXPECT_EQ(ok, 1);
  }
}

TEST(RatehuntTable, RangesOfAPanel) {
  // Worked values: y from 10 to 20 has a span of 10, so 0.5 goes on each side, giving 9.5 to 20.5.
  // The constant 4 gives 3.6 and 4.4. For -2 the factors give -1.8 and -2.2, which must be swapped
  // to keep min below max.
  const struct {
    const char* name;
    std::vector<double> x, y;
    bool snr;
    double x0, x1, y0, y1;
  } cases[] = {
      {"5 % on each side", {0, 100}, {10, 20}, false, -5, 105, 9.5, 20.5},
      {"a constant column", {0, 100}, {4, 4}, false, -5, 105, 3.6, 4.4},
      {"a constant SNR column", {0, 100}, {30, 30}, true, -5, 105, 0, 33},
      {"SNR from 0", {0, 100}, {10, 20}, true, -5, 105, 0, 21},
      {"negative constant: bounds swapped", {0, 100}, {-2, -2}, false, -5, 105, -2.2, -1.8},
      {"one point, zeros", {50}, {0}, false, 49, 51, -1, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    TMinMax r;
    // The function widens what the range already holds, so it has to start out empty or old bounds
    // would enter the result.
    r.init();
    RatehuntGraphRange(k.x, k.y, k.snr, r);
    EXPECT_NEAR(r.x.min, k.x0, 1e-12);
    EXPECT_NEAR(r.x.max, k.x1, 1e-12);
    EXPECT_NEAR(r.y.min, k.y0, 1e-12);
    EXPECT_NEAR(r.y.max, k.y1, 1e-12);
  }
  TMinMax untouched;
  untouched.init();
  // Even with SNR set, the lower bound of 0 is not applied when there are no points.
  RatehuntGraphRange({}, {}, true, untouched);
  EXPECT_TRUE(untouched.x.isEmpty() && untouched.y.isEmpty());
}

class GraphDialogTest : public plat::test::GuiTest {
protected:
  void WriteTable(const char* name, const std::vector<double>& y) {
    std::ofstream f(TempPath(name).str());
    f << "/d/obs.zid\n";
    char line[64];
    for (size_t i = 0; i < y.size(); ++i) {
      // The layout of the search's own tables, 48 characters a line; with the line end and
      // terminator that is 50, within the 64 of the buffer.
      std::snprintf(line, sizeof line, "%23.15e\t%23.15e\t\n", 100.0 * i, y[i]);
      f << line;
    }
  }
};

TEST_F(GraphDialogTest, AnUnreadableTableGivesAnEmptyPanel) {
  for (const char* p : {"a_", "b_"})
    for (const char* end : {"fr.txt", "dl.txt", "SNR.txt", "ed.txt"}) {
      const std::string name = std::string(p) + end;
      WriteTable(name.c_str(), {1, 2, 3});
    }
  // Only this table is missing, so a stays complete as the picture to compare with.
  std::remove(TempPath("b_SNR.txt").str().c_str());
  AObjArray<CString> prefixes;
  prefixes.Add("a_");
  prefixes.Add("b_");
  RatehuntGraphDlg dlg(&prefixes, TempFolder());
  OnNextDialog(IDD_RATEHUNT_GRAPH, [&](HWND h) {
    Pump();
    ASSERT_NE(dlg.Axis(), nullptr);
    EXPECT_EQ(dlg.Axis()->itemCount(), 4);
    const QImage a = Grab(h);
    ExpectBox(IDOK, "not good");
    Select(GetDlgItem(h, IDC_PRODUCT), 1);
    Pump();
    const QImage b = Grab(h);
    Pump();
    Grab(h);  // drawn again: no second box
    // One box for three grabs: the failed table is reported once and not at each drawing. ampl.txt
    // was never written either, and it raises no box.
    EXPECT_EQ(Boxes().size(), 1u);
    // The SNR panel of b has no squares; the other panels keep theirs.
    auto blue = [](const QImage& img) {
      int n = 0;
      for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) == qRgb(0, 0, 0xC0);
      return n;
    };
    EXPECT_GT(blue(a), 0);
    EXPECT_GT(blue(b), 0);
    // Both products hold the same numbers, so the missing SNR panel is what makes b's count
    // smaller.
    EXPECT_LT(blue(b), blue(a));
    plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
}

TEST_F(GraphDialogTest, ResizingMovesTheControls) {
  for (const char* end : {"fr.txt", "dl.txt", "SNR.txt", "ed.txt"}) WriteTable((std::string("a_") + end).c_str(), {5, 6});
  AObjArray<CString> prefixes;
  prefixes.Add("a_");
  RatehuntGraphDlg dlg(&prefixes, TempFolder());
  OnNextDialog(IDD_RATEHUNT_GRAPH, [&](HWND h) {
    Pump();
    // The graph dialog opens maximized; it is restored first so that it can be given a larger
    // size.
    ShowWindow(h, SW_RESTORE);
    Pump();
    auto rectOf = [&](int id) {
      RECT r;
      GetWindowRect(GetDlgItem(h, id), &r);
      // GetWindowRect answers in screen coordinates; the rectangle is converted as two points to
      // the dialog's client area, where the positions before and after can be compared.
      MapWindowPoints(nullptr, h, (POINT*)&r, 2);
      return r;
    };
    RECT w;
    GetWindowRect(h, &w);
    const RECT g0 = rectOf(IDC_GRAPH), c0 = rectOf(IDC_PRODUCT), b0 = rectOf(IDCANCEL);
    // The top left corner stays and the window grows by 60 and 40. The graph takes up the growth,
    // the button moves by both amounts, and the product list only moves down.
    MoveWindow(h, w.left, w.top, w.right - w.left + 60, w.bottom - w.top + 40, TRUE);
    Pump();
    const RECT g1 = rectOf(IDC_GRAPH), c1 = rectOf(IDC_PRODUCT), b1 = rectOf(IDCANCEL);
    EXPECT_EQ(g1.left, g0.left);
    EXPECT_EQ(g1.top, g0.top);
    EXPECT_EQ(g1.right - g1.left, g0.right - g0.left + 60);
    EXPECT_EQ(g1.bottom - g1.top, g0.bottom - g0.top + 40);
    EXPECT_EQ(b1.left, b0.left + 60);
    EXPECT_EQ(b1.top, b0.top + 40);
    EXPECT_EQ(c1.left, c0.left);
    EXPECT_EQ(c1.top, c0.top + 40);
    plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
}

}  // namespace

}  // namespace graph_test
