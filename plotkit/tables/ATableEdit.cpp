// In-place editing of the grid table's cells.
#include "tables/ATableEdit.h"

#include <algorithm>

#include <platgui/CFont.h>
#include <platgui/winapi.h>

#include "tables/ATableWnd.h"

namespace {
// The editor asks itself to take the focus back once the focus change that took it away is over.
constexpr UINT kTakeFocus = WM_APP + 0x2E1;
constexpr UINT kEditorId = 1001, kComboId = 1002;
constexpr UINT kHideCombo = 30000;  // the list's request to its table
constexpr int kDropHeight = 200;
constexpr int kEditorChars = 128;  // with the terminating zero
}  // namespace

BEGIN_MESSAGE_MAP(ATableEdit, CEdit)
  ON_WM_KILLFOCUS()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_GETDLGCODE()
  ON_MESSAGE(kTakeFocus, OnTakeFocus)
END_MESSAGE_MAP()

ATableWnd* ATableEdit::table() const { return dynamic_cast<ATableWnd*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))); }

void ATableEdit::OnKillFocus(CWnd* next) {
  CEdit::OnKillFocus(next);
  ATableWnd* t = table();
  if (!t || t->editor != this || t->hidingEdit_) return;
  t->editorLosingFocus_ = true;
  t->hideEdit(0);
  t->editorLosingFocus_ = false;
}

LRESULT ATableEdit::OnTakeFocus(WPARAM, LPARAM) {
  ATableWnd* t = table();
  if (t) t->editRefused_ = false;
  if (t && t->editor == this) {
    SetFocus();
    SetSel(0, -1);
  }
  return 0;
}

void ATableEdit::OnKeyDown(UINT ch, UINT repeat, UINT keyFlags) {
  CEdit::OnKeyDown(ch, repeat, keyFlags);
  if (ch == VK_TAB || ch == VK_RETURN || ch == VK_UP || ch == VK_DOWN) {
    const MSG* m = GetCurrentMessage();
    HWND parent = ::GetParent(m_hWnd);
    // The table commits the edit and moves; this editor may be closed when the call returns.
    if (parent) ::SendMessage(parent, WM_KEYDOWN, ch, m ? m->lParam : (LPARAM)repeat);
  }
}

void ATableEdit::OnChar(UINT ch, UINT repeat, UINT keyFlags) {
  CEdit::OnChar(ch, repeat, keyFlags);
  if (ch != VK_ESCAPE) return;
  ATableWnd* t = table();
  if (!t || t->editor != this) return;
  SetWindowText(t->strCell(t->editorRow, t->editorCol));
  SetSel(0, -1);
  SetModify(FALSE);
}

UINT ATableEdit::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

// ---------------------------------------------------------------- the table's side

void ATableWnd::dropRetired() {
  for (CWnd* c : retired_) delete c;
  retired_.clear();
}

int ATableWnd::showAuto(int row, int col, int noCombo) {
  if (rowCount < 1 || columnCount < 1 || !colDescs || col < 1 || col > columnCount) return 0;
  if (!(colDescs[col].flags & (cfEdit | cfCombo))) {
    changeCell(row, col);
    return 0;
  }
  if (showEdit(row, col)) return 1;
  return noCombo ? 0 : showCombo(row, col);
}

int ATableWnd::showEdit(int row, int col) {
  if (!(colDescs[col].flags & cfEdit) || !isEnableAutoEdit(row, col)) return 0;
  if (editor) {
    hideEdit(0);
    return 1;
  }
  dropRetired();
  editorRow = row;
  editorCol = col;
  CRect r = drawRect(row, col);
  // The paints already due are done first; the one the opening itself causes is skipped.
  UpdateWindow();
  setOpt(optEditOpening, 1);
  auto* e = new ATableEdit;
  if (!e->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_WANTRETURN, r, this, kEditorId)) {
    delete e;
    setOpt(optEditOpening, 0);
    return 0;
  }
  editor = e;
  e->SendMessage(WM_SETFONT, (WPARAM)tableFont(), FALSE);
  e->SetWindowText(strCell(row, col));
  e->SetSel(0, -1);
  e->SendMessage(EM_SCROLLCARET);
  e->SetFocus();
  e->SetModify(FALSE);
  setOpt(optEditOpening, 0);
  return 1;
}

