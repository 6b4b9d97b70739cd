/*
 * Drives a table's in-place editors with real keys, clicks and focus changes, and checks what the
 * owner hears of it. The fixture builds a table with text, drop-down and plain columns and selects
 * a text cell. Each test opens an editor by input, ends it in some way and then reads the recorded
 * hooks, the selection and the focus. The rule behind most checks is that an editor closes only if
 * the owner accepts its value; otherwise it stays open, focused and on the same cell.
 */
#include <map>
#include <string>
#include <vector>

#include <platgui/framework.h>
#include <plattest/GuiTest.h>

#include "table_test_util.h"
#include "tables/ATableEdit.h"

namespace tables_table_edit_test {

namespace {

using namespace tabletest;

// Reads at most 511 characters, enough for the longest text here, which has 200.
std::string textOf(HWND h) {
  char buf[512] = {0};
  GetWindowText(h, buf, sizeof buf);
  return buf;
}

class TableEditTest : public plat::test::GuiTest {
protected:
  // Column 0 holds the row headers, 1 and 4 have a text editor, 2 a drop-down list and 3 no
  // editor. Cell (2, 1) contains "old" and is selected at the start of each test.
  void SetUp() override {
    GuiTest::SetUp();
    std::vector<ATableColumn> cols{{40, 0}, {60, ATableWnd::cfEdit}, {60, ATableWnd::cfCombo}, {60, 0},
                                   {60, ATableWnd::cfEdit}};
    ASSERT_TRUE(t.Make(cols, 6, ATableWnd::optHeaderRow, 400, 300));
    t.cells[{2, 1}] = "old";
    t.SetFocus();
    Select(2, 1);
  }
  void Select(int row, int col) {
    // Pumping handles the queued messages, so the table has settled before the next input.
    t.SetSelectOneCell(row, col);
    Pump();
  }
  // The table creates its text editor with the child id 1001 and its list with 1002; a null result
  // means that none is open.
  HWND Editor() { return FindById(t.m_hWnd, 1001); }
  HWND List() { return FindById(t.m_hWnd, 1002); }
  // The editor's selection and modified flag, as the edit control reports them.
  static std::pair<int, int> Sel(HWND h) {
    // The message packs start and end into the two halves of its result, which is enough for the
    // short texts used here.
    DWORD r = (DWORD)SendMessage(h, EM_GETSEL, 0, 0);
    return {(int)LOWORD(r), (int)HIWORD(r)};
  }
  static bool Modified(HWND h) { return SendMessage(h, EM_GETMODIFY, 0, 0) != 0; }
  TestTable t;
};

TEST_F(TableEditTest, TypingOpensTheEditorOverTheCellAndReplacesItsText) {
  Type(t.m_hWnd, "7");
  HWND e = Editor();
  ASSERT_NE(e, nullptr);
  char cls[16] = {0};
  GetClassName(e, cls, sizeof cls);
  EXPECT_STREQ(cls, "EDIT");
  EXPECT_EQ(t.Editor()->m_hWnd, e);
  EXPECT_EQ(t.EditorRow(), 2);
  EXPECT_EQ(t.EditorCol(), 1);
  DWORD st = (DWORD)GetWindowLong(e, GWL_STYLE);
  EXPECT_EQ(st & (WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_WANTRETURN),
            (DWORD)(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_WANTRETURN));
  CRect r, cell = t.cellRect(2, 1);
  GetWindowRect(e, &r);
  t.ScreenToClient(&r);
  // The editor leaves out the last pixel column and row of its cell.
  EXPECT_EQ(r, CRect(cell.left, cell.top, cell.right - 1, cell.bottom - 1));
  EXPECT_EQ((HFONT)SendMessage(e, WM_GETFONT, 0, 0), (HFONT)GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_EQ(GetFocus(), e);
  EXPECT_EQ(textOf(e), "7");  // "old" was selected whole
  EXPECT_TRUE(t.edits.empty());

  Key(e, VK_RETURN);
  // A single entry shows that closing the editor and losing the focus with it did not commit a
  // second time.
  EXPECT_EQ(t.edits, std::vector<std::string>{"7"});
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(t.Editor(), nullptr);
  EXPECT_EQ(GetFocus(), t.m_hWnd);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{2, 1, 2, 1}));
}

// Unlike typing, Return and a double click don't change the text: the editor opens with all of it
// selected and the modified flag clear.
TEST_F(TableEditTest, ReturnAndDoubleClicksOpenTheEditorWithTheCellsText) {
  Key(t.m_hWnd, VK_RETURN);
  HWND e = Editor();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(textOf(e), "old");
  EXPECT_EQ(Sel(e), std::make_pair(0, 3));
  EXPECT_FALSE(Modified(e));
  Key(e, VK_RETURN);  // not modified: the owner is not asked
  EXPECT_TRUE(t.edits.empty());
  EXPECT_EQ(Editor(), nullptr);

  CRect cell = t.cellRect(2, 1);
  DoubleClick(t.m_hWnd, {cell.left + 5, cell.top + 5});
  ASSERT_NE(Editor(), nullptr);
  Key(Editor(), VK_ESCAPE);
  EXPECT_NE(Editor(), nullptr);
}

TEST_F(TableEditTest, ColumnsWithoutATextEditorOpenNoneOnTyping) {
  Select(2, 2);  // a drop-down column: typing never opens its list
  Type(t.m_hWnd, "a");
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_TRUE(t.activated.empty());
  Select(2, 3);  // no editor at all: the owner hears of the activation
  Type(t.m_hWnd, "a");
  // Only the plain column reports an activation; the drop-down cell before it left the list empty.
  EXPECT_EQ(t.activated, (std::vector<std::pair<int, int>>{{2, 3}}));
  // Column 4 has the edit flag, but the owner's answer for the single cell overrules it, for
  // typing and for Return alike.
  t.noEdit = true;  // editing refused for the cell
  Select(2, 4);
  Type(t.m_hWnd, "a");
  Key(t.m_hWnd, VK_RETURN);
  EXPECT_EQ(Editor(), nullptr);
}

// The edit control itself takes all 200 characters; the cut to 127 happens when the text is handed
// over.
TEST_F(TableEditTest, TheOwnerGetsAtMost127Characters) {
  Type(t.m_hWnd, "x");  // the first character opens the editor, the others go to it
  ASSERT_NE(Editor(), nullptr);
  Type(Editor(), std::string(199, 'x').c_str());
  EXPECT_EQ(textOf(Editor()).size(), 200u);
  Key(Editor(), VK_RETURN);
  ASSERT_EQ(t.edits.size(), 1u);
  EXPECT_EQ(t.edits[0], std::string(127, 'x'));
}

TEST_F(TableEditTest, EscapeRestoresTheTextAndKeepsTheEditorOpen) {
  Type(t.m_hWnd, "n");
  HWND e = Editor();
  ASSERT_NE(e, nullptr);
  Type(e, "ew");
  EXPECT_EQ(textOf(e), "new");
  // Escape loads the cell's text again, selects it and clears the modified flag, which is why the
  // Return below closes the editor without asking the owner.
  Key(e, VK_ESCAPE);
  EXPECT_EQ(Editor(), e);
  EXPECT_EQ(textOf(e), "old");
  EXPECT_FALSE(Modified(e));
  EXPECT_EQ(Sel(e), std::make_pair(0, 3));
  Key(e, VK_RETURN);
  EXPECT_TRUE(t.edits.empty());
  EXPECT_EQ(Editor(), nullptr);
}

TEST_F(TableEditTest, UpAndDownCommitAndMove) {
  Type(t.m_hWnd, "a");
  // The value is committed first and the selection then moves one row, from 2 to 3; Up below goes
  // back to 2.
  Key(Editor(), VK_DOWN);
  EXPECT_EQ(t.edits, std::vector<std::string>{"a"});
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{3, 1, 3, 1}));
  Type(t.m_hWnd, "b");
  Key(Editor(), VK_UP);
  EXPECT_EQ(t.edits, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{2, 1, 2, 1}));
  Type(t.m_hWnd, "c");
  Key(Editor(), VK_TAB, MK_CONTROL);  // Ctrl+Tab: commit and on to the next cell
  EXPECT_EQ(t.edits.back(), "c");
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{2, 2, 2, 2}));
  EXPECT_EQ(GetFocus(), t.m_hWnd);
}

