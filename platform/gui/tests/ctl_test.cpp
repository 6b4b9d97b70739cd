// The standard control classes: their messages, their input and the notifications their parent gets.
#include "ctl_test_util.h"

namespace ctl_test {

namespace {

// Drives the controls with simulated clicks, keys and typing, then compares their state with the
// notifications that reached their parent. Each test starts with a fresh ControlHost, whose notes
// collect what the children send; Count and Codes pick from them by message and by code or child
// id. Notes pile up until a test clears them, so an expected number covers everything since the
// last clear. A test can also set onNotify to answer WM_NOTIFY, where 1 refuses a pending change
// of position, tab or tree selection.
class ControlTest : public plat::test::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test works on a host that
    // was not made.
    ASSERT_TRUE(host.Make());
  }
  ControlHost host;
};

// ---------------------------------------------------------------- buttons
struct ButtonCase {
  const char* name;
  DWORD style;
  int clicks;
  int check;  // BM_GETCHECK after the clicks
};

TEST_F(ControlTest, ButtonKindsChangeTheirCheckAndTellTheParent) {
  // The three-state box steps 0, 1, 2, so two clicks end at 2, and an auto radio button stays at 1
  // when clicked again. The manual check box reports its click but leaves the state to its parent,
  // hence 0.
  const ButtonCase cases[] = {
      {"push", BS_PUSHBUTTON, 2, 0},       {"auto check", BS_AUTOCHECKBOX, 1, 1},
      {"auto check twice", BS_AUTOCHECKBOX, 2, 0}, {"manual check", BS_CHECKBOX, 1, 0},
      {"auto three states", BS_AUTO3STATE, 2, 2},  {"auto radio", BS_AUTORADIOBUTTON, 2, 1},
  };
  int id = 100;
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    CButton b;
    ASSERT_TRUE(b.Create("B", c.style | WS_VISIBLE | WS_GROUP, CRect(10, 10, 90, 30), &host, ++id));
    // Each case counts only its own clicks, without the notes of earlier cases or of creation.
    host.notes.clear();
    for (int i = 0; i < c.clicks; ++i) Click(b, {5, 5});
    EXPECT_EQ(b.GetCheck(), c.check);
    EXPECT_EQ(host.Count(WM_COMMAND, BN_CLICKED), c.clicks);
    b.DestroyWindow();
  }
}

TEST_F(ControlTest, ReleasingOutsideTheButtonIsNoClick) {
  CButton b;
  ASSERT_TRUE(b.Create("OK", BS_PUSHBUTTON | WS_VISIBLE, CRect(10, 10, 90, 30), &host, 1));
  PostMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  // The button is 80 wide, so x = 200 is outside it; the press began inside, and only the place of
  // release cancels the click.
  PostMessage(b, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 5));
  PostMessage(b, WM_LBUTTONUP, 0, MAKELPARAM(200, 5));
  Pump();
  EXPECT_EQ(host.Count(WM_COMMAND, BN_CLICKED), 0);
  Key(b, VK_SPACE);
  b.Click();
  // The count was 0 after the cancelled press, so the space key and Click() give one each.
  EXPECT_EQ(host.Count(WM_COMMAND, BN_CLICKED), 2);
}

TEST_F(ControlTest, AutoRadioButtonsOfAGroupExcludeEachOther) {
  CButton a, b, c, other;
  // WS_GROUP opens a group that runs until the next control with that style, so a, b and c belong
  // together and the fourth button starts another.
  ASSERT_TRUE(a.Create("a", BS_AUTORADIOBUTTON | WS_VISIBLE | WS_GROUP, CRect(0, 0, 50, 20), &host, 1));
  ASSERT_TRUE(b.Create("b", BS_AUTORADIOBUTTON | WS_VISIBLE, CRect(0, 20, 50, 40), &host, 2));
  ASSERT_TRUE(c.Create("c", BS_AUTORADIOBUTTON | WS_VISIBLE, CRect(0, 40, 50, 60), &host, 3));
  ASSERT_TRUE(other.Create("o", BS_AUTORADIOBUTTON | WS_VISIBLE | WS_GROUP, CRect(0, 60, 50, 80), &host, 4));
  // Checked beforehand, so that the clicks in the first group would show if they reached across.
  other.SetCheck(1);
  Click(a, {3, 3});
  Click(c, {3, 3});
  EXPECT_EQ(a.GetCheck(), 0);
  EXPECT_EQ(b.GetCheck(), 0);
  EXPECT_EQ(c.GetCheck(), 1);
  EXPECT_EQ(other.GetCheck(), 1);  // another group
  EXPECT_EQ(host.GetCheckedRadioButton(1, 3), 3);
}

