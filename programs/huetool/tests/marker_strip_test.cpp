// The marker strip inside the editor: dragging, the arrow keys, inserting and deleting, recolouring, the colour
// probe, and what it draws.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <platgui/gdi.h>
#include <platgui/modal.h>
#include <plattest/GuiTest.h>

#include "CHuetoolDlg.h"
#include "res/resource.h"

namespace marker_strip_test {

namespace {

std::string text(HWND h, int id) {
  char buf[256] = {0};
  GetDlgItemText(h, id, buf, sizeof buf);
  return buf;
}

class MarkerStripTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 30000;
  }
  void Run(const std::function<void(CHuetoolDlg&, APalEditWnd&, HWND)>& fn) {
    CHuetoolDlg dlg;
    OnNextDialog(IDD_HUETOOL_DIALOG, [&](HWND h) {
      Pump();
      fn(dlg, dlg.m_strip, h);
      plat::EndModalLoop(h, IDCANCEL);
    });
    dlg.DoModal();
  }
  // A point in the marker row above the strip at a marker's column.
  static CPoint Above(APalEditWnd& s, int marker) { return CPoint(s.MarkerColumn(marker), s.StripRect().top - 6); }
  static COLORREF Scale(APalEditWnd& s, int i) { return s.ScaleColor(i); }
};

TEST_F(MarkerStripTest, DraggingStopsAtTheNeighbours) {
  Run([&](CHuetoolDlg&, APalEditWnd& s, HWND) {
    const CRect strip = s.StripRect();
    ASSERT_GT(strip.Width(), 300);
    // The red marker at 161 dragged far right: it stops on the black one at 162, sharing its place and entry.
    Drag(s.m_hWnd, Above(s, 1), CPoint(strip.right - 20, strip.top - 6));
    EXPECT_EQ(s.current, 1);
    EXPECT_EQ(s.markers(1).position, s.markers(2).position);
    EXPECT_EQ(s.markers(1).index, 162);
    EXPECT_EQ(s.modified, 1);
    EXPECT_EQ(Scale(s, 161), RGB(253, 0, 0));  // red reached over 162 entries
    EXPECT_EQ(Scale(s, 162), RGB(0, 0, 0));    // the later marker on an entry gives its colour
    // Left, past the first marker: stops on it.
    Drag(s.m_hWnd, Above(s, 1), CPoint(strip.left - 40, strip.top - 6));
    EXPECT_EQ(s.markers(1).position, 0.0);
    EXPECT_EQ(s.markers(1).index, 0);
    EXPECT_EQ(Scale(s, 0), RGB(255, 0, 0));
    EXPECT_EQ(Scale(s, 10), RGB(239, 0, 0));
  });
}

TEST_F(MarkerStripTest, TheEndMarkersStay) {
  Run([&](CHuetoolDlg&, APalEditWnd& s, HWND) {
    for (int end : {0, 3}) {
      SCOPED_TRACE(end);
      Click(s.m_hWnd, Above(s, end));
      EXPECT_EQ(s.current, end);
      Drag(s.m_hWnd, Above(s, end), CPoint(s.StripRect().CenterPoint().x, Above(s, end).y));
      Key(s.m_hWnd, end ? VK_LEFT : VK_RIGHT, 0, 5);
      Key(s.m_hWnd, VK_DELETE);
      EXPECT_EQ(s.markers.count(), 4);
      EXPECT_EQ(s.markers(end).position, end ? 1.0 : 0.0);
    }
    Key(s.m_hWnd, VK_INSERT);  // after the last: nothing
    EXPECT_EQ(s.markers.count(), 4);
    EXPECT_EQ(s.modified, 0);
  });
}

TEST_F(MarkerStripTest, ArrowKeysMoveByTheRepeatCount) {
  Run([&](CHuetoolDlg&, APalEditWnd& s, HWND h) {
    Key(s.m_hWnd, VK_RIGHT, MK_CONTROL);
    EXPECT_EQ(s.current, 1);
    const int column = s.MarkerColumn(1);
    Key(s.m_hWnd, VK_LEFT, 0, 3);
    EXPECT_EQ(s.MarkerColumn(1), column - 3);
    const CRect strip = s.StripRect();
    EXPECT_EQ(s.markers(1).position, (double)(column - 3 - strip.left) / strip.Width());
    EXPECT_EQ(s.markers(1).index, MarkerIndex(s.markers(1).position));
    EXPECT_EQ(s.modified, s.markers(1).index != 161 ? 1 : 0);
    // A move that keeps the entry leaves the palette unmodified.
    s.modified = 0;
    const int index = s.markers(1).index, from = s.MarkerColumn(1);
    bool kept = false;
    for (int dx : {1, -1, 2, -2}) {
      const double p = (double)(from + dx - strip.left) / strip.Width();
      if (MarkerIndex(p) != index) continue;
      s.MoveMarker(from + dx);
      EXPECT_EQ(s.markers(1).position, p);
      EXPECT_EQ(s.modified, 0);
      kept = true;
      break;
    }
    EXPECT_TRUE(kept);
    Pump();
    EXPECT_EQ(text(h, IDC_MARKER_NUMBER), std::to_string(s.markers(1).index));
    Key(s.m_hWnd, VK_LEFT, MK_CONTROL);
    Key(s.m_hWnd, VK_LEFT, MK_CONTROL);
    EXPECT_EQ(s.current, 0);
  });
}

