#include "views/ZorFFTextViewDlg.h"

#include <cstdio>
#include <string>

#include "res/resource.h"

ZorFFTextViewDlg::ZorFFTextViewDlg(const CString& title, const CString& path, CWnd* parent)
    : CDialog(IDD_TEXTVIEW, parent), title_(title), path_(path) {}

BOOL ZorFFTextViewDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(title_);
  std::string text;
  if (FILE* f = std::fopen(path_, "rb")) {
    char buf[8192];
    size_t n;
    // A log can grow long: the view shows its first 4 MB.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < (4u << 20)) text.append(buf, n);
    std::fclose(f);
  }
  std::string crlf;
  crlf.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) crlf += '\r';
    crlf += text[i];
  }
  SetDlgItemText(IDC_TEXT, crlf.c_str());
  return TRUE;
}