TEST_F(ControlTest, OwnerDrawButtonAsksItsParentToDraw) {
  CButton b;
  ASSERT_TRUE(b.Create("", BS_OWNERDRAW | WS_VISIBLE, CRect(0, 0, 40, 20), &host, 9));
  Capture(b);
  auto draws = host.Codes(WM_DRAWITEM, 9);
  EXPECT_FALSE(draws.empty());
}

TEST_F(ControlTest, ParentColourOfTheStaticClassesIsHonoured) {
  host.ctlBrush = CreateSolidBrush(RGB(200, 0, 0));
  CButton check;
  ASSERT_TRUE(check.Create("", BS_AUTOCHECKBOX | WS_VISIBLE, CRect(0, 0, 60, 20), &host, 5));
  QImage img = Capture(check);
  // 200 is 0xC8, and an image pixel has red in its high byte where a COLORREF has it in the low
  // one. At x = 55 the pixel is near the right edge, away from the check mark.
  EXPECT_EQ(img.pixel(55, 10) & 0xFFFFFF, 0xC80000u);
  DeleteObject(host.ctlBrush);
}

// A subclass sees the control's messages before the control.
class CountingEdit : public CEdit {
public:
  int chars = 0;
  bool swallowDigits = false;

protected:
  // A swallowed digit returns before CEdit sees it, and everything else must be passed on or the
  // edit stops working. The count is raised first, so typing a1b2 gives 4 characters seen but the
  // text ab.
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_CHAR) {
      ++chars;
      if (swallowDigits && wp >= '0' && wp <= '9') return 0;
    }
    return CEdit::WindowProc(msg, wp, lp);
  }
};

// ---------------------------------------------------------------- edits
TEST_F(ControlTest, EditTypesEditsAndTellsEachChange) {
  CEdit e;
  ASSERT_TRUE(e.Create(WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 150, 22), &host, 10));
  Type(e, "Hello");
  CString s;
  e.GetWindowText(s);
  EXPECT_STREQ(s, "Hello");
  EXPECT_EQ(host.Count(WM_COMMAND, EN_CHANGE), 5);
  EXPECT_TRUE(e.GetModify());
  Key(e, VK_HOME);
  // Shift and Right select the H, so the J replaces it. After End, the backspace takes the o and
  // the exclamation mark is added: Hello, Jello, Jell, Jell!
  Key(e, VK_RIGHT, MK_SHIFT);
  Type(e, "J");
  Key(e, VK_END);
  Type(e, "\b!");
  e.GetWindowText(s);
  EXPECT_STREQ(s, "Jell!");
  // Undo takes back the last typed character only, not the backspace before it.
  e.Undo();
  e.GetWindowText(s);
  EXPECT_STREQ(s, "Jell");
  e.SetSel(1, 3);
  int a, b;
  e.GetSel(a, b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 3);
  // The selection 1 to 3 leaves out its end, so it holds the e and the first l; replacing them
  // turns Jell into Jeel.
  e.ReplaceSel("ee");
  e.GetWindowText(s);
  EXPECT_STREQ(s, "Jeel");
  e.SetWindowText("new");
  EXPECT_FALSE(e.GetModify());
}

TEST_F(ControlTest, EditRefusesWhatItsStyleForbids) {
  CEdit number, ro, limited;
  ASSERT_TRUE(number.Create(WS_VISIBLE | ES_NUMBER, CRect(0, 0, 80, 22), &host, 11));
  ASSERT_TRUE(ro.Create(WS_VISIBLE | ES_READONLY, CRect(0, 30, 80, 52), &host, 12));
  ASSERT_TRUE(limited.Create(WS_VISIBLE, CRect(0, 60, 80, 82), &host, 13));
  limited.LimitText(3);
  Type(number, "1a2");
  Type(ro, "xyz");
  Type(limited, "abcdef");
  CString s;
  number.GetWindowText(s);
  EXPECT_STREQ(s, "12");
  ro.GetWindowText(s);
  EXPECT_STREQ(s, "");
  limited.GetWindowText(s);
  EXPECT_STREQ(s, "abc");
  // The characters d, e and f are each refused with a notice. The count covers all three edits, so
  // the number and read-only ones must have sent none.
  EXPECT_EQ(host.Count(WM_COMMAND, EN_MAXTEXT), 3);
}

