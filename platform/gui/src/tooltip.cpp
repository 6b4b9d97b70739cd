// Tool tips as the tool widgets' own tips.
#include "platgui/CToolTipCtrl.h"

#include <QWidget>

#include "platgui/qtbridge.h"

// Each tool pairs a window handle with its text, while the tip itself sits on the Qt widget behind
// that handle. AddTool, UpdateTipText and Activate change the list or active_ and then push the
// result through show, which sets an empty tip while active_ is false. Destruction clears the tips
// the same way.
CToolTipCtrl::~CToolTipCtrl() {
  active_ = FALSE;
  for (const Tool& t : tools_) show(t);
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD) {
  parent_ = parent ? parent->m_hWnd : nullptr;
  return parent_ && ::IsWindow(parent_) ? TRUE : FALSE;
}

void CToolTipCtrl::show(const Tool& t) const {
  // A tool's window may be gone since it was added.
  if (!::IsWindow(t.hwnd)) return;
  if (QWidget* w = plat::WindowWidget(t.hwnd)) w->setToolTip(active_ ? plat::ToQString(t.text.GetString()) : QString());
}

BOOL CToolTipCtrl::AddTool(CWnd* tool, LPCSTR text) {
  if (!parent_ || !tool || !::IsWindow(tool->m_hWnd)) return FALSE;
  // Adding a window again replaces its entry, so a window has at most one.
  DelTool(tool);
  tools_.push_back(Tool{tool->m_hWnd, CString(text)});
  show(tools_.back());
  return TRUE;
}

void CToolTipCtrl::DelTool(CWnd* tool) {
  if (!tool) return;
  for (size_t k = 0; k < tools_.size(); ++k)
    if (tools_[k].hwnd == tool->m_hWnd) {
      Tool gone = tools_[k];
      tools_.erase(tools_.begin() + (long)k);
      gone.text.Empty();
      BOOL was = active_;
      active_ = FALSE;
      show(gone);
      active_ = was;
      return;
    }
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* tool) {
  if (!tool) return;
  for (Tool& t : tools_)
    if (t.hwnd == tool->m_hWnd) {
      t.text = text;
      show(t);
    }
}

void CToolTipCtrl::GetText(CString& text, CWnd* tool) const {
  text.Empty();
  if (!tool) return;
  for (const Tool& t : tools_)
    if (t.hwnd == tool->m_hWnd) text = t.text;
}

void CToolTipCtrl::Activate(BOOL active) {
  active_ = active ? TRUE : FALSE;
  for (const Tool& t : tools_) show(t);
}
