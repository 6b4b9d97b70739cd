// Resizable dialogs: every size change reaches ReSizeChilds with its difference; the paged graph dialog keeps its
// controls along the edges and turns pages by wheel, scroll bar and chooser.
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <plattest/GuiTest.h>
#include <plattest/PdfReader.h>

#include "axes/A2DAxisMulti.h"
#include "axes/AGraph.h"
#include "interaction/dialogs/AMultiAxisDlgWnd.h"
#include "interaction/dialogs/AResizeMultiAxisDlg.h"
#include "mark_test_util.h"
#include "print_test_util.h"

namespace interaction_resize_dialogs_test {

namespace {

using Calls = std::vector<std::pair<int, int>>;

// A line that names its panel's y axis.
class NamedLine : public AGraphYLine {
public:
  // The line reaches its panel through the axis passed here, which is why the maker below keeps no
  // pointer to it.
  NamedLine(ABAxis* axis, double* y, int n, const CString& name)
      : AGraphYLine(axis, y, n, nullptr, 0, 0, 30, 1, RGB(0, 0, 160), 0), name(name) {}
  // Writes the name into the caller's string and returns that same string, as the reference return
  // type requires.
  CString& getOY(CString& s) override { return s = name; }
  CString name;
};

// Borrows the dialog template of the paged graph dialog but derives from the plain resizable
// class, so only the size reporting is under test.
class SizeRecorder : public AResizeDlg {
public:
  SizeRecorder() : AResizeDlg(AResizeMultiAxisDlg::IDD, nullptr) {}
  Calls calls;

protected:
  void ReSizeChilds(int dx, int dy) override {
    // Calls without a difference are left out, so the list holds real size changes only.
    if (dx || dy) calls.emplace_back(dx, dy);
  }
};

// Seven panels of gains, three to a page.
class GainsDlg : public AResizeMultiAxisDlg {
public:
  // Three to a page makes three pages of 3, 3 and 1. The name table below has seven entries, so
  // this must not go above 7.
  int panels = 7;

protected:
  // Builds the axis with its lines first and hands it to the pane last, so the pane gets a
  // complete axis.
  void PreInitWindow() override {
    auto* axis = new A2DAxisMulti(1, 1, nullptr, 0);
    axis->setPageItems(3);
    static const char* const kNames[] = {"TA", "TB", "TC", "TD", "TE", "TF", "TG"};
    for (int k = 0; k < panels; ++k) {
      const int n = 200;
      auto* y = new double[n];
      // Each panel gets its own curve: amplitude, frequency and offset grow with k. The first is 1
      // + 0.1 * sin(0.05 * i), the seventh 1.12 + 0.7 * sin(0.35 * i).
      for (int i = 0; i < n; ++i) y[i] = 1 + 0.1 * (k + 1) * std::sin(i * 0.05 * (k + 1)) + 0.02 * k;
      new NamedLine(axis, y, n, CString("Gain ") + kNames[k]);
    }
    axis->setNameOX("Time [s]");
    window = new AMultiAxisDlgWnd;
    // The pane is made with new and nothing in this class deletes it, so it is marked as the
    // dialog's own.
    ownsWindow = 1;
    window->figureName = "Gains";
    window->SetAxis(axis);
  }
};

CRect ChildRect(HWND dlg, int id) {
  CRect r;
  GetWindowRect(GetDlgItem(dlg, id), &r);
  MapWindowPoints(nullptr, dlg, (LPPOINT)&r, 2);
  return r;
}

// Works from the present outer size, so calls add up. The position arguments are zero because
// SWP_NOMOVE makes them count for nothing. The frame keeps its width, so the client area changes
// by the same dx and dy.
void Grow(HWND h, int dx, int dy) {
  CRect r;
  GetWindowRect(h, &r);
  SetWindowPos(h, nullptr, 0, 0, r.Width() + dx, r.Height() + dy, SWP_NOMOVE | SWP_NOZORDER);
}

class ResizeDialogTest : public plat::test::GuiTest {};

TEST_F(ResizeDialogTest, EverySizeChangeReachesReSizeChilds) {
  SizeRecorder dlg;
  OnNextDialog(AResizeMultiAxisDlg::IDD, [&](HWND h) {
    Pump();
    // Drops whatever the opening of the dialog reported, so the list starts with the first change
    // made here.
    dlg.calls.clear();
    Grow(h, 30, 20);
    Pump();
    // Exactly one call with the full difference: neither split up nor reported twice.
    EXPECT_EQ(dlg.calls, (Calls{{30, 20}}));
    Grow(h, -30, -20);
    Pump();
    // Shrinking comes as negative differences, measured from the size before it and not from the
    // opening size.
    EXPECT_EQ(dlg.calls, (Calls{{30, 20}, {-30, -20}}));
    CRect c;
    GetClientRect(h, &c);
    // The last client rectangle has to keep up with the window, or the next difference would start
    // from a stale size.
    EXPECT_EQ(dlg.lastClient, c);
    plat::EndModalLoop(h, IDOK);
  });
  dlg.DoModal();
}

TEST_F(ResizeDialogTest, PagesTurnByWheelScrollBarAndChooser) {
  GainsDlg dlg;
  dlg.caption = "Gains of the antennas";
  OnNextDialog(AResizeMultiAxisDlg::IDD, [&](HWND h) {
    Pump();
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_STREQ(caption, "Gains of the antennas");
    HWND graph = GetDlgItem(h, AResizeMultiAxisDlg::IDC_GRAPH), chooser = GetDlgItem(h, AResizeMultiAxisDlg::IDC_PAGE);
    // The pane takes the place of the template's graph control: looking up that ID finds the
    // pane's window.
    ASSERT_EQ(graph, dlg.window->m_hWnd);
    ASSERT_EQ(SendMessage(chooser, CB_GETCOUNT, 0, 0), 3);
    for (int i = 0; i < 3; ++i) {
      char text[32] = {0};
      SendMessage(chooser, CB_GETLBTEXT, i, (LPARAM)text);
      EXPECT_EQ(std::string(text), "Page " + std::to_string(i + 1));
    }
    A2DAxisMulti* axis = dlg.window->axis;
    // The page is held in three places that have to agree after each step. The axis and the scroll
    // bar count from 1, the chooser from 0, so page 3 is item 2.
    auto at = [&](int page) {
      EXPECT_EQ(axis->getCurrentPage(), page);
      EXPECT_EQ(SendMessage(chooser, CB_GETCURSEL, 0, 0), page - 1);
      EXPECT_EQ(GetScrollPos(graph, SB_VERT), page);
    };
    at(1);
    // Posted and then pumped, so the message takes the way through the queue that a user's
    // scrolling would.
    auto scroll = [&](int code) {
      PostMessage(graph, WM_VSCROLL, MAKEWPARAM(code, 0), 0);
      Pump();
    };
    // Each step starts on the page the one before it left, so the page numbers hold only in this
    // order. Page down goes straight to the last page and page up to the first, while line and
    // wheel move by one. The thumb message carries 3 but leaves page 2 in place.
    struct Step {
      const char* what;
      std::function<void()> act;
      int page;
    } steps[] = {
        {"wheel down", [&] { Wheel(graph, -120, {50, 50}); }, 2},
        {"wheel up", [&] { Wheel(graph, 120, {50, 50}); }, 1},
        {"wheel up on the first page", [&] { Wheel(graph, 120, {50, 50}); }, 1},
        {"page down", [&] { scroll(SB_PAGEDOWN); }, 3},
        {"wheel down on the last page", [&] { Wheel(graph, -120, {50, 50}); }, 3},
        {"line down on the last page", [&] { scroll(SB_LINEDOWN); }, 3},
        {"page up", [&] { scroll(SB_PAGEUP); }, 1},
        {"line down", [&] { scroll(SB_LINEDOWN); }, 2},
        {"thumb", [&] { PostMessage(graph, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 3), 0), Pump(); }, 2},
        {"line up", [&] { scroll(SB_LINEUP); }, 1},
        {"chooser", [&] { Select(chooser, 2); }, 3},
    };
    for (const Step& s : steps) {
      // Puts the name of the step into failure messages, since the checks in the lambda share the
      // same lines.
      SCOPED_TRACE(s.what);
      s.act();
      at(s.page);
    }
    plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
}

TEST_F(ResizeDialogTest, TheGraphGrowsAndTheControlsFollowTheLowerEdge) {
  GainsDlg dlg;
  OnNextDialog(AResizeMultiAxisDlg::IDD, [&](HWND h) {
    Pump();
    // The order matters below: index 0 is the graph, 1 the chooser, and 2 and 3 the two buttons.
    const int ids[] = {AResizeMultiAxisDlg::IDC_GRAPH, AResizeMultiAxisDlg::IDC_PAGE, AResizeMultiAxisDlg::IDC_PRINT,
                       IDCANCEL};
    std::vector<CRect> before;
    for (int id : ids) before.push_back(ChildRect(h, id));
    // Grows first, then shrinks past the opening size: after both the dialog is 20 smaller each
    // way.
    for (auto [dx, dy] : Calls{{40, 30}, {-60, -50}}) {
      SCOPED_TRACE(dx);
      // Measured anew in each round, so every change is judged from where the controls stood just
      // before it.
      std::vector<CRect> was;
      for (int id : ids) was.push_back(ChildRect(h, id));
      Grow(h, dx, dy);
      Pump();
      const CRect graph = ChildRect(h, ids[0]), page = ChildRect(h, ids[1]);
      // Three rules of movement: the graph keeps its upper left corner and takes up the whole
      // difference, the chooser only moves down or up, and the buttons follow the lower right
      // corner.
      EXPECT_EQ(graph.TopLeft(), was[0].TopLeft());
      EXPECT_EQ(graph.Size(), CSize(was[0].Width() + dx, was[0].Height() + dy));
      EXPECT_EQ(page, CRect(was[1].left, was[1].top + dy, was[1].right, was[1].bottom + dy));
      for (int k = 2; k < 4; ++k) EXPECT_EQ(ChildRect(h, ids[k]), CRect(was[k]) + CPoint(dx, dy)) << ids[k];
    }
    plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
}

// The text lines of a page that hold something.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Trims blanks, tabs and form feeds on both sides and a carriage return at the end, so "\f
    // Gain TA \r" becomes "Gain TA". Form feeds count because extracted page text can hold them.
    const size_t a = line.find_first_not_of(" \f\t"), b = line.find_last_not_of(" \f\t\r");
    if (a != std::string::npos) out.push_back(line.substr(a, b - a + 1));
  }
  return out;
}

TEST_F(ResizeDialogTest, PrintPutsEveryPageIntoTheJobWithTheFigureCaption) {
  // Gives the modal loop the time limit meant for print jobs, since printing happens while the
  // dialog is open.
  ModalGuardMs = printtest::kJobGuardMs;
  // Asked at the start but acted on only after the dialog has closed: without the tools the
  // printing still runs, and only the reading of the PDF is skipped.
  const std::string missing = plat::test::PdfToolsMissing();
  const CString path = TempPath("gains.pdf");
  GainsDlg dlg;
  dlg.caption = "Gains of the antennas";
  OnNextDialog(AResizeMultiAxisDlg::IDD, [&](HWND h) {
    Pump();
    // Both answers are lined up before the click, because the print dialog and then the file
    // dialog open during it.
    AnswerPrintDialog(plat::PrintDialogCall());
    AnswerFileDialog(path);
    Click(GetDlgItem(h, AResizeMultiAxisDlg::IDC_PRINT), {10, 5});
    Pump();
    // The job goes through all the pages, yet the axis has to be back on the page the user was
    // looking at.
    EXPECT_EQ(dlg.window->axis->getCurrentPage(), 1) << "the page shown stays";
    plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
  // Comes before the skip, so the PDF is kept even where the tools to read it are missing. An
  // empty variable counts as unset.
  if (const char* shots = std::getenv("MARK_SHOTS"); shots && *shots)
    std::filesystem::copy_file(path.GetString(), std::string(shots) + "/multiaxis-print.pdf",
                               std::filesystem::copy_options::overwrite_existing);
  if (!missing.empty()) GTEST_SKIP() << missing;
  ASSERT_EQ(plat::test::PdfPageCount(path.GetString()), 3);
  EXPECT_EQ(plat::test::PdfInfoField(path.GetString(), "Title"), "Gains of the antennas");
  // The first panel of each page: with three to a page these are panels 0, 3 and 6.
  const char* const panels[] = {"Gain TA", "Gain TD", "Gain TG"};
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const std::string text = plat::test::PdfPageText(path.GetString(), page);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_FALSE(lines.empty());
    // The figure caption is the last line of text on each page. Only the pages after the first say
    // that they continue.
    EXPECT_EQ(lines.back(), page == 1 ? "Figure 1 (Gains) ." : "Figure 1 (Gains) (Continued).");
    EXPECT_NE(text.find(panels[page - 1]), std::string::npos) << "the panels of the page";
  }
}

TEST_F(ResizeDialogTest, APaneWithoutAnAxis) {
  AMultiAxisDlgWnd pane;
  // Without an axis there is nothing to count, and the pane still reports one page.
  EXPECT_EQ(pane.GetPages(nullptr), 1);
  pane.figureName = "Phases";
  // The mark ~C stays in the raw caption. In the printed pages above its place is empty on page 1
  // and holds "(Continued)" on the others.
  EXPECT_STREQ(pane.GetSubscript(), "Figure 1 (Phases) ~C.");
}

TEST_F(ResizeDialogTest, PictureOfSevenPanels) {
  GainsDlg dlg;
  dlg.caption = "Gains of the antennas";
  OnNextDialog(AResizeMultiAxisDlg::IDD, [&](HWND h) {
    Pump();
    QImage img = marktest::Grab(h);
    ASSERT_FALSE(img.isNull());
    marktest::KeepShot(img, "multiaxis-page1");
    // Page down jumps to the last page, so the second picture shows page 3 with its single panel.
    PostMessage(dlg.window->m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    Pump();
    marktest::KeepShot(marktest::Grab(h), "multiaxis-page3");
    plat::EndModalLoop(h, IDCANCEL);
  });
  dlg.DoModal();
}

}  // namespace

}  // namespace interaction_resize_dialogs_test
