/*
 * Runs a path edit box whose browse button is a child of the box itself, created once the window
 * is attached. Text comes from typing, from the file dialog or from another box's OnBrowse, and
 * OnTextChange and OnSetText then refresh the tip. Settings such as m_defExt and m_companion are
 * read when a handler runs, so they may be filled in after subclassing.
 */
#include "CEditFile.h"

#include <platgui/CDC.h>
#include <platgui/CFileDialog.h>
#include <platgui/CPaintDC.h>

#include "SkyimportConvert.h"

IMPLEMENT_DYNCREATE(CEditFile, CEdit)

BEGIN_MESSAGE_MAP(CEditFile, CEdit)
  ON_BN_CLICKED(IDC_EDITFILE_BROWSE, OnBrowse)
  ON_WM_KILLFOCUS()
  ON_WM_ENABLE()
  ON_CONTROL_REFLECT_EX(EN_CHANGE, OnTextChange)
  ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

void CEditFile::PreSubclassWindow() {
  CEdit::PreSubclassWindow();
  RECT c;
  GetClientRect(&c);
  RECT b{c.right - 16, 0, c.right, c.bottom};
  browse_.Create("...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, b, this, IDC_EDITFILE_BROWSE);
  SetMargins(0, 16);
  tip_.Create(this);
  tip_.AddTool(&browse_, "Browse");
  tip_.Activate(TRUE);
  updateTip();
}

// The old tip goes first, so empty or fitting text leaves none. With a client width of 200, the
// button's 16 pixels leave 184: a text 185 wide gets the tip.
void CEditFile::updateTip() {
  tip_.DelTool(this);
  CString text;
  GetWindowText(text);
  if (text.IsEmpty()) return;
  RECT c;
  GetClientRect(&c);
  CClientDC dc(this);
  CFont* font = GetFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  CSize size = dc.GetTextExtent(text);
  if (old) dc.SelectObject(old);
  if (size.cx > c.right - c.left - 16 || size.cy > c.bottom - c.top) tip_.AddTool(this, text);
}

BOOL CEditFile::OnTextChange() {
  updateTip();
  return FALSE;  // the dialog hears of the change too
}

LRESULT CEditFile::OnSetText(WPARAM, LPARAM) {
  // The default handling must store the text before updateTip reads it back.
  LRESULT r = Default();
  updateTip();
  return r;
}

void CEditFile::OnBrowse() {
  CString text;
  GetWindowText(text);
  CFileDialog dlg(m_bOpen ? TRUE : FALSE, m_defExt, text, m_flags, m_filter, GetParent());
  if (!m_title.IsEmpty()) dlg.m_ofn.lpstrTitle = m_title;
  if (dlg.DoModal() != IDOK) return;
  CString path = dlg.GetPathName();
  SetWindowText(path);
  SetSel(0, -1);
  if (m_companion) {
    std::string other = skyimport::WithExtension(path.GetString(), m_companion->m_defExt.GetString());
    m_companion->SetWindowText(other.c_str());
    m_companion->SetSel(0, -1);
  }
}

void CEditFile::OnKillFocus(CWnd* newWnd) {
  CEdit::OnKillFocus(newWnd);
  CString text;
  GetWindowText(text);
  // Empty text stays empty, and any '.' in the file name, even a final one, prevents the addition.
  if (text.IsEmpty() || skyimport::HasExtension(text.GetString())) return;
  text += CString(".") + m_defExt;
  SetWindowText(text);
  SetSel(0, -1);
}

void CEditFile::OnEnable(BOOL enable) {
  CEdit::OnEnable(enable);
  // The box can be enabled or disabled before its button exists.
  if (browse_.m_hWnd) browse_.EnableWindow(enable);
}
