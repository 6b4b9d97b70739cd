// The kit's controls bound to the controls of a dialog template, as the work dialogs bind them: every progress
// bar shows its own painting in its style, the statics their backgrounds, the combo box its dropped list. With
// CONTROL_SHOTS naming a folder the pictures are kept there, and under a display (xvfb-run) the whole screen.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QWidget>

#include <cstdlib>
#include <vector>

#include <platgui/framework.h>
#include <platgui/qtbridge.h>
#include <plattest/Gif.h>
#include <plattest/GuiTest.h>

#include "kit_test_util.h"
#include "windows/AComboBox.h"
#include "windows/AListBox.h"
#include "windows/AProgressCtrl.h"
#include "windows/ASplash.h"
#include "windows/ASplitterWnd.h"
#include "windows/AStatic.h"

namespace windows_controls_gallery_test {

namespace {

constexpr UINT kGalleryDlg = 15001;
// The six bars take the ids 1000 to 1005 and their labels 1020 to 1025, since the template and
// DoDataExchange both count up from the first id. kVertical follows directly at 1006, so a seventh
// bar in the row would need the later ids moved.
constexpr int kFirstBar = 1000, kBars = 6, kVertical = 1006, kSmooth = 1007, kOwnBack = 1010, kClipped = 1011,
              kCombo = 1012, kFirstLabel = 1020;
const char* const kStyleNames[kBars] = {"G_G", "G_NG", "NG_G", "NG_NG", "XP", "Old"};

// The template names plain window classes; the kit's classes take over when DoDataExchange binds
// them by id. Positions and sizes are in dialog units, not pixels, and the 70 units of the combo
// box's height include its dropped list.
const plat::res::DialogItemDef kItems[] = {
    plat::res::LText("G_G", kFirstLabel + 0, 7, 9, 30, 8),
    plat::res::Control("", kFirstBar + 0, "msctls_progress32", WS_BORDER, 40, 7, 150, 12),
    plat::res::LText("G_NG", kFirstLabel + 1, 7, 25, 30, 8),
    plat::res::Control("", kFirstBar + 1, "msctls_progress32", WS_BORDER, 40, 23, 150, 12),
    plat::res::LText("NG_G", kFirstLabel + 2, 7, 41, 30, 8),
    plat::res::Control("", kFirstBar + 2, "msctls_progress32", WS_BORDER, 40, 39, 150, 12),
    plat::res::LText("NG_NG", kFirstLabel + 3, 7, 57, 30, 8),
    plat::res::Control("", kFirstBar + 3, "msctls_progress32", WS_BORDER, 40, 55, 150, 12),
    plat::res::LText("XP", kFirstLabel + 4, 7, 73, 30, 8),
    plat::res::Control("", kFirstBar + 4, "msctls_progress32", WS_BORDER, 40, 71, 150, 12),
    plat::res::LText("Old", kFirstLabel + 5, 7, 89, 30, 8),
    plat::res::Control("", kFirstBar + 5, "msctls_progress32", WS_BORDER, 40, 87, 150, 12),
    plat::res::Control("", kVertical, "msctls_progress32", PBS_VERTICAL | WS_BORDER, 200, 7, 14, 92),
    plat::res::Control("", kSmooth, "msctls_progress32", PBS_SMOOTH, 7, 106, 207, 12),
    plat::res::LText("Own background", kOwnBack, 7, 124, 80, 12, SS_CENTERIMAGE),
    plat::res::Control("A static text much too long for its box, shown whole in its tip", kClipped, "STATIC", SS_CENTERIMAGE, 95, 124, 119,
                       12, WS_EX_STATICEDGE),
    plat::res::ComboBox(kCombo, 7, 142, 90, 70, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
    plat::res::DefPushButton("OK", IDOK, 110, 142, 50, 14),
    plat::res::PushButton("Cancel", IDCANCEL, 164, 142, 50, 14),
};
const plat::res::DialogDef kDialogs[] = {
    {kGalleryDlg, "Progress", 0, 0, 221, 163, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, kItems},
};
PLAT_RESOURCES(controls_gallery_test, plat::res::ModuleKind::Program, {.dialogs = kDialogs})

class GalleryDlg : public CDialog {
public:
  GalleryDlg() : CDialog(kGalleryDlg) {}
  AProgressCtrl bars[kBars], vertical, smooth;
  AStatic ownBack, clipped;
  AComboBox combo;

protected:
  // Subclasses the windows the template made, so each keeps its id and place while the kit's class
  // handles its messages and painting. A control whose id is missing from the template would make
  // the exchange fail.
  void DoDataExchange(CDataExchange* pDX) override {
    for (int i = 0; i < kBars; ++i) DDX_Control(pDX, kFirstBar + i, bars[i]);
    DDX_Control(pDX, kVertical, vertical);
    DDX_Control(pDX, kSmooth, smooth);
    DDX_Control(pDX, kOwnBack, ownBack);
    DDX_Control(pDX, kClipped, clipped);
    DDX_Control(pDX, kCombo, combo);
  }
  BOOL OnInitDialog() override {
    // The base class runs the data exchange that binds the members. It has to come first, because
    // the calls below send messages to windows the members do not have until then.
    CDialog::OnInitDialog();
    const COLORREF base = RGB(40, 90, 170);
    bars[0].Set_G_G_StyleBar(base);
    bars[1].Set_G_NG_StyleBar(base);
    bars[2].Set_NG_G_StyleBar(base);
    bars[3].Set_NG_NG_StyleBar(base);
    bars[4].Set_XP_StyleBar();
    bars[5].SetMSOldStyleBar();
    for (int i = 0; i < kBars; ++i) {
      // Positions run 20, 35, 50, 65, 80, 95: each style is seen at another length, and the last
      // one still lies within the default range of 0 to 100.
      bars[i].SetPos(20 + 15 * i);
      bars[i].SetWindowText("%d%%");
    }
    vertical.Set_G_G_StyleBar(RGB(170, 60, 40));
    vertical.SetPos(60);
    vertical.SetWindowText("%d%%");
    // No style call here: this bar is pictured in the look AProgressCtrl starts with.
    smooth.SetPos(42);
    smooth.SetWindowText("%d%% done");
    ownBack.SetBkColor(RGB(255, 240, 170));
    combo.AddString("A");
    combo.AddString("Setup 1: 4.84 GHz, 8 IFs of 16 MHz, dual polarisation");
    combo.AddString("Setup 2: 22.2 GHz");
    // The long entry is the chosen one, so the closed field has more text than it can show while
    // the list has a wide item to adapt to.
    combo.SetCurSel(1);
    return TRUE;
  }
};

class GalleryTest : public plat::test::GuiTest {
protected:
  // The splash screen is static state of ASplash and would outlive the test. It is closed and
  // switched off here even when an assertion ended the test early, and before the base class takes
  // the GUI down.
  void TearDown() override {
    ASplash::CloseSplashScreen();
    ASplash::EnableSplashScreen(0);
    GuiTest::TearDown();
  }
  // The dialog with the windows lying over it (dropped list, tips), each where it is on the screen.
  static QImage Composite(HWND dialog, const std::vector<HWND>& over) {
    // The dialog comes first and is therefore drawn first; the windows in over are painted on top
    // of it in the order given.
    std::vector<HWND> all{dialog};
    all.insert(all.end(), over.begin(), over.end());
    CRect box;
    GetWindowRect(dialog, &box);
    for (HWND h : over) {
      CRect r;
      GetWindowRect(h, &r);
      // The box grows to hold every window, so a tip or list reaching beyond the dialog is not cut
      // off. A hidden window still enlarges the box, although it is skipped when drawing.
      box.UnionRect(&box, &r);
    }
    // Four pixels of grey margin on each side. A window whose left edge is box.left is drawn at x
    // = 4, one 30 pixels further right at x = 34.
    QImage out(box.Width() + 8, box.Height() + 8, QImage::Format_RGB32);
    out.fill(QColor(96, 96, 96));
    QPainter p(&out);
    for (HWND h : all) {
      QWidget* w = plat::WindowWidget(h);
      if (!w || !IsWindowVisible(h)) continue;
      RECT r;
      GetWindowRect(h, &r);
      p.drawImage(r.left - box.left + 4, r.top - box.top + 4, w->grab().toImage());
    }
    return out;
  }
  // Does nothing unless CONTROL_SHOTS is set and not empty. The results of saving and of the
  // screen grab are not looked at, so a picture that cannot be written does not fail the test.
  static void Keep(const QImage& img, const char* name) {
    const char* dir = std::getenv("CONTROL_SHOTS");
    if (!dir || !*dir) return;
    bool screen = QGuiApplication::platformName() != QLatin1String("offscreen");
    img.save(QString("%1/%2-%3.png").arg(dir, name, screen ? "xvfb-grab" : "offscreen"));
    // execute waits for the command to finish, so the screen is taken while the windows are still
    // as the test left them.
    if (screen) QProcess::execute("import", {"-window", "root", QString("%1/%2-xvfb-screen.png").arg(dir, name)});
  }
};

TEST_F(GalleryTest, DialogControlsShowTheirOwnPaintingInEachStyle) {
  GalleryDlg dlg;
  ASSERT_TRUE(dlg.Create(kGalleryDlg));
  dlg.ShowWindow(SW_SHOW);
  Pump();
  // One picture of the whole dialog serves all the pixel checks below; a control changed after
  // this line would no longer match it.
  QImage seen = Grab(dlg.m_hWnd);
  auto at = [&](CWnd& ctl, int dx, int dy) {  // window coordinates of ctl
    CRect r;
    ctl.GetWindowRect(&r);
    dlg.ScreenToClient(&r);
    QRgb p = seen.pixel(r.left + dx, r.top + dy);
    return RGB(qRed(p), qGreen(p), qBlue(p));
  };
  // what the dialog shows of each bar is the bar's own surface, painted in its style
  auto shown = [&](CWnd& ctl) {
    CRect c;
    ctl.GetClientRect(&c);
    CPoint o(0, 0);
    ctl.ClientToScreen(&o);
    dlg.ScreenToClient(&o);
    return seen.copy(o.x, o.y, c.Width(), c.Height());
  };
  std::vector<AProgressCtrl*> all{&dlg.vertical, &dlg.smooth};
  for (AProgressCtrl& b : dlg.bars) all.push_back(&b);
  for (AProgressCtrl* b : all) {
    // QImage counts pictures of different formats as unequal even when their pixels agree, hence
    // the conversion before comparing.
    QImage own = Capture(b->m_hWnd).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown(*b), own) << b->GetDlgCtrlID();
    CRect c;
    b->GetClientRect(&c);
    // The bottom left corner inside the inset is filled in both directions: horizontal bars start
    // at the left, the vertical one at the bottom. One point therefore proves for all eight that
    // something other than background is painted.
    QRgb start = own.pixel(b->inset + 1, c.Height() - 1 - b->inset);
    EXPECT_NE(RGB(qRed(start), qGreen(start), qBlue(start)), b->bkColour) << b->GetDlgCtrlID();
  }
  EXPECT_EQ(at(dlg.ownBack, 2, 2), RGB(255, 240, 170));
  // The template gave this control WS_EX_STATICEDGE and no WS_BORDER; the border comes from
  // binding it to AStatic.
  EXPECT_TRUE(dlg.clipped.GetStyle() & WS_BORDER);
  EXPECT_TRUE(dlg.clipped.IsTipNeeded());
  EXPECT_GE(dlg.combo.GetDroppedWidth(), dlg.combo.GetTextExtent("Setup 1: 4.84 GHz, 8 IFs of 16 MHz, dual polarisation"));
  Keep(seen, "progress-dialog");

  MouseMove(dlg.clipped.m_hWnd, {10, 5});
  ASSERT_TRUE(dlg.clipped.GetToolTip().IsWindowVisible());
  Keep(Composite(dlg.m_hWnd, {dlg.clipped.GetToolTip().m_hWnd}), "static-tip");
  // With the mouse off the control, its timer 1 takes the tip away again. Otherwise the tip could
  // still lie over the dialog in the pictures that follow.
  SetCursorPos(0, 0);
  FireTimer(dlg.clipped.m_hWnd, 1);

  dlg.combo.ShowDropDown(TRUE);
  Pump();
  // The dropped list is a top-level window of its own, not a child of the dialog, so it is looked
  // up by class among the visible ones and handed to Composite separately.
  HWND list = kittest::VisibleTopWindow("LISTBOX");
  ASSERT_TRUE(list);
  CRect lr;
  ::GetWindowRect(list, &lr);
  EXPECT_GE(lr.Width(), dlg.combo.GetDroppedWidthField());
  Keep(Composite(dlg.m_hWnd, {list}), "combo-dropped");
  dlg.combo.ShowDropDown(FALSE);

  QImage splash(240, 120, QImage::Format_RGB888);
  splash.fill(QColor(20, 40, 90));
  {
    QPainter p(&splash);
    p.setPen(Qt::white);
    p.setFont(QFont("Liberation Sans", 18));
    p.drawText(splash.rect(), Qt::AlignCenter, "Starting...");
  }
  // The picture goes through a real file because ShowSplashScreen takes a file name.
  CString file = TempPath("splash.bmp");
  ASSERT_TRUE(splash.save(file.GetString(), "BMP"));
  ASplash::EnableSplashScreen(1);
  ASplash::ShowSplashScreen(file, 0, &dlg);
  ASSERT_TRUE(ASplash::c_pSplashWnd);
  Pump();
  Keep(Composite(dlg.m_hWnd, {ASplash::c_pSplashWnd->m_hWnd}), "splash");
  // The controls are members of dlg and are still alive here, so their windows go before the
  // objects do. The splash window is left to TearDown.
  dlg.DestroyWindow();
}

TEST_F(GalleryTest, SplitterPanesAndAnAnimatedSplash) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_3DFACE)), "Splitter",
                            WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 520, 320, nullptr, nullptr));
  CRect client;
  host.GetClientRect(&client);
  ASplitterWnd split;
  // The panes below are created with a 10 x 10 placeholder rectangle and with the id the splitter
  // gives to their row and column; the splitter finds a pane by that id and sizes it itself.
  ASSERT_TRUE(split.CreateStatic(&host, 2, 2));
  AListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, CRect(0, 0, 10, 10), &split,
                          split.IdFromRowCol(0, 0)));
  list.SetFont(CFont::FromHandle((HFONT)GetStockObject(DEFAULT_GUI_FONT)));
  for (const char* s : {"3C 273  4.84 GHz", "3C 279  4.84 GHz", "OJ 287  22.2 GHz", "BL Lac  15.4 GHz"})
    list.AddString(s);
  list.SetCurSel(1);
  AStatic info, status;
  ASSERT_TRUE(info.Create("Source 3C 279: 412 scans, 8 IFs, dual polarisation", WS_CHILD | WS_VISIBLE,
                          CRect(0, 0, 10, 10), &split, split.IdFromRowCol(0, 1)));
  info.SetBkColor(RGB(255, 255, 255));
  ASSERT_TRUE(status.Create("Ready", WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE, CRect(0, 0, 10, 10), &split,
                            split.IdFromRowCol(1, 1)));
  AProgressCtrl bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &split, split.IdFromRowCol(1, 0)));
  bar.SetPos(42);
  bar.SetWindowText("%d%%");
  for (CWnd* w : std::vector<CWnd*>{&info, &status, &bar})
    w->SetFont(CFont::FromHandle((HFONT)GetStockObject(DEFAULT_GUI_FONT)));
  // The sizes agree within a column and within a row: columns of 180 and 100, rows of 220 and 40.
  // The layout happens when the splitter is moved to the client area below.
  split.SetExistsWnd(0, 0, &list, CSize(180, 220));
  split.SetExistsWnd(0, 1, &info, CSize(100, 220));
  split.SetExistsWnd(1, 0, &bar, CSize(180, 40));
  split.SetExistsWnd(1, 1, &status, CSize(100, 40));
  split.MoveWindow(&client);
  Pump();
  Keep(Grab(host.m_hWnd), "splitter");
  // the column bar half way through a drag: the tracker shows where it goes
  PostMessage(split.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(181, 100));
  // The press at x = 181 hits the bar just right of the 180 wide first column; the move to 261
  // drags it 80 pixels. The button stays down until the picture is taken, as the tracker belongs
  // to the drag.
  PostMessage(split.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(261, 100));
  Pump();
  Keep(Grab(host.m_hWnd), "splitter-drag");
  PostMessage(split.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(261, 100));
  Pump();
  int cur = 0, min = 0;
  split.GetColumnInfo(0, cur, min);
  // 180 + 80: the column takes the distance dragged, not the mouse position 261.
  EXPECT_EQ(cur, 260);
  host.MoveWindow(40, 40, 624, 320);  // 20 % wider: the panes keep their shares
  // The host is a plain window that does not lay out its child, so the new client area is read
  // again and passed on by hand.
  host.GetClientRect(&client);
  split.MoveWindow(&client);
  Pump();
  Keep(Grab(host.m_hWnd), "splitter-wider");

  std::vector<QImage> frames;
  for (int i = 0; i < 3; ++i) {
    QImage f(160, 60, QImage::Format_RGB32);
    f.fill(QColor(20, 40, 90));
    {
      QPainter p(&f);
      // The block moves 45 pixels a frame, to x = 20, 65 and 110, so each frame can be told from
      // the others; the last one ends at 140 of 160.
      p.fillRect(20 + 45 * i, 20, 30, 20, QColor(240, 200, 40));
    }
    frames.push_back(f);
  }
  CString gif = TempPath("start.gif");
  ASSERT_TRUE(plat::test::WriteGif(gif, frames, 20));
  ASplash::EnableSplashScreen(1);
  ASplash::ShowSplashScreen(gif, 1, &host);
  ASSERT_TRUE(ASplash::c_pSplashWnd);
  // Timer 1 of the splash window's child 100 is fired directly, so the picture does not depend on
  // how much time has passed.
  FireTimer(GetDlgItem(ASplash::c_pSplashWnd->m_hWnd, 100), 1);
  Pump();
  Keep(Composite(host.m_hWnd, {ASplash::c_pSplashWnd->m_hWnd}), "splash-animation");
  // Closed before its parent window host is destroyed.
  ASplash::CloseSplashScreen();
  host.DestroyWindow();
}

}  // namespace

}  // namespace windows_controls_gallery_test
