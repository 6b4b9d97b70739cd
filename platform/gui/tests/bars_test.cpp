// Tool bars and status bars: buttons from a resource, clicks, check groups and drop-down arrows, a control over a
// separator, panes, the layout of RepositionBars, prompts under the mouse and the idle update of a frame's buttons.
#include <QCursor>
#include <QIcon>
#include <QToolButton>

#include "bars_test_util.h"
#include "platgui/resources.h"

namespace bars_test {

using namespace bars_test;

namespace {

// Builds tool bars and status bars in a host window and checks their layout, the messages they
// send, and the Qt buttons that mirror them. The tables here are registered as program resources,
// and LoadToolBar makes its buttons from them. A test creates the bars, sets styles, lets
// RepositionBars lay them out, and only then reads item rectangles to aim its clicks, because the
// rectangles depend on that layout. The last two tests use a real frame, where idle processing
// enables or disables the buttons through the message map.
const char* const kStrip[] = {
    "RRRRRRRRGGGGGGGGBBBBBBBBY......Y",
    "RRRRRRRRGGGGGGGGBBBBBBBB.Y....Y.",
    "RRRRRRRRGGGGGGGGBBBBBBBB..Y..Y..",
    "RRRRRRRRGGGGGGGGBBBBBBBB...YY...",
    "RRRRRRRRGGGGGGGGBBBBBBBB...YY...",
    "RRRRRRRRGGGGGGGGBBBBBBBB..Y..Y..",
    "RRRRRRRRGGGGGGGGBBBBBBBB.Y....Y.",
    "RRRRRRRRGGGGGGGGBBBBBBBBY......Y",
};
// The dot has no entry here, which leaves its pixels transparent.
const plat::res::PixelLegend kLegend[] = {
    {'R', RGB(255, 0, 0)}, {'G', RGB(0, 160, 0)}, {'B', RGB(0, 0, 255)}, {'Y', RGB(200, 160, 0)}};
const plat::res::ImageDef kBitmaps[] = {{kBar, kStrip, kLegend, {}, {0, 0}, -1}};
// Pictures of 8 by 8 cut the 32 wide strip into four, one for each item that is not a separator.
const plat::res::ToolBarDef kToolBars[] = {{kBar, 8, 8, kItems}};
// The part before the line break is the prompt for the status bar, the part after it the button's
// tip.
const plat::res::StringDef kStrings[] = {
    {kOpen, "Open a file\nOpen"},
    {kSave, "Save the file\nSave"},
    {kZoom, "Zoom in\nZoom"},
    {kCut, "Cut without a tip"},
};

}  // namespace

PLAT_RESOURCES(bars_test, plat::res::ModuleKind::Program,
               {.strings = kStrings, .bitmaps = kBitmaps, .toolbars = kToolBars})

namespace {

class BarsTest : public plat::test::GuiTest {};

// Where a rectangle of a child's client area lies in the host's client area.
QPoint rectOnHost(CWnd& host, CWnd& child, const RECT& r) {
  // Goes by way of screen coordinates, which both windows share. Only the top left corner is
  // converted.
  POINT p{r.left, r.top};
  child.ClientToScreen(&p);
  host.ScreenToClient(&p);
  return QPoint(p.x, p.y);
}

TEST_F(BarsTest, ToolBarFromTheResource) {
  ControlHost host;
  ASSERT_TRUE(host.Make(400, 200));
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS));
  // The failed load comes first, so the good one below also shows that the bar is still usable
  // afterwards.
  EXPECT_FALSE(bar.LoadToolBar(12345)) << "no such tool bar";
  ASSERT_TRUE(bar.LoadToolBar(kBar));
  // The range 0 to 0xFFFF takes in the bar's id whatever it is, and the final 0 names no window to
  // fill the rest.
  host.RepositionBars(0, 0xFFFF, 0);
  ASSERT_EQ(bar.GetCount(), 5);
  EXPECT_EQ(bar.m_sizeImage.cx, 8);
  EXPECT_EQ(bar.m_sizeButton.cx, 15);
  // The separator uses up no picture: item 3 has picture 2, not 3.
  const int images[] = {0, 1, 8, 2, 3};  // a separator's "image" is its width
  for (int i = 0; i < 5; ++i) {
    UINT id, style;
    int image;
    bar.GetButtonInfo(i, id, style, image);
    EXPECT_EQ(id, kItems[i]);
    EXPECT_EQ((style & TBBS_SEPARATOR) != 0, kItems[i] == 0) << i;
    EXPECT_EQ(image, images[i]) << i;
  }
  EXPECT_EQ(bar.CommandToIndex(kZoom), 3);
  EXPECT_EQ(bar.CommandToIndex(777), -1);
  // side by side from the bar's inside, a separator 8 wide
  RECT r0 = itemRect(bar, 0), r1 = itemRect(bar, 1), r2 = itemRect(bar, 2), r3 = itemRect(bar, 3);
  EXPECT_EQ(r0.right - r0.left, 15);
  EXPECT_EQ(r1.left, r0.right);
  EXPECT_EQ(r2.right - r2.left, 8);
  EXPECT_EQ(r3.left, r2.right);
  EXPECT_EQ(r0.bottom - r0.top, 15);

