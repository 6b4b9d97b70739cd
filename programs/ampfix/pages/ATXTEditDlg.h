// The editor of a calibration text (template 133): the whole file in a fixed-pitch, multi-line edit; "Save"
// writes a changed text back through a scratch file beside it, "Cancel" leaves the file as it was.
#pragma once
#include <platcore/CString.h>
#include <platgui/CDialog.h>
#include <platgui/CEdit.h>

class ATXTEditDlg : public CDialog {
public:
  enum { IDC_TEXT = 1001 };
  explicit ATXTEditDlg(const CString& path, CWnd* parent = nullptr);

  CString m_path;
  CEdit m_edit;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
