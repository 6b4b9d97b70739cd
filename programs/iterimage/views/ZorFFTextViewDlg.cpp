/*
 * Loads at most the last maxBytes of a file and converts its line breaks to the CR LF pairs that
 * an edit control needs.
 */
#include "views/ZorFFTextViewDlg.h"

#include <algorithm>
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
    bool cut = false;
    if (std::fseek(f, 0, SEEK_END) == 0) {
      const long size = std::ftell(f);
      cut = size > 0 && (size_t)size > maxBytes;
      std::fseek(f, cut ? size - (long)maxBytes : 0, SEEK_SET);
    }
    char buf[8192];
    size_t n;
    // The limit is checked here too, as the file may grow after its size was taken.
    while (text.size() < maxBytes && (n = std::fread(buf, 1, std::min(sizeof buf, maxBytes - text.size()), f)) > 0)
      text.append(buf, n);
    std::fclose(f);
    if (cut) {
      // The cut usually falls inside a line, so the text up to the first break is dropped.
      const size_t eol = text.find('\n');
      if (eol != std::string::npos) text.erase(0, eol + 1);
    }
  }
  std::string crlf;
  crlf.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // "a\nb\r\n" becomes "a\r\nb\r\n"; existing pairs are not doubled.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) crlf += '\r';
    crlf += text[i];
  }
  SetDlgItemText(IDC_TEXT_VIEW, crlf.c_str());
  return TRUE;
}