TEST_F(ControlTest, MultiLineEditKeepsLines) {
  CEdit e;
  ASSERT_TRUE(e.Create(WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, CRect(0, 0, 150, 80), &host, 14));
  Type(e, "one\rtwo");
  EXPECT_EQ(e.GetLineCount(), 2);
  char buf[16] = {};
  int n = e.GetLine(1, buf, sizeof buf - 1);
  // The length comes from n because EM_GETLINE does not promise a closing zero.
  EXPECT_EQ(CString(buf, n), "two");
  EXPECT_EQ(e.LineIndex(1), 5);
  CString s;
  e.GetWindowText(s);
  EXPECT_STREQ(s, "one\r\ntwo");
  Key(e, VK_UP);
  // Without an argument this asks for the caret's line, which the Up key moved from 1 to 0.
  EXPECT_EQ(e.LineFromChar(), 0);
}

TEST_F(ControlTest, SubclassSeesTheEditsMessagesFirst) {
  CEdit plain;
  ASSERT_TRUE(plain.Create(WS_VISIBLE, CRect(0, 0, 80, 22), &host, 15));
  // The first object lets go of the window but leaves it alive, so that another object can attach
  // to it by its id 15.
  plain.UnsubclassWindow();
  CountingEdit e;
  ASSERT_TRUE(e.SubclassDlgItem(15, &host));
  e.swallowDigits = true;
  Type(e, "a1b2");
  CString s;
  e.GetWindowText(s);
  EXPECT_STREQ(s, "ab");
  EXPECT_EQ(e.chars, 4);
}

// ---------------------------------------------------------------- list boxes
TEST_F(ControlTest, ListBoxSortsSelectsAndTellsWithNotifyOnly) {
  CListBox quiet, list;
  ASSERT_TRUE(quiet.Create(WS_VISIBLE | LBS_SORT, CRect(0, 0, 100, 100), &host, 20));
  ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_SORT | LBS_NOTIFY | WS_VSCROLL, CRect(110, 0, 210, 100), &host, 21));
  for (CListBox* l : {&quiet, &list})
    for (const char* s : {"pear", "apple", "Fig"}) l->AddString(s);
  CString t;
  list.GetText(0, t);
  // Sorting ignores case; by character code the capital F would put Fig first.
  EXPECT_STREQ(t, "apple");
  list.GetText(1, t);
  EXPECT_STREQ(t, "Fig");
  EXPECT_EQ(list.FindStringExact(-1, "PEAR"), 2);
  int ih = list.GetItemHeight(0);
  // Two pixels below the first row's height is inside the second row, item 1.
  Click(list, {5, ih + 2});
  Click(quiet, {5, ih + 2});
  EXPECT_EQ(list.GetCurSel(), 1);
  EXPECT_EQ(quiet.GetCurSel(), 1);
  auto selChanges = [&](int id) {
    int k = 0;
    for (int code : host.Codes(WM_COMMAND, id)) k += code == LBN_SELCHANGE;
    return k;
  };
  EXPECT_EQ(selChanges(21), 1);
  // The list without LBS_NOTIFY changes its selection all the same but does not tell the parent.
  EXPECT_EQ(selChanges(20), 0);
  Key(list, VK_DOWN);
  EXPECT_EQ(list.GetCurSel(), 2);
  DoubleClick(list, {5, 2});
  EXPECT_EQ(host.Count(WM_COMMAND, LBN_DBLCLK), 1);
  list.SetItemData(0, 77);
  EXPECT_EQ(list.GetItemData(0), 77u);
  // DeleteString returns how many items remain, not the index.
  EXPECT_EQ(list.DeleteString(0), 2);
  EXPECT_EQ(list.GetText(5, nullptr), LB_ERR);
}