TEST_F(MarkerStripTest, InsertDeleteAndRecolour) {
  Run([&](CHuetoolDlg& dlg, APalEditWnd& s, HWND h) {
    // Insert after the first marker: halfway to the red one, in the scale's colour there.
    Key(s.m_hWnd, VK_INSERT);
    ASSERT_EQ(s.markers.count(), 5);
    EXPECT_EQ(s.current, 1);
    EXPECT_EQ(s.markers(1).position, 161.0 / 225 / 2);
    const int idx = s.markers(1).index;
    EXPECT_EQ(idx, MarkerIndex(161.0 / 225 / 2));
    const COLORREF was = Scale(s, idx);
    EXPECT_EQ(RGB(s.markers(1).red, s.markers(1).green, s.markers(1).blue), was);
    EXPECT_EQ(s.modified, 1);
    // Recolour it: the scale follows and the view gets a new palette.
    AnswerColorDialog(RGB(0, 0, 255));
    Key(s.m_hWnd, VK_RETURN);
    ASSERT_EQ(ColorDialogs().size(), 1u);
    EXPECT_EQ(ColorDialogs()[0].initial, was);
    EXPECT_EQ(Scale(s, idx), RGB(0, 0, 255));
    PALETTEENTRY e;
    ASSERT_EQ(GetPaletteEntries(dlg.m_view.GetPalette(), (UINT)idx, 1, &e), 1u);
    EXPECT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), RGB(0, 0, 255));
    Pump();
    EXPECT_EQ(dlg.m_markerColor.GetColor(), RGB(0, 0, 255));
    // Delete it: the next marker becomes current and the scale is the default again.
    Key(s.m_hWnd, VK_DELETE);
    EXPECT_EQ(s.markers.count(), 4);
    EXPECT_EQ(s.current, 1);
    EXPECT_EQ(Scale(s, idx), was);
    // The right button in the marker rows inserts there, without rebuilding the scale.
    const CRect strip = s.StripRect();
    const COLORREF before = Scale(s, 190);
    RightClick(s.m_hWnd, CPoint(strip.left + strip.Width() * 85 / 100, strip.bottom + 5));
    ASSERT_EQ(s.markers.count(), 5);
    EXPECT_EQ(s.current, 3);
    EXPECT_GT(s.markers(3).position, s.markers(2).position);
    EXPECT_LT(s.markers(3).position, s.markers(4).position);
    EXPECT_EQ(Scale(s, 190), before);
    // A double click on a marker recolours it.
    AnswerColorDialog(RGB(0, 200, 0));
    DoubleClick(s.m_hWnd, Above(s, 3));
    EXPECT_EQ(s.markers(3).green, 200);
    EXPECT_EQ(Scale(s, s.markers(3).index), RGB(0, 200, 0));
    (void)h;
  });
}

TEST_F(MarkerStripTest, TheProbeShowsTheEntryUnderTheMouse) {
  Run([&](CHuetoolDlg& dlg, APalEditWnd& s, HWND h) {
    const CRect strip = s.StripRect();
    const CPoint at(strip.left + (int)(5 * strip.Width() / 225.0 + 0.5), strip.CenterPoint().y);
    ASSERT_EQ((int)((at.x - strip.left) * 225.0 / strip.Width() + 0.5), 5);
    PostMessage(s.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    Pump();
    EXPECT_EQ(text(h, IDC_MOUSE_TEXT), " #5, R:8, G:0, B:0");
    EXPECT_EQ(dlg.m_mouseColor.GetColor(), RGB(8, 0, 0));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(h, IDC_MOUSE_TEXT)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(h, IDC_MOUSE_COLOR)));
    MouseMove(s.m_hWnd, CPoint(strip.right - 1, at.y), MK_LBUTTON);
    const int k = (int)((strip.Width() - 1) * 225.0 / strip.Width() + 0.5);
    CString probe;
    probe.Format(" #%d, R:%d, G:%d, B:%d", k, GetRValue(Scale(s, k)), GetGValue(Scale(s, k)), GetBValue(Scale(s, k)));
    EXPECT_STREQ(text(h, IDC_MOUSE_TEXT).c_str(), probe);
    PostMessage(s.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(strip.right - 1, at.y));
    Pump();
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, IDC_MOUSE_TEXT)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, IDC_MOUSE_COLOR)));
    EXPECT_EQ(s.modified, 0);
  });
}

TEST_F(MarkerStripTest, DrawsTheCellsAndTheMarkers) {
  Run([&](CHuetoolDlg&, APalEditWnd& s, HWND) {
    QImage img = Capture(s.m_hWnd);
    const CRect strip = s.StripRect();
    auto px = [&](int x, int y) {
      QColor c = img.pixelColor(x, y);
      return RGB(c.red(), c.green(), c.blue());
    };
    const int y = strip.CenterPoint().y;
    for (int entry : {20, 100, 170, 200}) {
      const int x = strip.left + (int)((entry + 0.5) * strip.Width() / 226.0);
      EXPECT_EQ(px(x, y), Scale(s, entry)) << entry;
    }
    // The current (first) marker: its line black, its images with a black outline above and below.
    const int x0 = s.MarkerColumn(0);
    EXPECT_EQ(px(x0, y), RGB(0, 0, 0));
    EXPECT_EQ(px(x0 + 1, y), RGB(255, 255, 255));
    EXPECT_EQ(px(x0, strip.top - s.kMarkerHeight - 2), RGB(0, 0, 0));
    // A plain marker: light grey inside.
    const int x1 = s.MarkerColumn(2);
    EXPECT_EQ(px(x1, strip.top - 8), RGB(192, 192, 192));
    EXPECT_EQ(px(x1, strip.bottom + 6), RGB(192, 192, 192));
  });
}

}  // namespace

}  // namespace marker_strip_test