TEST_F(TableEditTest, ARefusedEditKeepsTheEditorOpenAndFocused) {
  t.acceptEdits = 0;
  Type(t.m_hWnd, "z");
  HWND e = Editor();
  ASSERT_NE(e, nullptr);
  Type(e, "z");
  Key(e, VK_RETURN);
  // The refused attempt is recorded as well. The editor keeps its text, still marked as modified,
  // and selects both characters.
  EXPECT_EQ(t.edits.size(), 1u);
  EXPECT_EQ(Editor(), e);
  EXPECT_EQ(GetFocus(), e);
  EXPECT_TRUE(Modified(e));
  EXPECT_EQ(Sel(e), std::make_pair(0, 2));

  // a click elsewhere: the owner is asked once, the editor stays and keeps the focus
  CRect other = t.cellRect(5, 3);
  // The click would select (5, 3), but the refused commit stops it, and the selection remains on
  // the edited cell.
  Click(t.m_hWnd, {other.left + 5, other.top + 5});
  EXPECT_EQ(t.edits.size(), 2u);
  EXPECT_EQ(Editor(), e);
  EXPECT_EQ(GetFocus(), e);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{2, 1, 2, 1}));
  // keys and scrolling stop at the editor too
  Key(e, VK_DOWN);
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{2, 1, 2, 1}));
  EXPECT_EQ(Editor(), e);

  t.acceptEdits = 1;
  Key(e, VK_RETURN);
  EXPECT_EQ(Editor(), nullptr);
  // Looks at the last entry only, since the refused attempts are in the list too.
  EXPECT_EQ(t.edits.back(), "zz");
  EXPECT_EQ(GetFocus(), t.m_hWnd);
}

