// A text file shown in a read-only edit, with the file's title as the caption; a file that cannot be opened
// leaves the edit empty.
#pragma once
#include <platgui/CDialog.h>

class ZorFFTextViewDlg : public CDialog {
public:
  ZorFFTextViewDlg(const CString& title, const CString& path, CWnd* parent = nullptr);

  // A longer file shows only its end, from the first line that starts within that many last bytes.
  size_t maxBytes = (size_t)16 << 20;

protected:
  BOOL OnInitDialog() override;

private:
  CString title_, path_;
};
