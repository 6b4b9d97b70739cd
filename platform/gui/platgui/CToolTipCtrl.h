// Tool tips: a text the window system shows while the mouse rests on a tool window. The control keeps its
// tools' texts and hands them to the windows; it makes no window of its own.
#pragma once
#include <vector>

#include "platcore/CString.h"
#include "platcore/CWnd.h"

class CToolTipCtrl {
public:
  CToolTipCtrl() = default;
  ~CToolTipCtrl();
  CToolTipCtrl(const CToolTipCtrl&) = delete;
  CToolTipCtrl& operator=(const CToolTipCtrl&) = delete;

  // The window the tips belong to; FALSE when it is no window.
  BOOL Create(CWnd* parent, DWORD style = 0);
  BOOL AddTool(CWnd* tool, LPCSTR text);
  void DelTool(CWnd* tool);
  void UpdateTipText(LPCSTR text, CWnd* tool);
  void GetText(CString& text, CWnd* tool) const;
  int GetToolCount() const { return (int)tools_.size(); }
  // An inactive control shows no tips.
  void Activate(BOOL active);
  BOOL IsActive() const { return active_; }
  // The window system follows the mouse itself: nothing to relay.
  void RelayEvent(MSG*) {}

private:
  struct Tool {
    HWND hwnd;
    CString text;
  };
  void show(const Tool& t) const;
  HWND parent_ = nullptr;
  BOOL active_ = FALSE;
  std::vector<Tool> tools_;
};