  auto buttons = plat::ToolBarButtons(bar.m_hWnd);
  // This list skips the separator, so its indexes fall behind the bar's after item 1: kZoom is
  // item 3 but buttons[2].
  ASSERT_EQ(buttons.size(), 4u) << "one Qt button per button, none for the separator";
  EXPECT_EQ(buttons[0]->geometry(), QRect(r0.left, r0.top, 15, 15));
  // tips are the strings' parts after the line break; a string without one gives no tip
  EXPECT_EQ(buttons[0]->toolTip(), QString("Open"));
  EXPECT_EQ(buttons[2]->toolTip(), QString("Zoom"));
  EXPECT_TRUE(buttons[3]->toolTip().isEmpty());
  // the pictures of the strip in order, their dots transparent
  struct {
    int button;
    QPoint at;
    QRgb colour;
  } const pixels[] = {{0, {4, 4}, qRgb(255, 0, 0)}, {1, {4, 4}, qRgb(0, 160, 0)}, {2, {1, 6}, qRgb(0, 0, 255)},
                      {3, {0, 0}, qRgb(200, 160, 0)}};
  for (const auto& p : pixels) {
    QImage icon = buttons[(size_t)p.button]->icon().pixmap(QSize(8, 8)).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), QSize(8, 8));
    // Alpha is forced to opaque on the left because qRgb gives opaque colours; transparency is
    // checked separately below.
    EXPECT_EQ(icon.pixel(p.at) | 0xFF000000u, p.colour) << p.button;
  }
  QImage cross = buttons[3]->icon().pixmap(QSize(8, 8)).toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(qAlpha(cross.pixel(3, 0)), 0) << "a dot of the strip is transparent";
}