int ATableWnd::hideEdit(int) {
  if (!editor) return 1;
  if (hidingEdit_ || editRefused_) return 0;  // the owner is being asked, or has just said no
  ATableEdit* e = editor;
  if (e->GetModify()) {
    char text[kEditorChars] = {0};
    e->GetWindowText(text, kEditorChars);
    hidingEdit_ = true;
    int ok = setCellStr(editorRow, editorCol, CString(text));
    hidingEdit_ = false;
    if (editor != e) return 1;  // the owner closed it meanwhile
    if (!ok) {
      e->SetModify(TRUE);
      if (editorLosingFocus_) {
        // Within the focus change: take the focus back after it, and answer further closes with no until then.
        editRefused_ = true;
        e->PostMessage(kTakeFocus);
      } else {
        e->SetFocus();
        e->SetSel(0, -1);
      }
      return 0;
    }
  }
  editor = nullptr;
  CRect cell = cellRect(editorRow, editorCol);
  if (::GetFocus() == e->m_hWnd) SetFocus();
  e->DestroyWindow();
  retired_.push_back(e);
  InvalidateRect(&cell, FALSE);
  UpdateWindow();
  return 1;
}

void ATableWnd::OnLButtonDblClk(UINT keys, CPoint point) {
  ABWindow::OnLButtonDblClk(keys, point);
  if (!closeControls() || rowCount < 1 || columnCount < 1) return;
  int row, col;
  hitTest(point, row, col);
  if (row >= 1 && col == 0) {
    changeHeader(row, 0);
    return;
  }
  if (row == 0 && col >= 1) {
    changeHeader(0, col);
    return;
  }
  if (cellRect(selection.anchorRow, selection.anchorCol).PtInRect(point))
    showAuto(selection.anchorRow, selection.anchorCol, 0);
}

// ---------------------------------------------------------------- the drop-down list

BEGIN_MESSAGE_MAP(ATableCombo, CComboBox)
  ON_WM_KILLFOCUS()
  ON_WM_KEYDOWN()
  ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

void ATableCombo::OnKillFocus(CWnd* next) {
  CComboBox::OnKillFocus(next);
  // The table closes the list once this focus change is over.
  if (HWND parent = ::GetParent(m_hWnd)) ::PostMessage(parent, WM_COMMAND, MAKEWPARAM(kHideCombo, 0), 0);
}

void ATableCombo::OnKeyDown(UINT ch, UINT repeat, UINT keyFlags) {
  CComboBox::OnKeyDown(ch, repeat, keyFlags);
  if (ch == VK_TAB || ch == VK_RETURN) {
    const MSG* m = GetCurrentMessage();
    HWND parent = ::GetParent(m_hWnd);
    // The table takes the choice and moves; this list may be closed when the call returns.
    if (parent) ::SendMessage(parent, WM_KEYDOWN, ch, m ? m->lParam : (LPARAM)repeat);
  }
}

UINT ATableCombo::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

int ATableWnd::showCombo(int row, int col) {
  if (!(colDescs[col].flags & cfCombo) || !isEnableAutoComboBox(row, col)) return 0;
  if (combo) {
    hideCombo(0);
    return 1;
  }
  dropRetired();
  comboRow = row;
  comboCol = col;
  CRect cell = cellRect(row, col);
  // The extra height is the dropped list's.
  CRect r(cell.left, cell.top - 1, cell.right - 1, cell.bottom + kDropHeight);
  auto* c = new ATableCombo;
  if (!c->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, r, this, kComboId)) {
    delete c;
    return 0;
  }
  combo = c;
  c->SendMessage(WM_SETFONT, (WPARAM)tableFont(), FALSE);
  ModifyStyleEx(WS_EX_WINDOWEDGE, 0);
  c->SetItemHeight(-1, (UINT)std::max(cellHeight - 5, 1));
  c->SetCurSel(FillComboBox(c, row, col));
  c->SetFocus();
  return 1;
}

int ATableWnd::hideCombo(int) {
  if (!combo) return 1;
  if (hidingCombo_) return 0;
  ATableCombo* c = combo;
  hidingCombo_ = true;
  int ok = getFromComboBox(c, comboRow, comboCol);
  hidingCombo_ = false;
  if (combo != c) return 1;  // the owner closed it meanwhile
  if (!ok) {
    if (::GetFocus() != c->m_hWnd) c->SetFocus();
    return 0;
  }
  combo = nullptr;
  CRect cell = cellRect(comboRow, comboCol);
  if (::GetFocus() == c->m_hWnd) SetFocus();
  c->DestroyWindow();
  retired_.push_back(c);
  InvalidateRect(&cell, FALSE);
  UpdateWindow();
  return 1;
}

void ATableWnd::OnHideCombo() {
  ATableCombo* c = combo;
  if (c && !hideCombo(0) && combo == c) c->SetFocus();
}
