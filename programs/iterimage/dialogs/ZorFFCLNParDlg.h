// "Set CLEAN parameters": the work items of the project as a tree, and for the selected one its CLEAN record
// edited in place in the open parameter file ("Set...", with the dirty map to draw CLEAN boxes on when it
// exists), copied to every other item ("Apply to all") or taken in or out of the run ("To process"). Every
// confirmed edit is written at once.
#pragma once
#include <platcore/CMutex.h>
#include <platgui/CDialog.h>

#include "dialogs/ZorFFCleanParFrm.h"

class ZorFFCleanPar;
class ZorFFParFile;
class ZorFFProject;

class ZorFFCLNParDlg : public CDialog {
public:
  enum { IDD = 162, IDD_NO_MAP = 173, IDC_PLACE = 1005, IDC_SET = 1029, IDC_APPLY_ALL = 1006, IDC_PROCESS = 1000 };

  ZorFFCLNParDlg(ZorFFParFile& file, const ZorFFProject& project, CWnd* parent = nullptr);

  // The tree's selection: the buttons and the check follow it (frame's call).
  void SelectItem(ATreeItem* item);
  // Selects work item index in the tree; 0 when there is none.
  int SelectIndex(int index);
  // The info text of a CLEAN record.
  static CString InfoText(const ZorFFCleanPar& par);
  // The record of a work item read from and written to the open file; 0 on failure.
  int ReadRecord(int index, ZorFFCleanPar& par);
  int WriteRecord(int index, ZorFFCleanPar& par);

  ZorFFCleanParFrm frame;
  ZorFFClnTreeItem* selected = nullptr;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnSet();
  afx_msg void OnApplyToAll();
  afx_msg void OnProcess();
  DECLARE_MESSAGE_MAP()

private:
  void ShowInfo();

  ZorFFParFile& file_;
  const ZorFFProject& project_;
  CMutex mapMutex_;
};