TEST_F(TableEditTest, LosingTheFocusCommits) {
  CWnd other;
  // A second child window that can take the focus away from the editor.
  ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 300, 200, 20, 20, t.m_hWnd,
                             (HMENU)55));
  Type(t.m_hWnd, "q");
  ASSERT_NE(Editor(), nullptr);
  other.SetFocus();
  Pump();
  EXPECT_EQ(t.edits, std::vector<std::string>{"q"});
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(GetFocus(), other.m_hWnd);

  // refused: the editor takes the focus back once the change is over
  t.acceptEdits = 0;
  t.SetFocus();
  Type(t.m_hWnd, "r");
  HWND e = Editor();
  ASSERT_NE(e, nullptr);
  other.SetFocus();
  // The focus comes back only while messages are handled, so the checks have to wait for this.
  Pump();
  EXPECT_EQ(t.edits.size(), 2u);
  EXPECT_EQ(Editor(), e);
  EXPECT_EQ(GetFocus(), e);
}

TEST_F(TableEditTest, ScrollingCommitsTheEdit) {
  t.setRows(60);
  // Needed after the row count has changed: 60 rows don't fit into the window, and the table now
  // has a range to scroll.
  t.ReConstruct(t.getSelectRect());
  ASSERT_GT(t.VCount(), 1);
  Type(t.m_hWnd, "s");
  ASSERT_NE(Editor(), nullptr);
  Wheel(t.m_hWnd, -120, {50, 50});
  EXPECT_EQ(t.edits, std::vector<std::string>{"s"});
  EXPECT_EQ(Editor(), nullptr);
  // One notch of the wheel moves the view from row 1 to row 2, after the edit has been committed.
  EXPECT_EQ(t.FirstRow(), 2);
}

TEST_F(TableEditTest, ATableGoesWithItsOpenEditor) {
  // Made on the heap so that it can be deleted while its editor is open. The Pump at the end lets
  // messages that are still queued arrive with the table gone.
  auto* table = new TestTable;
  std::vector<ATableColumn> cols{{40, 0}, {60, ATableWnd::cfEdit}};
  ASSERT_TRUE(table->Make(cols, 3, 0, 200, 100));
  table->SetFocus();
  Type(table->m_hWnd, "w");
  HWND e = FindById(table->m_hWnd, 1001);
  ASSERT_NE(e, nullptr);
  delete table;  // destroys the window with its editor; the edit is not handed to a table that is going
  EXPECT_FALSE(IsWindow(e));
  Pump();
}

