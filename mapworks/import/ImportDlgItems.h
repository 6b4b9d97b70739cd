// Helpers of the import's dialogs: enabling a control, and the lightened background of the value statics.
#pragma once
#include <initializer_list>
#include <vector>

#include <platcore/CWnd.h>
#include <platgui/CBrush.h>

class CDC;

// Enables or disables a control of the dialog when it has one.
inline void EnableItem(CWnd* dlg, int id, BOOL on) {
  if (CWnd* w = dlg->GetDlgItem(id)) w->EnableWindow(on);
}

// The button face lightened by a percentage behind the statics that show values.
class AValueBackground {
public:
  AValueBackground(int percent, std::initializer_list<int> ids) : percent(percent), ids(ids) {}
  // Made when the dialog opens.
  void Create();
  // The brush for one of the statics (its text background set too), else null.
  HBRUSH For(CDC* dc, CWnd* wnd, UINT ctlColor);

private:
  int percent;
  std::vector<int> ids;
  CBrush brush;
};