TEST_F(BarsTest, ClicksCommandAndCheck) {
  ControlHost host;
  ASSERT_TRUE(host.Make(400, 200));
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(&host));
  ASSERT_TRUE(bar.LoadToolBar(kBar));
  host.RepositionBars(0, 0xFFFF, 0);
  // Items 0 and 1 are neighbours and form one group. Item 3, beyond the separator, is a check box
  // on its own.
  bar.SetButtonStyle(0, TBBS_CHECKGROUP);
  bar.SetButtonStyle(1, TBBS_CHECKGROUP);
  bar.SetButtonStyle(3, TBBS_CHECKBOX);
  CToolBarCtrl& ctrl = bar.GetToolBarCtrl();
  // Reads host.notes afresh at each call, so it gives the commands received since the last clear,
  // in order.
  auto commands = [&] {
    std::vector<int> ids;
    for (auto& n : host.notes)
      if (n.msg == WM_COMMAND) ids.push_back(n.id);
    return ids;
  };

  Click(bar, center(itemRect(bar, 0)));
  EXPECT_EQ(commands(), std::vector<int>({(int)kOpen}));
  EXPECT_TRUE(ctrl.IsButtonChecked(kOpen));
  Click(bar, center(itemRect(bar, 1)));
  EXPECT_TRUE(ctrl.IsButtonChecked(kSave));
  EXPECT_FALSE(ctrl.IsButtonChecked(kOpen)) << "one of a group is checked";
  Click(bar, center(itemRect(bar, 1)));
  EXPECT_TRUE(ctrl.IsButtonChecked(kSave)) << "a group's button stays checked";
  // Checks the button without a click, so it must not add to the commands counted below.
  ctrl.CheckButton(kOpen);
  EXPECT_FALSE(ctrl.IsButtonChecked(kSave)) << "checking by message keeps the group";
  Click(bar, center(itemRect(bar, 3)));
  EXPECT_TRUE(ctrl.IsButtonChecked(kZoom));
  Click(bar, center(itemRect(bar, 3)));
  EXPECT_FALSE(ctrl.IsButtonChecked(kZoom)) << "a check box toggles";
  // One command for each of the five clicks, even the one that left the group's checked button as
  // it was.
  EXPECT_EQ(commands().size(), 5u);

  // a disabled button sends nothing; a press taken off the button before the release sends nothing
  host.notes.clear();
  bar.SendMessage(TB_ENABLEBUTTON, kCut, MAKELONG(FALSE, 0));
  Click(bar, center(itemRect(bar, 4)));
  RECT r0 = itemRect(bar, 0);
  // The button is 15 high, so y = 100 is well below it. The three messages are only posted, and
  // Pump has to deliver them before the checks.
  PostMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(center(r0).x, center(r0).y));
  PostMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(center(r0).x, 100));
  PostMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(center(r0).x, 100));
  Pump();
  EXPECT_TRUE(commands().empty());
  EXPECT_FALSE(ctrl.IsButtonPressed(kOpen));

  // what the Qt buttons show follows the control
  ctrl.PressButton(kSave);
  auto b = plat::ToolBarButtons(bar.m_hWnd);
  ASSERT_EQ(b.size(), 4u);
  // Still checked from the CheckButton call above. In this list b[2] is kZoom and b[3] is kCut,
  // disabled earlier.
  EXPECT_TRUE(b[0]->isChecked());
  EXPECT_TRUE(b[1]->isDown());
  EXPECT_FALSE(b[3]->isEnabled());
  EXPECT_TRUE(b[2]->isCheckable());
  ctrl.HideButton(kSave);
  EXPECT_EQ(plat::ToolBarButtons(bar.m_hWnd).size(), 3u);
  // With item 1 hidden, the separator at item 2 starts where button 0 ends.
  EXPECT_EQ(itemRect(bar, 2).left, r0.right) << "a hidden button takes no room";
}

TEST_F(BarsTest, DropDownArrowNotifiesTheOwner) {
  ControlHost host, owner;
  ASSERT_TRUE(host.Make(400, 200));
  ASSERT_TRUE(owner.Make(100, 100));
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(&host));
  ASSERT_TRUE(bar.LoadToolBar(kBar));
  bar.GetToolBarCtrl().SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
  bar.SetButtonStyle(3, TBBS_DROPDOWN);
  // The owner is a different window from the parent, so the checks can tell which of the two was
  // notified.
  bar.SetOwner(&owner);
  host.RepositionBars(0, 0xFFFF, 0);
  RECT r = itemRect(bar, 3), plain = itemRect(bar, 0);
  EXPECT_GT(r.right - r.left, plain.right - plain.left) << "the arrow widens the button";
  NMTOOLBAR seen{};
  owner.onNotify = [&](NMHDR* n) -> LRESULT {
    // Copied whole, since the test reads it after the handler has returned and the sender's
    // structure may be gone by then.
    if (n->code == TBN_DROPDOWN) seen = *(NMTOOLBAR*)n;
    return TBDDRET_DEFAULT;
  };

  // Three pixels in from the right edge lies on the arrow; the later click, three in from the
  // left, lies on the main part.
  Click(bar, POINT{r.right - 3, center(r).y});
  EXPECT_EQ(owner.Count(WM_NOTIFY, (int)TBN_DROPDOWN), 1);
  EXPECT_EQ(seen.iItem, (int)kZoom);
  EXPECT_EQ(seen.hdr.hwndFrom, bar.m_hWnd);
  // RECT is four integers without padding, so comparing bytes compares the values.
  EXPECT_EQ(memcmp(&seen.rcButton, &r, sizeof r), 0);
  EXPECT_TRUE(owner.Codes(WM_COMMAND).empty()) << "the arrow is no click";
  EXPECT_FALSE(bar.GetToolBarCtrl().IsButtonPressed(kZoom));

  Click(bar, POINT{r.left + 3, center(r).y});
  auto cmds = owner.notes;
  ASSERT_EQ(owner.Codes(WM_COMMAND, (int)kZoom).size(), 1u) << "the button's main part is a click";
  // Still the one from the arrow: a click on the main part must not ask for the drop-down.
  EXPECT_EQ(owner.Count(WM_NOTIFY, (int)TBN_DROPDOWN), 1);
  EXPECT_TRUE(host.notes.empty()) << "everything went to the owner";
  QToolButton* qb = qtButton(bar, 2);
  ASSERT_NE(qb, nullptr);
  EXPECT_EQ(qb->popupMode(), QToolButton::MenuButtonPopup);
}

