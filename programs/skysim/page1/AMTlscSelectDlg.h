// "Select telescopes": the telescope catalogue to mark entries in, with search, add, edit and delete; every
// change of the catalogue is written to its file at once.
#pragma once
#include <platgui/CDialog.h>

#include "page1/AMTlscSelTbl.h"

class AMTlscSelectDlg : public CDialog {
public:
  enum { IDD = 147 };
  AMTlscSelectDlg(AMTlscInfoArray* list, const CString& path, CWnd* parent = nullptr)
      : CDialog(IDD, parent), catalogue(list), filePath(path) {}

  AMTlscInfoArray* catalogue;
  CString filePath;
  AMTlscSelTbl table;

  // The entry added (or overwritten) from the edit dialog's result; returns its index, -1 when nothing changed.
  int AddEntry(const AMTlscInfoItem& entry);
  void EditEntry(int index, const AMTlscInfoItem& entry);
  void DeleteEntry(int index);

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void WriteCatalogue();
  void Rebuild(int select);
  afx_msg void OnSearch();
  afx_msg void OnAdd();
  afx_msg void OnEdit();
  afx_msg void OnDelete();
  DECLARE_MESSAGE_MAP()
};
