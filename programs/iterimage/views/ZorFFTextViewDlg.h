// A text file shown in a read-only edit, with the file's title as the caption.
#pragma once
#include <platgui/CDialog.h>

class ZorFFTextViewDlg : public CDialog {
public:
  ZorFFTextViewDlg(const CString& title, const CString& path, CWnd* parent = nullptr);

protected:
  BOOL OnInitDialog() override;

private:
  CString title_, path_;
};