TEST_F(TableEditTest, ReturnOpensTheDropDownListTheOwnerFills) {
  Select(2, 2);
  Key(t.m_hWnd, VK_RETURN);
  HWND c = List();
  ASSERT_NE(c, nullptr);
  char cls[16] = {0};
  GetClassName(c, cls, sizeof cls);
  EXPECT_STREQ(cls, "COMBOBOX");
  DWORD st = (DWORD)GetWindowLong(c, GWL_STYLE);
  // The low four bits hold the kind of combo box, so they are compared as one number and not bit
  // by bit.
  EXPECT_EQ(st & 0xF, (DWORD)CBS_DROPDOWNLIST);
  EXPECT_NE(st & WS_TABSTOP, 0u);
  CRect r, cell = t.cellRect(2, 2);
  GetWindowRect(c, &r);
  t.ScreenToClient(&r);
  EXPECT_EQ(r.left, cell.left);
  EXPECT_EQ(r.top, cell.top - 1);
  EXPECT_EQ(r.right, cell.right - 1);
  EXPECT_EQ(t.GetExStyle() & WS_EX_WINDOWEDGE, 0u);
  // The index -1 asks for the height of the closed field instead of that of a list entry.
  EXPECT_EQ((int)SendMessage(c, CB_GETITEMHEIGHT, (WPARAM)-1, 0), t.GetCellHeight() - 5);
  EXPECT_EQ(t.filled, (std::vector<std::pair<int, int>>{{2, 2}}));
  EXPECT_EQ(SendMessage(c, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 1);  // the index FillComboBox returned
  EXPECT_EQ(GetFocus(), c);

  // Setting the selection by message notifies nobody, so the owner hears of the choice only with
  // the Return that follows.
  SendMessage(c, CB_SETCURSEL, 2, 0);
  Key(c, VK_RETURN);
  EXPECT_EQ(t.taken, std::vector<int>{2});
  EXPECT_EQ(List(), nullptr);
  EXPECT_EQ(GetFocus(), t.m_hWnd);
  DoubleClick(t.m_hWnd, {cell.left + 5, cell.top + 5});  // a double click opens it too
  ASSERT_NE(List(), nullptr);
  Key(List(), VK_TAB);  // Tab takes the choice as well
  EXPECT_EQ(t.taken.size(), 2u);
  EXPECT_EQ(List(), nullptr);
}

TEST_F(TableEditTest, ARefusedChoiceKeepsTheListOpenAndFocused) {
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 300, 200, 20, 20, t.m_hWnd,
                             (HMENU)55));
  Select(2, 2);
  Key(t.m_hWnd, VK_RETURN);
  HWND c = List();
  ASSERT_NE(c, nullptr);
  // The owner now refuses twice, once for Return and once for the lost focus, which makes the two
  // entries checked below. Each time the list stays and has the focus again.
  t.acceptChoice = 0;
  Key(c, VK_RETURN);
  EXPECT_EQ(List(), c);
  EXPECT_EQ(GetFocus(), c);
  other.SetFocus();  // the list asks its table to close it (command 30000) once the focus has gone
  Pump();
  EXPECT_EQ(t.taken.size(), 2u);
  EXPECT_EQ(List(), c);
  EXPECT_EQ(GetFocus(), c);
  Key(c, VK_DOWN);  // keys of the table stop at the open list
  EXPECT_EQ(t.getSelectRect(), (ASelectRect{2, 2, 2, 2}));
  t.acceptChoice = 1;
  // This time the choice is accepted, so the list closes and the focus stays where it was sent.
  other.SetFocus();
  Pump();
  EXPECT_EQ(List(), nullptr);
  EXPECT_EQ(GetFocus(), other.m_hWnd);
  Command(t.m_hWnd, ID_TABLE_HIDE_COMBO);  // a late request finds nothing open
  // The column still has its drop-down flag, but the owner refuses the list for this cell, and
  // Return opens none.
  t.noCombo = true;
  t.SetFocus();
  Key(t.m_hWnd, VK_RETURN);
  EXPECT_EQ(List(), nullptr);
}

}  // namespace

}  // namespace tables_table_edit_test