TEST_F(ControlTest, ExtendedSelectionTakesShiftAndControl) {
  CListBox l;
  ASSERT_TRUE(l.Create(WS_VISIBLE | LBS_EXTENDEDSEL, CRect(0, 0, 100, 200), &host, 22));
  for (int i = 0; i < 6; ++i) l.AddString(CString((char)('a' + i), 1));
  int ih = l.GetItemHeight(0);
  Click(l, {5, ih * 1 + 2});
  // The plain click set the anchor at 1, so Shift takes 1 to 3; Control then adds 5 and keeps the
  // rest.
  Click(l, {5, ih * 3 + 2}, MK_SHIFT);
  Click(l, {5, ih * 5 + 2}, MK_CONTROL);
  int sel[8];
  int n = l.GetSelItems(8, sel);
  EXPECT_EQ(std::vector<int>(sel, sel + n), std::vector<int>({1, 2, 3, 5}));
}

TEST_F(ControlTest, OwnerDrawListMeasuresOnceAndDrawsItsItems) {
  CListBox l;
  ASSERT_TRUE(l.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED, CRect(0, 0, 100, 100), &host, 23));
  // With a fixed item height the question comes once, at creation, before there are any items.
  EXPECT_EQ(host.Codes(WM_MEASUREITEM, 23).size(), 1u);
  EXPECT_EQ(l.GetItemHeight(0), 20);
  l.AddString((LPCSTR)(ULONG_PTR)1234);  // no strings: the item is its data
  EXPECT_EQ(l.GetItemData(0), 1234u);
  Capture(l);
  EXPECT_FALSE(host.Codes(WM_DRAWITEM, 23).empty());
}

// ---------------------------------------------------------------- combo boxes
TEST_F(ControlTest, DropDownListChoosesByKeyAndByItsList) {
  CComboBox c;
  ASSERT_TRUE(c.Create(WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(10, 10, 110, 110), &host, 30));
  CRect r;
  c.GetWindowRect(&r);
  EXPECT_LT(r.Height(), 30);  // the field only; the rest is the list's
  for (const char* s : {"Freeze", "Draw", "None"}) c.AddString(s);
  EXPECT_EQ(c.SetCurSel(1), 1);
  CString t;
  c.GetWindowText(t);
  EXPECT_STREQ(t, "Draw");
  EXPECT_TRUE(host.Codes(WM_COMMAND, 30).empty());  // code changes tell nothing
  Key(c, VK_DOWN);
  EXPECT_EQ(c.GetCurSel(), 2);
  EXPECT_EQ(host.Count(WM_COMMAND, CBN_SELCHANGE), 1);

  host.notes.clear();
  Click(c, {5, 5});
  ASSERT_TRUE(c.GetDroppedState());
  HWND list = ShownDropList();
  ASSERT_NE(list, nullptr);
  int ih = (int)SendMessage(list, LB_GETITEMHEIGHT, 0, 0);
  Click(list, {5, 2});  // the first item
  EXPECT_FALSE(c.GetDroppedState());
  EXPECT_EQ(c.GetCurSel(), 0);
  // The focus notice comes first because this click is what brings the focus. The choice is
  // confirmed and the list closed before the parent hears of the new selection.
  EXPECT_EQ(host.Codes(WM_COMMAND, 30),
            std::vector<int>({CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));

  host.notes.clear();
  c.ShowDropDown(TRUE);
  // While the list is open, Down only moves a tentative choice, which Escape throws away.
  Key(c, VK_DOWN);
  Key(c, VK_ESCAPE);
  EXPECT_EQ(c.GetCurSel(), 0);  // cancelled: back to the choice before
  (void)ih;
}

// A drop-down box moved with a height keeps its field's height and drops its list to the rest of that height.
TEST_F(ControlTest, DropDownHeightGoesToTheList) {
  CComboBox c;
  ASSERT_TRUE(c.Create(WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(0, 0, 100, 60), &host, 32));
  for (int i = 0; i < 40; ++i) c.AddString("item");
  CRect field;
  c.GetWindowRect(&field);
  auto dropped = [&] {
    CRect r;
    c.GetDroppedControlRect(&r);
    return r.Height();
  };
  // The height given at creation is that of the field and its dropped list together.
  EXPECT_EQ(dropped(), 60);
  c.MoveWindow(5, 5, 120, 300);
  CRect now;
  c.GetWindowRect(&now);
  EXPECT_EQ(now.Height(), field.Height()) << "the field is not 300 high";
  EXPECT_EQ(now.Width(), 120);
  EXPECT_EQ(dropped(), 300);
  c.ShowDropDown(TRUE);
  HWND list = ShownDropList();
  ASSERT_NE(list, nullptr);
  CRect lr;
  ::GetWindowRect(list, &lr);
  EXPECT_EQ(lr.Height(), 300 - field.Height());
  c.ShowDropDown(FALSE);
  c.MoveWindow(5, 5, 120, field.Height());
  EXPECT_EQ(dropped(), 300) << "a move at the field's height keeps the depth";
}

TEST_F(ControlTest, DropDownComboEditsItsText) {
  CComboBox c;
  ASSERT_TRUE(c.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 120, 100), &host, 31));
  c.AddString("alpha");
  c.AddString("beta");
  // The edit is a child window of the combo with the id 1001, so it can be given keys and text
  // directly.
  HWND edit = ::GetDlgItem(c, 1001);
  ASSERT_NE(edit, nullptr);
  c.SetCurSel(1);
  CString t;
  c.GetWindowText(t);
  EXPECT_STREQ(t, "beta");
  // The text is emptied before the notes are cleared, so that this change is not among the two
  // counted for x and y.
  SendMessage(edit, WM_SETTEXT, 0, (LPARAM)"");
  host.notes.clear();
  Type(edit, "xy");
  c.GetWindowText(t);
  EXPECT_STREQ(t, "xy");
  EXPECT_EQ(host.Count(WM_COMMAND, CBN_EDITCHANGE), 2);
  Key(edit, VK_UP);  // the edit passes navigation to its combo
  EXPECT_EQ(c.GetCurSel(), 0);
  c.GetWindowText(t);
  EXPECT_STREQ(t, "alpha");
}

