/*
 * Checks the pane window base class by running it on screen and comparing pixels. TestPane draws a
 * pattern computed from its document offset and records each DrawWindow call, while expected()
 * computes the same pattern into an image, so a captured window can be compared with what it
 * should show. Most cases follow one order: change the pane's offset or flags, clear the records,
 * trigger painting or scrolling, then look at the records and the capture. Other cases go through
 * the context menu, the copy commands, the mouse capture and the use of a pane in place of a
 * dialog control.
 */
#include <QImage>

#include <string>
#include <vector>

#include <platgui/clipboard.h>
#include <platgui/framework.h>
#include <platgui/pictures.h>
#include <platgui/qtbridge.h>
#include <plattest/GuiTest.h>

#include "colour/Pictures.h"
#include "kit_test_util.h"
#include "windows/ABWindow.h"

namespace windows_abwindow_test {

namespace {

// A cursor of the test program, found along the resource chain.
const char* const kCross[] = {".X.", "XXX", ".X."};
const plat::res::PixelLegend kLegend[] = {{'X', RGB(0, 0, 0)}};
// The last test loads id 10500 and expects 10501 to fail, so no cursor with id 10501 may be added
// here.
const plat::res::ImageDef kCursors[] = {{10500, kCross, kLegend, {}, {1, 1}, -1}};
PLAT_RESOURCES(plotkittests, plat::res::ModuleKind::Program, {.cursors = kCursors})

constexpr int kW = 120, kH = 90, kRow = 12;

// A pane whose picture is a pattern of its document offset; it records what it was asked to draw.
class TestPane : public ABWindow {
public:
  int offsetX = 0, offsetY = 0;
  int menuId = 0;
  std::vector<CRect> updates;  // of DrawWindow
  std::vector<CRect> clients;
  std::vector<int> parsedItems;  // item counts of the menus given to amMenuParse
  int setUps = 0;
  bool overlay = false;

  // One step right adds 7 to red and one step down adds 5 to green, both modulo 256, so even a
  // shift of one pixel shows. A vertical shift of 500 changes green by 2500 & 255 = 196 and one of
  // 1000 by 136, which makes every pixel differ. A vertical shift by a multiple of 256 would leave
  // green as it was.
  static COLORREF At(int docX, int docY) { return RGB((docX * 7) & 255, (docY * 5) & 255, ((docX + docY) / 3) & 255); }

