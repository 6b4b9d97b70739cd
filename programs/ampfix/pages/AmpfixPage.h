// What every task page shares: its kind, the "Add task" button (1001) and the two checks the list needs. A page
// is a child dialog inside the pages window; it reaches the main dialog as the parent of that window.
#pragma once
#include <platgui/CDialog.h>

class AUVXFile;
class AUVXSources;
class CAmpfixDlg;

class AmpfixPage : public CDialog {
public:
  AmpfixPage(UINT templateId, int kind) : CDialog(templateId), m_kind(kind) {}

  int Kind() const { return m_kind; }
  // Called once before the window exists, with the dialog's input (open for reading) and its sources, both
  // valid while the dialog lives: sets the page's defaults; non-zero when the kind can work on this input.
  virtual int Setup(AUVXFile* file, AUVXSources* sources) = 0;
  // The page's check as "Add task" makes it (it may explain a refusal) and as a run makes it (quietly where
  // the kind can be quiet); both read the controls into the page's parameters, non-zero when they are valid.
  virtual int CheckToAdd() = 0;
  virtual int CheckToRun() = 0;

  // The main dialog: the parent of the pages window; null while the page is not placed.
  CAmpfixDlg* MainDialog() const;

protected:
  afx_msg void OnAddTask();
  void OnOK() override {}
  // Escape closes the program, as it does in the main dialog.
  void OnCancel() override;
  DECLARE_MESSAGE_MAP()

  int m_kind;
};