// ---------------------------------------------------------------- up-down, track bar, tabs
TEST_F(ControlTest, UpDownCountsInItsBuddyAndMayBeRefused) {
  CEdit buddy;
  ASSERT_TRUE(buddy.Create(WS_VISIBLE, CRect(0, 0, 60, 22), &host, 40));
  CSpinButtonCtrl spin;
  // UDS_AUTOBUDDY takes the window just before this one in z-order, so the edit has to be created
  // first.
  ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT | UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                          CRect(0, 0, 16, 22), &host, 41));
  EXPECT_EQ(spin.GetBuddy()->m_hWnd, buddy.m_hWnd);
  spin.SetRange32(1, 100);
  spin.SetPos32(99);
  CString s;
  buddy.GetWindowText(s);
  EXPECT_STREQ(s, "99");
  Click(spin, {3, 2});  // upper half
  Click(spin, {3, 2});
  buddy.GetWindowText(s);
  EXPECT_STREQ(s, "100");  // held at the end of the range
  // The second click cannot go past 100, yet the parent is asked about it as well.
  EXPECT_EQ(host.Count(WM_NOTIFY, (int)UDN_DELTAPOS), 2);
  // UDS_ARROWKEYS lets the spin control act on arrow keys pressed in its buddy, so 100 becomes 99.
  Key(buddy, VK_DOWN);
  EXPECT_EQ(spin.GetPos32(), 99);
  host.onNotify = [](NMHDR* n) -> LRESULT { return n->code == UDN_DELTAPOS ? 1 : 0; };
  // In a control 22 high, y = 20 is the lower half, which would count down to 98 if the host did
  // not refuse.
  Click(spin, {3, 20});
  EXPECT_EQ(spin.GetPos32(), 99);
  buddy.SetWindowText("abc");
  BOOL err = FALSE;
  // The position is read from the buddy's text, so text that is not a number raises the error
  // flag.
  spin.GetPos32(&err);
  EXPECT_TRUE(err);
}