  // A null class name leaves it to the pane's own code to supply one. The popup style has no
  // border, so the client area is the full kW x kH that expected() assumes. For a child window the
  // menu argument carries the control id.
  BOOL Make(CWnd* parent = nullptr, UINT id = 0) {
    DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE;
    return CreateEx(0, nullptr, "pane", style, 10, 10, kW, kH, CWnd::SafeHwnd(parent), (HMENU)(UINT_PTR)id);
  }
  int GetMenuID() override { return menuId; }
  void amMenuParse(CMenu* popup) override { parsedItems.push_back((int)popup->GetMenuItemCount()); }
  void SetUpWindow() override { ++setUps; }
  // Fills the whole client rectangle and ignores the smaller update rectangle. Keeping the other
  // pixels unchanged is therefore the caller's task, and the partial repaint test depends on that.
  void DrawWindow(CDC& dc, CRect& client, CRect& update) override {
    updates.push_back(update);
    clients.push_back(client);
    for (int y = client.top; y < client.bottom; ++y)
      for (int x = client.left; x < client.right; ++x) dc.SetPixelV(x, y, At(x + offsetX, y + offsetY));
  }
  // The overlay sits at fixed client coordinates and does not move with the offset. It covers x 20
  // to 27 and y 30 to 35, and expected() repeats these bounds, so change both together.
  void ServiceDraw(CDC& dc, CRect&, CRect&) override {
    if (overlay) dc.FillSolidRect(20, 30, 8, 6, RGB(255, 0, 0));
  }
};

// What the pane shows at its offset, with or without the overlay.
QImage expected(int offsetX, int offsetY, bool overlay) {
  QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      COLORREF c = TestPane::At(x + offsetX, y + offsetY);
      // The limits 28 and 36 are 20 + 8 and 30 + 6 from the overlay's FillSolidRect, with the far
      // edges left out.
      if (overlay && x >= 20 && x < 28 && y >= 30 && y < 36) c = RGB(255, 0, 0);
      // COLORREF keeps red in its low byte and QRgb keeps blue there, so the channels are passed
      // one by one.
      img.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
  return img;
}

// Rows and columns where two pictures differ, as a bounding rectangle (empty when they agree).
QRect difference(const QImage& a, const QImage& b) {
  // Starts as a null rectangle, and uniting it with the first differing pixel gives just that
  // pixel. The loops run over the size of the first picture alone, so the second must be at least
  // as large.
  QRect r;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) r |= QRect(x, y, 1, 1);
  return r;
}

class ABWindowTest : public plat::test::GuiTest {};

TEST_F(ABWindowTest, RegistersItsClassAndSetsUpOnCreation) {
  TestPane pane;
  ASSERT_TRUE(pane.Make());
  char cls[32] = {0};
  GetClassName(pane.m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "ABWindow");
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(AfxGetInstanceHandle(), "ABWindow", &wc));
  EXPECT_EQ(wc.style, (UINT)(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS));
  EXPECT_EQ(wc.hbrBackground, nullptr);
  EXPECT_EQ(pane.setUps, 1);
  // By now the window class is registered, so this checks that a second pane can be created with
  // it and is set up once as well.
  TestPane second;
  ASSERT_TRUE(second.Make());
  EXPECT_EQ(second.setUps, 1);

  EXPECT_EQ(pane.GetPages(nullptr), 1);
  EXPECT_STREQ(pane.GetSubscript(), "Figure 1 ~C.");
  EXPECT_EQ(pane.GetAWindowType(), 0);
  EXPECT_EQ(pane.SendMessage(WM_GETDLGCODE), (LRESULT)DLGC_WANTALLKEYS);

  EXPECT_EQ(pane.IsFlagSet(ABWindow::wfBuffered), 0);
  // A mask of several flags counts as set only when all of them are. After wfNoWaitCursor is taken
  // away the pair reads 0, though wfBuffered alone still reads 1.
  pane.SetFlag(ABWindow::wfBuffered | ABWindow::wfNoWaitCursor, 1);
  EXPECT_EQ(pane.IsFlagSet(ABWindow::wfBuffered | ABWindow::wfNoWaitCursor), 1);
  pane.SetFlag(ABWindow::wfNoWaitCursor, 0);
  EXPECT_EQ(pane.IsFlagSet(ABWindow::wfBuffered | ABWindow::wfNoWaitCursor), 0);
  EXPECT_EQ(pane.IsFlagSet(ABWindow::wfBuffered), 1);

  // printing draws the page area as client and update
  kittest::Canvas canvas(60, 40);
  CRect area(5, 5, 50, 30);
  // Drops the records of any screen painting, so that index 0 below is the call made by printing.
  pane.updates.clear();
  pane.PrintWindow(canvas.dc, area, 1);
  ASSERT_EQ(pane.updates.size(), 1u);
  EXPECT_EQ(pane.updates[0], area);
  EXPECT_EQ(pane.clients[0], area);
}