TEST_F(BarsTest, ComboOverASeparatorGetsItsMessages) {
  ControlHost host;
  ASSERT_TRUE(host.Make(400, 200));
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(&host));
  ASSERT_TRUE(bar.LoadToolBar(kBar));
  // For a separator the last argument is a width, not a picture. It is set before the layout so
  // that the items after it move over.
  bar.SetButtonInfo(2, 950, TBBS_SEPARATOR, 120);
  host.RepositionBars(0, 0xFFFF, 0);
  RECT r = itemRect(bar, 2);
  EXPECT_EQ(r.right - r.left, 120);
  EXPECT_EQ(itemRect(bar, 3).left, r.right);
  CComboBox combo;
  // The combo box is a child of the bar and has the separator's id. Its 200 of height is room for
  // the dropped list, not the height of the closed box.
  ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_VISIBLE, CRect(r.left, r.top, r.right, r.top + 200), &bar, 950));
  combo.AddString("alpha");
  combo.AddString("beta");

  Select(combo, 1);
  // The notification goes first to the bar, as the combo box's parent, and is expected at the
  // host.
  EXPECT_EQ(host.Codes(WM_COMMAND, 950), std::vector<int>({CBN_SELCHANGE})) << "the bar passes it to its owner";
  // a real click on the box reaches the box, not the bar under it
  QtClick(combo, POINT{10, 5});
  EXPECT_TRUE(PumpUntil([&] { return combo.GetDroppedState() != 0; }));
  combo.ShowDropDown(FALSE);
  Pump();
  EXPECT_TRUE(host.Codes(WM_COMMAND, (int)kOpen).empty());
}