TEST_F(ControlTest, TrackBarMovesByKeysAndTellsItsParent) {
  CSliderCtrl t;
  ASSERT_TRUE(t.Create(WS_VISIBLE, CRect(0, 0, 200, 30), &host, 42));
  t.SetRange(0, 50);
  t.SetPageSize(10);
  t.SetPos(20);
  Key(t, VK_RIGHT);
  Key(t, VK_NEXT);
  // One line and one page from 20: 20 + 1 + 10 = 31.
  EXPECT_EQ(t.GetPos(), 31);
  // Each key press ends with its own TB_ENDTRACK; the codes are compared before End adds more.
  EXPECT_EQ(host.Codes(WM_HSCROLL, 42), std::vector<int>({TB_LINEDOWN, TB_ENDTRACK, TB_PAGEDOWN, TB_ENDTRACK}));
  Key(t, VK_END);
  EXPECT_EQ(t.GetPos(), 50);
}

TEST_F(ControlTest, TabSwitchesUnlessRefused) {
  CTabCtrl tab;
  ASSERT_TRUE(tab.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &host, 43));
  tab.InsertItem(0, "First");
  tab.InsertItem(1, "Second");
  EXPECT_EQ(tab.GetCurSel(), 0);
  CRect r;
  ASSERT_TRUE(tab.GetItemRect(1, &r));
  Click(tab, r.CenterPoint());
  EXPECT_EQ(tab.GetCurSel(), 1);
  EXPECT_EQ(host.Codes(WM_NOTIFY, 43), std::vector<int>({(int)TCN_SELCHANGING, (int)TCN_SELCHANGE}));
  host.onNotify = [](NMHDR* n) -> LRESULT { return n->code == TCN_SELCHANGING ? 1 : 0; };
  tab.GetItemRect(0, &r);
  Click(tab, r.CenterPoint());
  EXPECT_EQ(tab.GetCurSel(), 1);
  CRect area(0, 0, 300, 200);
  tab.AdjustRect(FALSE, &area);
  // The rectangle still in r is that of the first tab, and its bottom is exclusive, so the page
  // area has to start below the last row of the tab.
  EXPECT_GT(area.top, r.bottom - 1);
}

// ---------------------------------------------------------------- tree and list views
TEST_F(ControlTest, TreeExpandsSelectsAndTellsItsParent) {
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES,
                          CRect(0, 0, 200, 200), &host, 50));
  HTREEITEM a = tree.InsertItem("Maps");
  HTREEITEM a1 = tree.InsertItem("b-map", a);
  // TVI_FIRST puts this item ahead of the sibling inserted before it, as the checks on child and
  // sibling order expect.
  HTREEITEM a0 = tree.InsertItem("a-map", a, TVI_FIRST);
  HTREEITEM b = tree.InsertItem("Beams");
  EXPECT_EQ(tree.GetCount(), 4u);
  EXPECT_EQ(tree.GetChildItem(a), a0);
  EXPECT_EQ(tree.GetNextSiblingItem(a0), a1);
  EXPECT_EQ(tree.GetParentItem(a1), a);
  EXPECT_EQ(tree.GetNextSiblingItem(a), b);
  tree.SetItemData(a1, 7);
  EXPECT_EQ(tree.GetItemData(a1), 7u);

  CRect r;
  ASSERT_FALSE(tree.GetItemRect(a1, &r, TRUE));  // collapsed
  ASSERT_TRUE(tree.GetItemRect(a, &r, FALSE));
  int ih = r.Height();
  // The button is found by hit testing rather than at a fixed x. If no x answers as a button
  // nothing is clicked, and the check for the expanded state fails.
  UINT flags = 0;
  // the button column of a root item: its parent's indent
  for (int x = 0; x < 19; ++x)
    if (tree.HitTest(CPoint(x, ih / 2), &flags) == a && flags == TVHT_ONITEMBUTTON) {
      Click(tree, {x, ih / 2});
      break;
    }
  EXPECT_TRUE(tree.GetItemState(a, TVIS_EXPANDED));
  EXPECT_EQ(host.Codes(WM_NOTIFY, 50),
            std::vector<int>({(int)NM_SETFOCUS, (int)TVN_ITEMEXPANDING, (int)TVN_ITEMEXPANDED, (int)NM_CLICK}));
  ASSERT_TRUE(tree.GetItemRect(a1, &r, TRUE));
  host.notes.clear();
  Click(tree, r.CenterPoint());
  EXPECT_EQ(tree.GetSelectedItem(), a1);
  EXPECT_EQ(host.Codes(WM_NOTIFY, 50),
            std::vector<int>({(int)TVN_SELCHANGING, (int)TVN_SELCHANGED, (int)NM_CLICK}));

  host.onNotify = [](NMHDR* n) -> LRESULT { return n->code == TVN_SELCHANGING ? 1 : 0; };
  Key(tree, VK_DOWN);
  EXPECT_EQ(tree.GetSelectedItem(), a1);  // refused
  // Without this reset the hook would still refuse selection changes, and the selection of b
  // further down needs one.
  host.onNotify = nullptr;

  tree.SetCheck(b, TRUE);
  EXPECT_TRUE(tree.GetCheck(b));
  tree.SelectItem(b);
  // Space toggles the check box of the selected item, which is why b is selected first.
  Key(tree, VK_SPACE);
  EXPECT_FALSE(tree.GetCheck(b));

  host.notes.clear();
  // r still holds the row of a1 from the earlier click, and the tree has not been collapsed or
  // scrolled since.
  RightClick(tree, r.CenterPoint());
  EXPECT_EQ(host.Count(WM_NOTIFY, (int)NM_RCLICK), 1);
  EXPECT_EQ(host.Codes(WM_CONTEXTMENU).size(), 1u);  // NM_RCLICK left it to the default

  host.notes.clear();
  tree.DeleteItem(a);
  // Deleting a parent takes its children along, with one notice for each: the root and its two
  // items.
  EXPECT_EQ(host.Count(WM_NOTIFY, (int)TVN_DELETEITEM), 3);
  EXPECT_EQ(tree.GetCount(), 1u);
  EXPECT_EQ(tree.GetItemText(a1), "");  // a stale handle reads nothing
}

