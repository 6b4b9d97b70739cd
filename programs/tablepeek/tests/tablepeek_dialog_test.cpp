// tablepeek driven offscreen: the application's start with and without a file, refused files, the unit list, the
// header views and grids, "Show as data", the context-menu copy and resizing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QWidget>

#include <platgui/clipboard.h>
#include <platgui/modal.h>
#include <platgui/qtbridge.h>
#include <plattest/DialogChecks.h>
#include <plattest/GuiTest.h>

#include "../../../basecore/tests/test_util.h"
#include "../../../convkit/tests/shots.h"
#include "CTablepeekApp.h"
#include "CTablepeekDlg.h"
#include "idi_fits.h"
#include "res/resource.h"

namespace tablepeek_dialog_test {

// One application object serves all tests here: each start is a call of InitInstance on it,
// steered by the command line it holds at that moment.
CTablepeekApp theApp;

namespace {

std::string text(HWND h) {
  // The reported length leaves out the closing zero, which GetWindowText also writes, so the
  // buffer is one longer and is cut back to the text afterwards.
  std::string buf(GetWindowTextLength(h) + 1, '\0');
  GetWindowText(h, buf.data(), (int)buf.size());
  buf.resize(strlen(buf.c_str()));
  return buf;
}

class TablepeekTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 30000;
  }
  void TearDown() override {
    // The application object outlives the test, so a path left in its command line would be opened
    // by the next one.
    SetCommandLine("");
    GuiTest::TearDown();
  }
  void SetCommandLine(const CString& line) {
    // The command line is a heap string released and replaced on each call, so the pointer may
    // hold only null or memory from malloc, never a literal.
    free(theApp.m_lpCmdLine);
    theApp.m_lpCmdLine = strdup(line);
  }
  // Starts the application on the file given; fn runs inside the dialog, which is ended afterwards.
  void Run(const CString& path, const std::function<void(CTablepeekDlg&, HWND)>& fn) {
    // The quotes keep a path with blanks together as one argument.
    SetCommandLine("\"" + path + "\"");
    bool ran = false;
    // The handler has to be in place before InitInstance, which does not return until the dialog
    // has ended.
    OnNextDialog(IDD_TABLEPEEK_DIALOG, [&](HWND h) {
      ran = true;
      Pump();
      auto* dlg = dynamic_cast<CTablepeekDlg*>(CWnd::FromHandlePermanent(h));
      ASSERT_NE(dlg, nullptr);
      fn(*dlg, h);
      // A fatal assertion in fn leaves only fn, so the dialog is still ended here. The test for
      // the modal loop covers an fn that has closed the dialog itself.
      if (plat::IsInModalLoop(h)) plat::EndModalLoop(h, IDCANCEL);
    });
    EXPECT_FALSE(theApp.InitInstance());
    // Had no dialog come up, none of the checks in fn would have run and the test would pass
    // without this.
    EXPECT_TRUE(ran);
  }
  std::vector<std::string> ListEntries(HWND list) { return plat::test::ListBoxLines(list); }
  // The views on screen among the dialog's header views and grids.
  std::vector<HWND> Visible(CTablepeekDlg& dlg) {
    std::vector<HWND> out;
    auto seen = [&](HWND w) {
      // A view counts only if both the window call and its Qt widget report it visible.
      if (IsWindowVisible(w) && plat::WindowWidget(w)->isVisible()) out.push_back(w);
    };
    // Headers and grids share the unit's index; a unit's grid may be null, its header view is
    // taken to exist.
    for (int i = 0; i < dlg.m_headers.count(); ++i) {
      seen(dlg.m_headers(i)->m_hWnd);
      if (dlg.m_grids(i)) seen(dlg.m_grids(i)->m_hWnd);
    }
    return out;
  }
};