TEST_F(BarsTest, PictureOfABarAndAStatusBar) {
  ControlHost host;
  ASSERT_TRUE(host.Make(360, 110));
  CToolBar bar;
  ASSERT_TRUE(bar.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS,
                           CRect(2, 2, 2, 2)));
  ASSERT_TRUE(bar.LoadToolBar(kBar));
  bar.GetToolBarCtrl().SetExtendedStyle(TBSTYLE_EX_DRAWDDARROWS);
  bar.SetButtonStyle(3, TBBS_DROPDOWN);
  bar.SetButtonStyle(1, TBBS_CHECKBOX | TBBS_CHECKED);
  // Makes room for the combo box, which is placed below with two pixels free on either side.
  bar.SetButtonInfo(2, 950, TBBS_SEPARATOR, 110);
  bar.GetToolBarCtrl().EnableButton(kCut, FALSE);
  CStatusBar sb;
  ASSERT_TRUE(sb.Create(&host));
  const UINT ids[] = {ID_SEPARATOR, ID_INDICATOR_NUM};
  ASSERT_TRUE(sb.SetIndicators(ids, 2));
  host.RepositionBars(0, 0xFFFF, 0);
  RECT slot = itemRect(bar, 2);
  CComboBox combo;
  ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_VISIBLE, CRect(slot.left + 2, slot.top, slot.right - 2, slot.top + 200), &bar, 950));
  combo.AddString("3C 273");
  combo.SetCurSel(0);
  sb.SetPaneText(0, "Ready for the next map");
  QCursor::setPos(3000, 3000);  // no button under the mouse
  QImage img = Grab(host);
  ASSERT_FALSE(img.isNull());
  shot(img, "toolbar-statusbar");
  QPoint open(center(itemRect(bar, 0)).x, center(itemRect(bar, 0)).y);
  // The bar lies at the host's top left corner, so a point in the bar serves as a point in the
  // host's picture. The mask drops alpha, leaving the pure red of the strip's first picture.
  EXPECT_EQ(img.pixel(open) & 0xFFFFFF, 0xFF0000u) << "the first picture";
  RECT pane;
  sb.GetItemRect(0, &pane);
  QPoint at = rectOnHost(host, sb, pane);
  // A lower limit rather than an exact picture, because the drawn text varies with the font.
  EXPECT_GT(ink(img, QRect(at.x() + 3, at.y() + 2, 120, pane.bottom - pane.top - 4)), 20) << "the pane's text";
  RECT comboRect;
  combo.GetWindowRect(&comboRect);
  host.ScreenToClient(&comboRect);
  EXPECT_GT(ink(img, QRect(comboRect.left + 2, comboRect.top + 2, 50, comboRect.bottom - comboRect.top - 4)), 10)
      << "the box's text over the bar";
}