TEST_F(ABWindowTest, BufferedAndDirectPaintingGiveTheSamePictureWithOverlaysOnTop) {
  TestPane pane;
  pane.overlay = true;
  ASSERT_TRUE(pane.Make());
  QImage direct = Capture(pane.m_hWnd);
  EXPECT_EQ(difference(direct, expected(0, 0, true)), QRect());

  pane.SetFlag(ABWindow::wfBuffered, 1);
  pane.offsetY = 1000;  // a different picture, so the repaint shows
  pane.Invalidate();
  QImage buffered = Capture(pane.m_hWnd);
  EXPECT_EQ(difference(buffered, expected(0, 1000, true)), QRect());
  pane.offsetY = 0;
  pane.Invalidate();
  // Back at offset 0 the buffered picture must equal the direct one captured first, which compares
  // the two ways of painting without expected() in between.
  EXPECT_EQ(Capture(pane.m_hWnd), direct);

  // buffered: only the update rectangle reaches the screen
  pane.offsetY = 500;
  pane.updates.clear();
  // This rectangle lies clear of the overlay, so all of its pixels come from the pattern.
  pane.InvalidateRect(CRect(40, 10, 70, 25), FALSE);
  QImage partial = Capture(pane.m_hWnd);
  ASSERT_EQ(pane.updates.size(), 1u);
  EXPECT_EQ(pane.updates[0], CRect(40, 10, 70, 25));
  // DrawWindow still gets the full client area, because pattern coordinates count from its corner;
  // only the update rectangle is narrowed.
  EXPECT_EQ(pane.clients[0], CRect(0, 0, kW, kH));
  // QRect takes width and height, so 40..70 by 10..25 becomes 30 x 15. The bounding box fills it
  // exactly because the new offset changes every pixel, and nothing outside may differ.
  EXPECT_EQ(difference(partial, direct), QRect(40, 10, 30, 15));
  EXPECT_EQ(difference(partial.copy(40, 10, 30, 15), expected(0, 500, true).copy(40, 10, 30, 15)), QRect());
}

TEST_F(ABWindowTest, ScrollWndRepaintsOnlyTheUncoveredStrip) {
  TestPane pane;
  ASSERT_TRUE(pane.Make());
  // Paints the pane once, so the first scroll has valid pixels to move.
  Capture(pane.m_hWnd);
  CRect client(0, 0, kW, kH);
  struct {
    int dx, dy;
    std::vector<CRect> strips;
  } cases[] = {
      {0, kRow, {CRect(0, 0, kW, kRow)}},              // one row down: the top strip
      {0, -kRow, {CRect(0, kH - kRow, kW, kH)}},       // one row up: the bottom strip
      {-9, 0, {CRect(kW - 9, 0, kW, kH)}},             // left: the right column
      {9, 0, {CRect(0, 0, 9, kH)}},                    // right: the left column
      {5, kRow, {CRect(0, 0, kW, kRow), CRect(0, kRow, 5, kH)}},  // diagonal: both bands
      {0, kH + 4, {CRect(0, 0, kW, kH)}},              // further than the area: all of it
  };
  for (auto& c : cases) {
    // The offset goes against the movement. With dy = 12 it becomes -12, so row 12 now shows
    // document row 0, which was at the top before. Offsets add up from case to case, and each case
    // therefore starts from the picture the last one left.
    pane.offsetX -= c.dx;
    pane.offsetY -= c.dy;
    pane.updates.clear();
    ABWindow::ScrollWnd(&pane, c.dx, c.dy, client);
    // Compared before Capture runs, so ScrollWnd itself must have repainted the strips. In the
    // diagonal case the left band starts at row 12, below the top band, so no pixel is drawn
    // twice.
    EXPECT_EQ(pane.updates, c.strips) << c.dx << "," << c.dy;
    // The whole window is compared, which covers the pixels that were moved as well as those that
    // were redrawn.
    EXPECT_EQ(difference(Capture(pane.m_hWnd), expected(pane.offsetX, pane.offsetY, false)), QRect())
        << c.dx << "," << c.dy;
  }

  // a part of the client area: pixels outside it stay
  QImage before = Capture(pane.m_hWnd);
  CRect part(10, 20, 70, 60);
  // Offset and screen now disagree on purpose: a pixel that is redrawn can be told from one that
  // is merely moved.
  pane.offsetY += 1000;  // what would be drawn now differs everywhere
  pane.updates.clear();
  ABWindow::ScrollWnd(&pane, 0, kRow, part);
  ASSERT_EQ(pane.updates.size(), 1u);
  EXPECT_EQ(pane.updates[0], CRect(10, 20, 70, 20 + kRow));
  QImage after = Capture(pane.m_hWnd);
  // All of the part changes: its top 12 rows are redrawn with the new offset, and the rest holds
  // pixels moved down by 12.
  EXPECT_EQ(difference(after, before), QRect(10, 20, 60, 40));
  // Rows 32 to 59 must hold what rows 20 to 47 held, which is 40 - 12 = 28 rows moved without
  // redrawing.
  EXPECT_EQ(after.copy(10, 20 + kRow, 60, 40 - kRow), before.copy(10, 20, 60, 40 - kRow));
}

