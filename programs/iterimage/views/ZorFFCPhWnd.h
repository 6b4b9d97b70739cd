// The printable page window of the closure-phase and gain-table views: one page of its multi-panel axis at a
// time, turned by the scroll bar and the dialog's page chooser, every page printed with the figure caption.
#pragma once
#include <interaction/dialogs/AMultiAxisDlgWnd.h>

class ZorFFCPhWnd : public AMultiAxisDlgWnd {
public:
  enum { kMenu = 158 };
  int GetMenuID() override { return kMenu; }
};