TEST_F(BarsTest, StatusBarPanes) {
  ControlHost host;
  ASSERT_TRUE(host.Make(400, 200));
  CStatusBar sb;
  ASSERT_TRUE(sb.Create(&host));
  // The separator id needs no string, so it is 12345 that makes the whole call fail.
  const UINT bad[] = {ID_SEPARATOR, 12345};
  EXPECT_FALSE(sb.SetIndicators(bad, 2)) << "an indicator without a string";
  const UINT ids[] = {ID_SEPARATOR, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
  ASSERT_TRUE(sb.SetIndicators(ids, 3));
  EXPECT_STREQ(sb.GetPaneText(1), "NUM");
  EXPECT_EQ(sb.CommandToIndex(ID_INDICATOR_SCRL), 2);
  sb.SetPaneInfo(1, ID_INDICATOR_NUM, SBPS_NOBORDERS, 160);
  host.RepositionBars(0, 0xFFFF, 0);
  RECT bar;
  sb.GetWindowRect(&bar);
  host.ScreenToClient(&bar);
  EXPECT_EQ(bar.left, 0);
  EXPECT_EQ(bar.right, 400);
  EXPECT_EQ(bar.bottom, 200);
  RECT p0, p1, p2;
  sb.GetItemRect(0, &p0);
  sb.GetItemRect(1, &p1);
  sb.GetItemRect(2, &p2);
  // 160 was asked for, and the pane comes out 6 wider.
  EXPECT_EQ(p1.right - p1.left, 166) << "the width plus the padding";
  EXPECT_EQ(p0.left, 0);
  // Panes stand 2 apart.
  EXPECT_EQ(p1.left, p0.right + 2);
  EXPECT_EQ(p2.left, p1.right + 2);
  // The last pane may stop short of the right edge, but by no more than the bar's height.
  EXPECT_GE(p2.right, 400 - (bar.bottom - bar.top)) << "the first pane stretched over the room left";
  EXPECT_LE(p2.right, 400);

  sb.SetPaneText(0, "Loading data");
  EXPECT_EQ(sb.GetStatusBarCtrl().GetText(0), CString("Loading data"));
  CString text;
  // The window's text and the text of pane 0 are one and the same, which is checked in both
  // directions.
  sb.GetWindowText(text);
  EXPECT_STREQ(text, "Loading data");
  sb.SetWindowText("Ready again");
  EXPECT_STREQ(sb.GetPaneText(0), "Ready again");

  int plain = sb.CalcFixedLayout(TRUE, TRUE).cy;
  sb.GetStatusBarCtrl().SetMinHeight(plain + 10);
  // The minimum height covers only the inside of the bar, so the borders come on top of it.
  EXPECT_EQ(sb.CalcFixedLayout(TRUE, TRUE).cy, plain + 10 + sb.m_cyTopBorder + sb.m_cyBottomBorder);
}

TEST_F(BarsTest, RepositionBarsQueriesAndPlaces) {
  ControlHost host;
  ASSERT_TRUE(host.Make(300, 200));
  CToolBar tb;
  ASSERT_TRUE(tb.CreateEx(&host, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(2, 1, 4, 2)));
  ASSERT_TRUE(tb.LoadToolBar(kBar));
  CStatusBar sb;
  ASSERT_TRUE(sb.Create(&host));
  const UINT ids[] = {ID_SEPARATOR, ID_INDICATOR_NUM};
  ASSERT_TRUE(sb.SetIndicators(ids, 2));
  CStatic middle;
  ASSERT_TRUE(middle.Create("", WS_VISIBLE, CRect(0, 0, 300, 200), &host, 1003));
  int tbH = tb.CalcFixedLayout(TRUE, TRUE).cy, sbH = sb.CalcFixedLayout(TRUE, TRUE).cy;
  // The bar's border rectangle gives 1 above and 2 below, so with the 15 high button and the 2 of
  // the line the height is 20.
  EXPECT_EQ(tbH, 15 + 1 + 2 + 2) << "button, borders and the bottom border line";

  CRect now;
  // A query works out the room the bars would leave and returns it in now, here the strip between
  // the tool bar and the status bar.
  host.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0, CWnd::reposQuery, &now);
  EXPECT_EQ(now, CRect(0, tbH, 300, 200 - sbH));
  CRect tbRect;
  tb.GetClientRect(&tbRect);
  // The bar has not been laid out yet, so its client area is still empty unless the query moved
  // it.
  EXPECT_TRUE(tbRect.IsRectEmpty()) << "a query moves nothing";

  // 1003 is the id of the static control, which gets the room left between the bars.
  host.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 1003);
  auto placed = [&](CWnd& w) {
    CRect r;
    w.GetWindowRect(&r);
    host.ScreenToClient(&r);
    return r;
  };
  EXPECT_EQ(placed(tb), CRect(0, 0, 300, tbH));
  EXPECT_EQ(placed(sb), CRect(0, 200 - sbH, 300, 200));
  // The real layout must give the same rectangle that the query promised.
  EXPECT_EQ(placed(middle), now);

  tb.ShowWindow(SW_HIDE);
  host.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, 0, CWnd::reposQuery, &now);
  // With the tool bar hidden, the free room starts at the host's top edge.
  EXPECT_EQ(now.top, 0) << "a hidden bar takes nothing";
}

// A frame whose tool bar buttons are enabled by its update handlers.
class UpdatingFrame : public CFrameWnd {
public:
  CToolBar tb;
  CStatusBar sb;
  std::vector<UINT> got;
  // Read by OnUpdateSave at each update, so a change shows on the button only after the next one.
  BOOL saveAllowed = FALSE;
  int OnCreate(LPCREATESTRUCT cs) {
    // The frame itself has to exist before bars can be created in it. Any -1 from here makes the
    // frame's creation fail.
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    if (!tb.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY) ||
        !tb.LoadToolBar(kBar) || !sb.Create(this))
      return -1;
    const UINT ids[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
    return sb.SetIndicators(ids, 2) ? 0 : -1;
  }
  void OnOpen() { got.push_back(kOpen); }
  void OnSave() { got.push_back(kSave); }
  void OnUpdateSave(CCmdUI* ui) { ui->Enable(saveAllowed); }

protected:
  // The base class deletes the frame here. The tests keep theirs on the stack, so this must do
  // nothing.
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()
};