TEST_F(ABWindowTest, ContextMenuComesFromTheResourceNamedByGetMenuID) {
  TestPane pane;
  ASSERT_TRUE(pane.Make());
  RightClick(pane.m_hWnd, {30, 30});
  EXPECT_TRUE(Menus().empty());  // id 0: no menu
  pane.menuId = 4242;            // no such menu
  RightClick(pane.m_hWnd, {30, 30});
  EXPECT_TRUE(Menus().empty());
  EXPECT_TRUE(pane.parsedItems.empty());

  struct {
    int id;
    const char* clip;
    const char* file;
  } cases[] = {{IDR_PANE_COPY_MENU, "into Clipboard", "into PNG..."},
               {IDR_PANE_COPY_BMP_MENU, "Copy to Clipboard", "Copy to BMP..."}};
  for (auto& c : cases) {
    pane.menuId = c.id;
    // The list of shown menus keeps growing during the test, so the count is taken before each
    // click.
    size_t shown = Menus().size();
    // The reply has to be arranged before the click that opens the menu.
    ChooseInNextMenu(0);
    RightClick(pane.m_hWnd, {30, 30});
    ASSERT_EQ(Menus().size(), shown + 1) << c.id;
    // the picture commands, with the menu's labels (menu 10004 is the axis window's, which has more)
    const auto& items = Menus().back().items;
    const plat::MenuItemInfo* clip = nullptr;
    const plat::MenuItemInfo* file = nullptr;
    for (auto& it : items) {
      if (it.id == (UINT)ID_COPY_TO_CLIPBOARD) clip = &it;
      if (it.id == (UINT)ID_COPY_TO_BMP) file = &it;
    }
    // The exact count is checked for this menu alone; for the other one it is enough that both
    // commands are found.
    if (c.id == IDR_PANE_COPY_MENU) {
      EXPECT_EQ(items.size(), 2u);
    }
    ASSERT_NE(clip, nullptr) << c.id;
    ASSERT_NE(file, nullptr) << c.id;
    EXPECT_STREQ(clip->text, c.clip);
    EXPECT_STREQ(file->text, c.file);
    EXPECT_EQ(Menus().back().call.owner, pane.m_hWnd);
    // The recorded point is in screen coordinates. With the pane at (10, 10) and no border, client
    // (30, 30) is screen (40, 40).
    POINT s{30, 30};
    ClientToScreen(pane.m_hWnd, &s);
    EXPECT_EQ(Menus().back().call.point.x, s.x);
    EXPECT_EQ(Menus().back().call.point.y, s.y);
  }
  // One call for each menu shown; the id 0 and the unknown id must not have added any.
  ASSERT_EQ(pane.parsedItems.size(), 2u);
  EXPECT_EQ(pane.parsedItems[0], 2);
}

TEST_F(ABWindowTest, CopyToClipboardPutsThePanesPixelsThere) {
  TestPane pane;
  pane.overlay = true;
  ASSERT_TRUE(pane.Make());
  QImage shown = Capture(pane.m_hWnd);
  pane.menuId = IDR_PANE_COPY_MENU;
  ChooseInNextMenu(ID_COPY_TO_CLIPBOARD);
  RightClick(pane.m_hWnd, {30, 30});
  // Runs the message queue, so a command posted by the menu is handled before the clipboard is
  // read.
  Pump();
  HBITMAP got = plat::ClipboardGetBitmap();
  ASSERT_NE(got, nullptr);
  QImage img = plat::BitmapToImage(got).convertToFormat(shown.format());
  // The bitmap handle belongs to the test once it is fetched, and the image made from it is used
  // afterwards without it.
  DeleteObject(got);
  // Sizes are compared separately because difference() looks only at the area of its first
  // picture.
  EXPECT_EQ(img.size(), shown.size());
  EXPECT_EQ(difference(img, shown), QRect());
}

