// The spectrum graph's dialog: the kit's resizable multi-panel dialog (10016, "Print...", "Cancel") around a
// pane whose context menu copies the picture (menu 10006).
#pragma once
#include <interaction/dialogs/AMultiAxisDlgWnd.h>
#include <interaction/dialogs/AResizeMultiAxisDlg.h>

class AMADWnd : public AMultiAxisDlgWnd {
public:
  int GetMenuID() override;
};

class AGraphDlg : public AResizeMultiAxisDlg {
public:
  // Takes the axis; it is deleted with the dialog.
  explicit AGraphDlg(A2DAxisMulti* axis, CWnd* parent = nullptr);
  ~AGraphDlg() override;

  AMADWnd graph;

protected:
  void PreInitWindow() override;
};
