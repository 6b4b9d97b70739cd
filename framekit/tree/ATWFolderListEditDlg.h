// "Edit folders list": the work folders of a tree work frame, to add to, delete from, and rid of folders that
// no longer exist.
#pragma once
#include <foundation/AArray.h>
#include <platgui/CDialog.h>
#include <platgui/CListBox.h>

class ATWFolderListEditDlg : public CDialog {
public:
  enum { IDD = 12006, IDC_FOLDERS = 1000, IDC_ADD = 1005, IDC_DELETE = 1006, IDC_KILL_DEAD = 1007 };

  explicit ATWFolderListEditDlg(CWnd* parent = nullptr);

  // The list being edited: filled before the dialog runs, read back after OK.
  AObjArray<CString> folders{0, 0, 256};

protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void EnableButtons();

  afx_msg void OnSelChange();
  afx_msg void OnAdd();
  afx_msg void OnDelete();
  afx_msg void OnKillDead();
  DECLARE_MESSAGE_MAP()

  CListBox list;
};
