// The launcher driven offscreen: its buttons in their order with their icons, the programs they start beside it,
// the faces they draw, the About item of the system menu.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <colour/HLS.h>
#include <foundation/FilePath.h>
#include <platgui/CMenu.h>
#include <platgui/gdi.h>
#include <platgui/modal.h>
#include <plattest/GuiTest.h>

#include "../../../convkit/tests/shots.h"
#include "CStarterApp.h"
#include "CStarterDlg.h"
#include "res/resource.h"

namespace starter_test {

// Inside the namespace it cannot clash with a global theApp. Only the last test runs it; the
// others open the dialog directly.
CStarterApp theApp;

namespace {

std::string caption(HWND h) {
  char buf[256] = {0};
  GetWindowText(h, buf, sizeof buf);
  return buf;
}

// Converts to COLORREF so that pixels compare directly with the values of FaceColors.
COLORREF px(const QImage& img, int x, int y) {
  QColor c = img.pixelColor(x, y);
  return RGB(c.red(), c.green(), c.blue());
}

// The face a button should have in row y of a client h pixels high, from the three bands and their strips.
COLORREF expectedFace(int y, int h, bool highlighted) {
  COLORREF c0, c1, c2;
  AMyBtn::FaceColors(highlighted, c0, c1, c2);
  const COLORREF from[3] = {c0, c1, c2}, to[3] = {c1, c2, c1};
  for (int k = 0; k < 3; ++k) {
    // The same integer steps as in OnFillBackground: for h = 50 band 0 covers the rows 34 to 49.
    const int lower = h - k * h / 3, upper = h - (k + 1) * h / 3;  // the band's edges, its lower edge first
    if (y < upper || y >= lower) continue;
    const COLORREF a = from[k], b = to[k];
    const int d[3] = {GetRValue(b) - GetRValue(a), GetGValue(b) - GetGValue(a), GetBValue(b) - GetBValue(a)};
    // As many strips as the largest channel difference, so that channel moves by one per strip.
    // Starting at 1 avoids a division by zero when both colours are equal.
    int n = 1;
    for (int v : d) n = std::max(n, std::abs(v));
    const int band = lower - upper, up = lower - 1 - y;  // pixels above the lower edge
    // With more strips than rows some strips are empty. For 16 rows and n = 40 the bottom row (up
    // = 0) falls to strip 2, because 16 * 2 / 40 = 0 and 16 * 3 / 40 = 1; strips 0 and 1 cover
    // nothing.
    for (int i = 0; i < n; ++i)
      if (up >= band * i / n && up < band * (i + 1) / n)
        return RGB(GetRValue(a) + d[0] * i / n, GetGValue(a) + d[1] * i / n, GetBValue(a) + d[2] * i / n);
  }
  return CLR_INVALID;
}

class StarterTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ModalGuardMs = 30000;
  }
  // DoModal blocks, so fn is registered first and runs while the launcher is open. The loop is
  // ended here unless fn has already closed the dialog, and ran catches the case that the handler
  // was never called.
  void Run(const std::function<void(CStarterDlg&, HWND)>& fn) {
    CStarterDlg dlg;
    bool ran = false;
    OnNextDialog(IDD_STARTER_DIALOG, [&](HWND h) {
      ran = true;
      Pump();
      fn(dlg, h);
      if (plat::IsInModalLoop(h)) plat::EndModalLoop(h, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(ran);
  }
};

TEST_F(StarterTest, ButtonsInTheirOrderWithTheirIcons) {
  Run([&](CStarterDlg& dlg, HWND h) {
    EXPECT_EQ(caption(h), "Qel launcher");
    const int ids[8] = {IDC_IMAGER, IDC_EDITOR, IDC_MODEL, IDC_SELFCAL, IDC_CORRSCOPE, IDC_TABLEPEEK, IDC_IMPORTER,
                        IDC_EXPORTER};
    const char* captions[8] = {"Qel Imager", "Qel Editor", "Qel Model", "Qel SelfCalibration", "Qel Corrscope",
                               "Tablepeek", "FITS to ZID", "ZID to FITS"};
    int top = -1;
    for (int k = 0; k < 8; ++k) {
      SCOPED_TRACE(captions[k]);
      EXPECT_EQ(dlg.m_buttons[k].m_hWnd, GetDlgItem(h, ids[k]));
      EXPECT_EQ(caption(dlg.m_buttons[k].m_hWnd), captions[k]);
      // Relies on LoadIcon returning the same handle for the same id.
      EXPECT_EQ(dlg.m_buttons[k].GetIcon(), ::LoadIcon(nullptr, MAKEINTRESOURCE(k + 1)));
      CRect r;
      GetWindowRect(dlg.m_buttons[k].m_hWnd, &r);
      // Tops must strictly increase, which ties the order of the members to the order on the
      // screen.
      EXPECT_GT(r.top, top);  // top to bottom in member order
      top = r.top;
    }
    // The Model button is third and shows icon 3; SelfCalibration fourth with icon 4.
    EXPECT_EQ(dlg.m_buttons[2].GetDlgCtrlID(), IDC_MODEL);
    EXPECT_EQ(dlg.m_buttons[3].GetDlgCtrlID(), IDC_SELFCAL);
    convtest::shot(Grab(h), "starter");
  });
}

TEST_F(StarterTest, EachClickStartsItsProgramBesideTheLauncher) {
  Run([&](CStarterDlg&, HWND h) {
    const std::pair<int, const char*> buttons[8] = {
        {IDC_IMAGER, "skymap"},       {IDC_EDITOR, "datadesk"},   {IDC_MODEL, "skysim"},     {IDC_SELFCAL, "iterimage"},
        {IDC_CORRSCOPE, "corrscope"}, {IDC_TABLEPEEK, "tablepeek"}, {IDC_IMPORTER, "importer"}, {IDC_EXPORTER, "exporter"}};
    // Real clicks on the buttons, so the message map is tested along with StartTool.
    for (const auto& [id, name] : buttons) Click(GetDlgItem(h, id), CPoint(20, 20));
    Click(GetDlgItem(h, IDC_IMAGER), CPoint(100, 30));  // again: a second instance
    const std::vector<plat::StartProgramCall> starts = ProgramStarts();
    ASSERT_EQ(starts.size(), 9u);
    for (size_t k = 0; k < 9; ++k) {
      // The ninth start is the repeated click on the first button.
      const char* name = k < 8 ? buttons[k].second : "skymap";
      EXPECT_STREQ(starts[k].program, getExePath() + name) << k;
      EXPECT_TRUE(starts[k].args.empty()) << k;
    }
    EXPECT_TRUE(plat::IsInModalLoop(h));  // the launcher stays
  });
  EXPECT_TRUE(Boxes().empty());
}

// A program that is not beside the launcher is named in a message; the launcher stays.
TEST_F(StarterTest, AProgramThatDoesNotStartIsReported) {
  // Has to be set before the click; the attempt is still recorded, hence one entry in
  // ProgramStarts.
  Script().setStartResult(false);
  Run([&](CStarterDlg&, HWND h) {
    ExpectBox(IDOK, ("Can`t start program: " + getExePath() + "skysim").GetString());
    Click(GetDlgItem(h, IDC_MODEL), CPoint(20, 20));
    EXPECT_EQ(ProgramStarts().size(), 1u);
    EXPECT_TRUE(plat::IsInModalLoop(h));
  });
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(StarterTest, FacesInThreeBandsLighterUnderTheMouse) {
  Run([&](CStarterDlg& dlg, HWND) {
    // The Tablepeek button, whose short caption leaves the right edge free for reading the bare
    // face.
    AMyBtn& b = dlg.m_buttons[5];
    CRect client;
    b.GetClientRect(&client);
    const int h = client.Height(), x = client.right - 2;  // right of the caption
    auto check = [&](bool highlighted) {
      QImage img = Capture(b.m_hWnd);
      int wrong = 0, bands = 0;
      COLORREF last = CLR_INVALID;
      for (int y = 0; y < h; ++y) {
        wrong += px(img, x, y) != expectedFace(y, h, highlighted);
        // Counts colour changes down the column. Three flat bands would give at most 3, so more
        // than 6 shows that there are gradients.
        bands += px(img, x, y) != last;
        last = px(img, x, y);
      }
      EXPECT_EQ(wrong, 0) << (highlighted ? "highlighted" : "plain");
      EXPECT_GT(bands, 6);
    };
    check(false);
    // The lower band starts from the button face made 10 percent darker.
    COLORREF c0, c1, c2;
    AMyBtn::FaceColors(false, c0, c1, c2);
    EXPECT_EQ(c0, HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), -10, 0));
    // The bottom row may already lie a few strips past c0, so it is bounded by c0 and c1 and not
    // compared for equality.
    EXPECT_LE(GetRValue(c0), GetRValue(px(Capture(b.m_hWnd), x, h - 1)));
    EXPECT_LT(GetRValue(px(Capture(b.m_hWnd), x, h - 1)), GetRValue(c1));
    MouseMove(b.m_hWnd, CPoint(30, 20));
    EXPECT_TRUE(b.IsHighlighted());
    check(true);
    // The message is posted, not sent, so it takes effect only in Pump.
    PostMessage(b.m_hWnd, WM_MOUSELEAVE, 0, 0);
    Pump();
    EXPECT_FALSE(b.IsHighlighted());
    check(false);
  });
}

TEST_F(StarterTest, TheSystemMenuOpensTheAboutBox) {
  Run([&](CStarterDlg&, HWND h) {
    HMENU sys = GetSystemMenu(h, FALSE);
    const int n = GetMenuItemCount(sys);
    // At least the separator and the About item, which must be the last one.
    ASSERT_GE(n, 2);
    EXPECT_EQ(GetMenuItemID(sys, n - 1), (UINT)IDM_ABOUTBOX);
    char text[128] = {0};
    GetMenuString(sys, IDM_ABOUTBOX, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&About starter...");
    bool shown = false;
    OnNextDialog(IDD_ABOUTBOX, [&](HWND about) {
      shown = true;
      EXPECT_EQ(caption(about), "About starter");
      char line[128] = {0};
      // The label has no id of its own to ask for, so it is reached as the window after the icon.
      HWND label = GetWindow(GetDlgItem(about, IDC_ABOUT_ICON), GW_HWNDNEXT);
      GetWindowText(label, line, sizeof line);
      EXPECT_STREQ(line, "starter, version 1.0");
      convtest::shot(Grab(about), "starter-about");
      plat::EndModalLoop(about, IDOK);
    });
    // Pump runs the About box's modal loop inside this call and returns once the handler above has
    // ended it.
    PostMessage(h, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    Pump();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(plat::IsInModalLoop(h));
    // Not the About id, so OnSysCommand passes it to CDialog, which closes the launcher; Run then
    // finds no loop left to end.
    PostMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);  // other commands as usual
    Pump();
    EXPECT_FALSE(plat::IsInModalLoop(h));
  });
}

TEST_F(StarterTest, TheApplicationRunsTheLauncherOnce) {
  bool shown = false;
  OnNextDialog(IDD_STARTER_DIALOG, [&](HWND h) {
    shown = true;
    plat::EndModalLoop(h, IDCANCEL);
  });
  // FALSE means there is no message loop to enter after the dialog has closed.
  EXPECT_FALSE(theApp.InitInstance());
  EXPECT_TRUE(shown);
}

}  // namespace

}  // namespace starter_test