TEST_F(ABWindowTest, CopyToPngAsksForANewNameAndWritesThePanesPixels) {
  TestPane pane;
  pane.overlay = true;
  ASSERT_TRUE(pane.Make());
  QImage shown = Capture(pane.m_hWnd);
  CString path = TempPath("pane.png");
  AnswerFileDialog(path);
  Command(pane.m_hWnd, ID_COPY_TO_BMP);
  auto calls = FileDialogs();
  ASSERT_EQ(calls.size(), 1u);
  // False means the dialog was one for saving.
  EXPECT_FALSE(calls[0].open);
  EXPECT_STREQ(calls[0].title, "Save as");
  EXPECT_STREQ(calls[0].filter, "PNG files (*.PNG)|*.png|All files (*.*)|*.*||");
  EXPECT_STREQ(calls[0].defaultExt, "png");
  EXPECT_STREQ(calls[0].initialPath, ".png");
  EXPECT_EQ(calls[0].flags & OFN_FILEMUSTEXIST, 0u);  // the name is a new one
  EXPECT_NE(calls[0].flags & OFN_HIDEREADONLY, 0u);

  std::string bytes = kittest::readAll(path.str());
  ASSERT_GT(bytes.size(), 8u);
  // These eight bytes open every PNG file, so the format is checked by content as well as by the
  // file name.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  QImage saved;
  ASSERT_TRUE(saved.load(QString::fromStdString(path.str()), "PNG"));
  EXPECT_EQ(saved.size(), shown.size());
  EXPECT_EQ(difference(saved.convertToFormat(shown.format()), shown), QRect());

  // cancelled: nothing written, no message
  AnswerFileDialog("");
  // An empty answer stands for a cancelled dialog. The dialog count rises to two, and the box
  // count at the end would show a message raised here.
  Command(pane.m_hWnd, ID_COPY_TO_BMP);
  EXPECT_EQ(FileDialogs().size(), 2u);
  // a folder that does not exist: one message, no file
  AnswerFileDialog(TempPath("missing/pane.png"));
  // The expected box is announced before the command that brings it up.
  ExpectBox(IDOK, "Can`t write");
  Command(pane.m_hWnd, ID_COPY_TO_BMP);
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(ABWindowTest, LeftButtonTakesTheMouseUntilItGoesUp) {
  TestPane pane;
  ASSERT_TRUE(pane.Make());
  PostMessage(pane.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  // The messages are posted, so they take effect only once the queue has been run.
  Pump();
  EXPECT_EQ(pane.IsFlagSet(ABWindow::wfCaptured), 1);
  EXPECT_EQ(GetCapture(), pane.m_hWnd);
  EXPECT_EQ(GetFocus(), pane.m_hWnd);
  PostMessage(pane.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  Pump();
  EXPECT_EQ(pane.IsFlagSet(ABWindow::wfCaptured), 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

// A window standing for a dialog, with tab stops around a placeholder.
struct DialogLike {
  CWnd frame;
  HWND before = nullptr, placeholder = nullptr, after = nullptr;
  bool Make() {
    LPCSTR cls = AfxRegisterWndClass(0);
    if (!frame.CreateEx(0, cls, "dialog", WS_POPUP | WS_VISIBLE, 50, 50, 300, 200, nullptr, nullptr)) return false;
    // The three controls are created in the order in which Tab should visit them, since dialog
    // navigation follows the order of the child windows. The placeholder has no tab stop of its
    // own.
    before = CreateWindowEx(0, "STATIC", "a", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 5, 20, 10, frame.m_hWnd,
                            (HMENU)100, nullptr, nullptr);
    placeholder = CreateWindowEx(WS_EX_CLIENTEDGE, "STATIC", "placeholder", WS_CHILD | WS_VISIBLE, 30, 40, 150, 90,
                                 frame.m_hWnd, (HMENU)101, nullptr, nullptr);
    after = CreateWindowEx(0, "STATIC", "b", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 5, 150, 20, 10, frame.m_hWnd,
                           (HMENU)102, nullptr, nullptr);
    return before && placeholder && after;
  }
};

TEST_F(ABWindowTest, UpDateControlTakesThePlaceholdersPlaceAndTabLeavesThePane) {
  DialogLike dlg;
  ASSERT_TRUE(dlg.Make());
  TestPane pane;
  // The first argument is not used as the window text, which is checked to be a single space
  // below. The pane takes over id, position and extended style from the placeholder, while the tab
  // stop comes from the last argument.
  ASSERT_TRUE(pane.UpDateControl("ignored", &dlg.frame, 101, WS_TABSTOP));
  EXPECT_FALSE(IsWindow(dlg.placeholder));
  EXPECT_EQ(pane.IsFlagSet(ABWindow::wfInDialog), 1);
  EXPECT_EQ(GetDlgItem(dlg.frame.m_hWnd, 101), pane.m_hWnd);
  EXPECT_EQ(pane.GetDlgCtrlID(), 101);
  CRect r;
  pane.GetWindowRect(&r);
  dlg.frame.ScreenToClient(&r);
  // Position (30, 40) and size 150 x 90 give the corner (180, 130).
  EXPECT_EQ(r, CRect(30, 40, 180, 130));
  EXPECT_NE(pane.GetExStyle() & WS_EX_CLIENTEDGE, 0u);
  EXPECT_NE(pane.GetStyle() & (WS_CHILD | WS_VISIBLE | WS_TABSTOP), 0u);
  CString text;
  pane.GetWindowText(text);
  EXPECT_STREQ(text, " ");
  EXPECT_EQ(pane.setUps, 1);

  pane.SetFocus();
  // This also proves the pane's place among its siblings. Were it last in the order, Tab would
  // wrap round to the first control instead of reaching the one after.
  Key(pane.m_hWnd, VK_TAB);
  EXPECT_EQ(GetFocus(), dlg.after);
  pane.SetFocus();
  Key(pane.m_hWnd, VK_TAB, MK_SHIFT);
  EXPECT_EQ(GetFocus(), dlg.before);

  // a missing placeholder creates nothing
  TestPane other;
  EXPECT_FALSE(other.UpDateControl("", &dlg.frame, 777, 0));
  EXPECT_EQ(other.m_hWnd, nullptr);
}

TEST_F(ABWindowTest, TabOutsideADialogStaysInThePane) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                             nullptr));
  TestPane pane;
  // Created directly and not through UpDateControl, so the pane is not marked as part of a dialog
  // and Tab must not move the focus, even though a tab stop is waiting next to it.
  ASSERT_TRUE(pane.Make(&frame, 5));
  HWND stop = CreateWindowEx(0, "STATIC", "s", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 150, 20, 10, frame.m_hWnd,
                             (HMENU)6, nullptr, nullptr);
  ASSERT_NE(stop, nullptr);
  pane.SetFocus();
  Key(pane.m_hWnd, VK_TAB);
  EXPECT_EQ(GetFocus(), pane.m_hWnd);
}

TEST_F(ABWindowTest, CursorsLoadFromWhicheverModuleHoldsThem) {
  HCURSOR c = ALoadCursor(10500);
  ASSERT_NE(c, nullptr);
  // A second load has to return the same handle.
  EXPECT_EQ(c, ALoadCursor(10500));
  EXPECT_EQ(ALoadCursor(10501), nullptr);
}

}  // namespace

}  // namespace windows_abwindow_test
