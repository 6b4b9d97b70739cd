// The dialogs that edit the lists of work folders and ZID files: entries can only be deleted, one by one, all at
// once, or where they no longer exist. The dialog works on its own copy of the list.
#pragma once
#include <vector>

#include <platgui/CDialog.h>
#include <platgui/CListBox.h>

class AIListEditDlg : public CDialog {
public:
  AIListEditDlg(const char* caption, CWnd* parent);

  // Whether the entry still exists (the one test "Check exist" applies).
  virtual int EntryExists(const CString& entry) = 0;

  std::vector<CString> m_List;  // in list order, oldest first

  BOOL OnInitDialog() override;
  // Removes the entries that fail EntryExists, the last first; the number removed.
  int RemoveMissing();

protected:
  void Refill();
  void UpdateButtons();
  afx_msg void OnDelete();
  afx_msg void OnDeleteAll();
  afx_msg void OnCheckExist();
  afx_msg void OnSelChange();
  DECLARE_MESSAGE_MAP()

  CListBox m_wndList;
  CString m_strCaption;
};

class AIDirListDlg : public AIListEditDlg {
public:
  explicit AIDirListDlg(CWnd* parent) : AIListEditDlg("Edit work folders list", parent) {}
  // Anything inside the folder.
  int EntryExists(const CString& entry) override;
};

class AIUVXListDlg : public AIListEditDlg {
public:
  explicit AIUVXListDlg(CWnd* parent) : AIListEditDlg("Edit ZID-files list", parent) {}
  int EntryExists(const CString& entry) override;
};