TEST_F(TablepeekTest, ListsTheUnitsAndShowsHeadersOrGrids) {
  const CString path = idi::fixture("idi_small.fits").c_str();
  // The X lines do not name the primary unit, which the dialog lists first as MAIN.
  std::vector<std::string> names{"MAIN"};
  for (const auto& l : idi::expectLines(idi::fixture("idi_small.expect")))
    if (l[0] == "X") names.push_back(l[2]);
  Run(path, [&](CTablepeekDlg& dlg, HWND h) {
    EXPECT_EQ(text(h), std::string(path) + " (tablepeek)");
    HWND list = GetDlgItem(h, IDC_HDU_LIST);
    EXPECT_EQ(ListEntries(list), names);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(GetDlgItem(h, IDC_VIEW_PLACE), nullptr);  // the placeholder is gone
    ASSERT_EQ(dlg.m_headers.count(), (int)names.size());
    // Unit 0 shows its header: its cards, 80 characters and a line end each.
    EXPECT_EQ(Visible(dlg), std::vector<HWND>{dlg.m_headers(0)->m_hWnd});
    EXPECT_EQ(GetDlgCtrlID(dlg.m_headers(2)->m_hWnd), 3000);
    EXPECT_EQ(GetDlgCtrlID(dlg.m_grids(2)->m_hWnd), IDC_GRID);
    const std::string header = text(dlg.m_headers(0)->m_hWnd);
    EXPECT_EQ(header.substr(0, 9), "SIMPLE  =");
    EXPECT_EQ(header.substr(80, 2), "\r\n");
    // Each card takes 80 + 2 = 82 characters, so a remainder would mean a card of the wrong length
    // or a missing line end.
    EXPECT_EQ(header.size() % 82, 0u);
    EXPECT_NE(header.find("\r\nEND     "), std::string::npos);
    // The primary unit has no fields: its grid has neither columns nor rows.
    EXPECT_EQ(dlg.m_grids(0)->columns(), 0);
    EXPECT_EQ(dlg.m_grids(0)->rows(), 0);

    // Switching units while showing data shows grids only; unchecking shows the chosen unit's header.
    const int uv = (int)(std::find(names.begin(), names.end(), "UV_DATA") - names.begin());
    // find gives the end when the name is absent, which makes uv equal to the size; this stops
    // before that index is used.
    ASSERT_LT(uv, (int)names.size());
    Click(GetDlgItem(h, IDC_SHOW_DATA), CPoint(5, 5));
    EXPECT_EQ(Visible(dlg), std::vector<HWND>{dlg.m_grids(0)->m_hWnd});
    Select(list, 1);
    EXPECT_EQ(Visible(dlg), std::vector<HWND>{dlg.m_grids(1)->m_hWnd});
    Select(list, uv);
    EXPECT_EQ(Visible(dlg), std::vector<HWND>{dlg.m_grids(uv)->m_hWnd});
    AIDIpieTbl& grid = *dlg.m_grids(uv);
    EXPECT_EQ(grid.getSelectRect(), (ASelectRect{1, 1, 1, 1}));
    EXPECT_GT(grid.columns(), 0);
    EXPECT_GT(grid.rows(), 0);
    convtest::shot(Grab(h), "tablepeek-uvdata");
    Click(GetDlgItem(h, IDC_SHOW_DATA), CPoint(5, 5));
    EXPECT_EQ(Visible(dlg), std::vector<HWND>{dlg.m_headers(uv)->m_hWnd});
    EXPECT_NE(text(dlg.m_headers(uv)->m_hWnd).find("EXTNAME = 'UV_DATA"), std::string::npos);

    // Resizing: the list grows in height, the check box moves down, every view grows.
    CRect dlgRect, listWas, boxWas, viewWas, gridWas, listNow, boxNow, viewNow, gridNow;
    // Brings both corners into the dialog's client coordinates, so places can be compared whatever
    // the dialog's position on the screen. The casts rely on left, top and right, bottom lying
    // side by side like two POINTs.
    auto place = [&](HWND w, CRect& r) {
      GetWindowRect(w, &r);
      ScreenToClient(h, (POINT*)&r.left);
      ScreenToClient(h, (POINT*)&r.right);
    };
    place(list, listWas);
    place(GetDlgItem(h, IDC_SHOW_DATA), boxWas);
    // The header view and the grid of unit 1 are both measured though at most one view is on
    // screen: hidden views must be resized too, or they would come up later in the old size.
    place(dlg.m_headers(1)->m_hWnd, viewWas);
    place(dlg.m_grids(1)->m_hWnd, gridWas);
    GetWindowRect(h, &dlgRect);
    MoveWindow(h, dlgRect.left, dlgRect.top, dlgRect.Width() + 40, dlgRect.Height() + 30, TRUE);
    Pump();
    place(list, listNow);
    place(GetDlgItem(h, IDC_SHOW_DATA), boxNow);
    place(dlg.m_headers(1)->m_hWnd, viewNow);
    place(dlg.m_grids(1)->m_hWnd, gridNow);
    EXPECT_EQ(listNow.Height(), listWas.Height() + 30);
    EXPECT_EQ(listNow.Width(), listWas.Width());
    EXPECT_EQ(boxNow.top, boxWas.top + 30);
    EXPECT_EQ(boxNow.left, boxWas.left);
    EXPECT_EQ(viewNow.Size(), CSize(viewWas.Width() + 40, viewWas.Height() + 30));
    EXPECT_EQ(gridNow.Size(), CSize(gridWas.Width() + 40, gridWas.Height() + 30));
  });
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(TablepeekTest, CopiesAllCellsOfAGrid) {
  idi::Fits fits;
  fits.primary().end();
  fits.table("PAIRS", 8, 1, {{"A", "1E"}, {"B", "1J"}}).end();
  // One row of eight bytes, high byte first: 3F 80 00 00 is the float 1 and FF FF FF FE the
  // integer -2.
  fits.data(std::string("\x3F\x80\x00\x00\xFF\xFF\xFF\xFE", 8));
  const CString path = TempPath("pairs.fits");
  writeAll(path.GetString(), fits.bytes);
  Run(path, [&](CTablepeekDlg& dlg, HWND h) {
    Click(GetDlgItem(h, IDC_SHOW_DATA), CPoint(5, 5));
    Select(GetDlgItem(h, IDC_HDU_LIST), 1);
    // The choice is set before the right click, since the click is what opens the menu that uses
    // it.
    ChooseInNextMenu(ID_TABLE_COPY_CLBR_ALL);
    RightClick(dlg.m_grids(1)->m_hWnd, CPoint(60, 30));
    CString clip;
    ASSERT_TRUE(plat::ClipboardGetText(clip));
    // Both lines begin with the row header column: empty above the titles, then row number 1.
    EXPECT_STREQ(clip, "\tA(1E)\tB(1J)\r\n1\t1.000000e+00\t-2\r\n");
  });
}

TEST_F(TablepeekTest, AFileIsAskedForWhenNoneIsNamed) {
  SetCommandLine("");
  AnswerFileDialog(nullptr);  // cancelled: the program ends
  EXPECT_FALSE(theApp.InitInstance());
  ASSERT_EQ(FileDialogs().size(), 1u);
  const plat::FileDialogCall call = FileDialogs()[0];
  EXPECT_TRUE(call.open);
  EXPECT_STREQ(call.title, "Open FITS-IDI file");
  EXPECT_STREQ(call.initialPath, ".fits");
  EXPECT_STREQ(call.defaultExt, "fits");
  // Only these two flags are compared; others may be set as well.
  EXPECT_EQ(call.flags & (OFN_FILEMUSTEXIST | OFN_HIDEREADONLY), (DWORD)(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY));
  EXPECT_STREQ(call.filter, "FITS-IDI files (*.idifits,*.fits)|*.idifits;*.fits;*.fts|All files (*.*)|*.*||");
  EXPECT_TRUE(Boxes().empty());

  // A chosen file is shown.
  bool shown = false;
  // The command line is still empty, so this second start asks for a file again, and this time
  // gets one.
  AnswerFileDialog(idi::fixture("idi_small.fits").c_str());
  OnNextDialog(IDD_TABLEPEEK_DIALOG, [&](HWND h) {
    shown = true;
    plat::EndModalLoop(h, IDCANCEL);
  });
  EXPECT_FALSE(theApp.InitInstance());
  EXPECT_TRUE(shown);
}

TEST_F(TablepeekTest, FilesThatAreNotFitsIdiAreRefused) {
  const struct {
    std::string path;
    const char* tail;  // the message after the path
    // The second path is never created, so opening fails; the first file can be opened but is
    // turned away for its content.
    bool prefix;       // the message starts with "Can`t open file: "
  } cases[] = {
      {std::string(SUITE_TESTDATA) + "/fits/images/plain.fits", " is not FITS-IDI file", false},
      {std::string(TempPath("none.fits")), "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    SetCommandLine(CString("\"") + c.path.c_str() + "\"");
    ExpectBox(IDOK);
    EXPECT_FALSE(theApp.InitInstance());
    ASSERT_FALSE(Boxes().empty());
    // The last box is the one of this round, as the list may still hold that of the case before.
    EXPECT_STREQ(Boxes().back().text, ((c.prefix ? "Can`t open file: " : "") + c.path + c.tail).c_str());
  }
  // A refused file ends the start; the user is not asked for another one.
  EXPECT_TRUE(FileDialogs().empty());
}

}  // namespace

}  // namespace tablepeek_dialog_test