// kZoom and kCut have no entry, and for that reason the idle update disables their buttons.
BEGIN_MESSAGE_MAP(UpdatingFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(kOpen, OnOpen)
  ON_COMMAND(kSave, OnSave)
  ON_UPDATE_COMMAND_UI(kSave, OnUpdateSave)
END_MESSAGE_MAP()

TEST_F(BarsTest, FrameIdleUpdateAndPrompts) {
  UpdatingFrame frame;
  ASSERT_TRUE(frame.Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 300)));
  Pump();
  ASSERT_EQ(frame.ControlBars().size(), 2u);
  CToolBarCtrl& ctrl = frame.tb.GetToolBarCtrl();
  // Called directly, so the update happens at a known point instead of whenever the message loop
  // runs dry.
  AfxGetApp()->OnIdle(0);
  EXPECT_TRUE(ctrl.IsButtonEnabled(kOpen)) << "it has a handler";
  EXPECT_FALSE(ctrl.IsButtonEnabled(kSave)) << "its update handler disables it";
  EXPECT_FALSE(ctrl.IsButtonEnabled(kZoom)) << "no handler at all";
  AfxGetApp()->OnIdle(0);
  EXPECT_FALSE(ctrl.IsButtonEnabled(kSave)) << "and it stays disabled";
  EXPECT_FALSE(qtButton(frame.tb, 1)->isEnabled());
  // Save is disabled at this point, so the click must not reach OnSave.
  Click(frame.tb, center(itemRect(frame.tb, 1)));
  EXPECT_TRUE(frame.got.empty());
  frame.saveAllowed = TRUE;
  // The new flag takes effect only through this update; without it the click below would meet a
  // disabled button.
  AfxGetApp()->OnIdle(0);
  Click(frame.tb, center(itemRect(frame.tb, 1)));
  EXPECT_EQ(frame.got, std::vector<UINT>({kSave}));
  EXPECT_FALSE(ctrl.IsButtonEnabled(kCut));
  EXPECT_STREQ(frame.sb.GetPaneText(1), "CAP");

  // the prompt of the command under the mouse in the first pane, "Ready" when the mouse leaves
  MouseMove(frame.tb, center(itemRect(frame.tb, 0)));
  // Only the part of the string before the line break is shown.
  EXPECT_STREQ(frame.sb.GetPaneText(0), "Open a file");
  MouseMove(frame.tb, center(itemRect(frame.tb, 4)));
  EXPECT_STREQ(frame.sb.GetPaneText(0), "Cut without a tip");
  // Sent by hand to end the tracking.
  frame.tb.SendMessage(WM_MOUSELEAVE);
  EXPECT_STREQ(frame.sb.GetPaneText(0), "Ready");
  // Destroyed while the bars, which are members of the frame, still exist.
  frame.DestroyWindow();
}

// The idle update reaches a tool bar docked in the frame, and one floated from it, as it reaches a plain one.
TEST_F(BarsTest, IdleUpdateReachesDockedAndFloatingBars) {
  for (bool floating : {false, true}) {
    SCOPED_TRACE(floating);
    UpdatingFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 300)));
    // Both the bar and the frame have to allow docking before the bar can be docked.
    frame.tb.EnableDocking(CBRS_ALIGN_ANY);
    frame.EnableDocking(CBRS_ALIGN_ANY);
    frame.DockControlBar(&frame.tb);
    // The bar is docked first in both rounds, so the second one covers a bar taken out of the
    // frame.
    if (floating) frame.FloatControlBar(&frame.tb, CPoint(100, 100));
    Pump();
    CToolBarCtrl& ctrl = frame.tb.GetToolBarCtrl();
    // Each of the three buttons is set to the opposite of what the update should give, so a bar
    // that the update missed would fail all three checks.
    ctrl.EnableButton(kZoom, TRUE);
    ctrl.EnableButton(kSave, TRUE);
    ctrl.EnableButton(kOpen, FALSE);
    AfxGetApp()->OnIdle(0);
    EXPECT_TRUE(ctrl.IsButtonEnabled(kOpen)) << "it has a handler";
    EXPECT_FALSE(ctrl.IsButtonEnabled(kSave)) << "its update handler disables it";
    EXPECT_FALSE(ctrl.IsButtonEnabled(kZoom)) << "no handler at all";
    frame.DestroyWindow();
  }
}

}  // namespace

}  // namespace bars_test