TEST_F(ControlTest, ReportListKeepsColumnsAndSelection) {
  CListCtrl lv;
  ASSERT_TRUE(lv.Create(WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 300, 200), &host, 60));
  // The test clicks the middle of a row's bounds, which may miss the name's text; full-row
  // selection makes that count.
  lv.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  lv.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
  lv.InsertColumn(1, "Size", LVCFMT_RIGHT, 60);
  for (int i = 0; i < 3; ++i) {
    CString n;
    n.Format("item %d", i);
    int k = lv.InsertItem(i, n);
    // This repeats one character three times, so row 2 gets 333.
    lv.SetItemText(k, 1, CString('1' + i, 3));
  }
  EXPECT_EQ(lv.GetItemText(2, 1), "333");
  EXPECT_EQ(lv.GetItemCount(), 3);
  CRect r;
  ASSERT_TRUE(lv.GetItemRect(1, &r, LVIR_BOUNDS));
  host.notes.clear();
  Click(lv, r.CenterPoint());
  EXPECT_EQ(lv.GetNextItem(-1, LVNI_SELECTED), 1);
  // Focus and selection can be reported as separate changes, so only a lower bound is checked.
  EXPECT_GE(host.Count(WM_NOTIFY, (int)LVN_ITEMCHANGED), 1);
  EXPECT_EQ(host.Count(WM_NOTIFY, (int)NM_CLICK), 1);
  Key(lv, VK_DOWN);
  EXPECT_EQ(lv.GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(lv.GetSelectedCount(), 1u);
  Click(lv, {20, 5});  // the header
  EXPECT_EQ(host.Count(WM_NOTIFY, (int)LVN_COLUMNCLICK), 1);
}

}  // namespace

namespace {

// A window's context from GetDC is released with ReleaseDC; the temporary wrapper must not be used after that.
TEST_F(ControlTest, GetDCThenReleaseDCAndAnAttachedContextKeepsItsObject) {
  for (int k = 0; k < 3; ++k) {
    CDC* dc = host.GetDC();
    ASSERT_NE(dc, nullptr);
    dc->FillSolidRect(0, 0, 5, 5, RGB(255, 0, 0));
    EXPECT_EQ(host.ReleaseDC(dc), 1);
  }
  CDC own;
  own.Attach(::GetDC(host.m_hWnd));
  // Releasing an attached context also empties its wrapper, so a second release finds no handle
  // and returns 0.
  EXPECT_EQ(host.ReleaseDC(&own), 1);
  EXPECT_EQ(own.m_hDC, nullptr);
  EXPECT_EQ(host.ReleaseDC(&own), 0);
}

}  // namespace

}  // namespace ctl_test
