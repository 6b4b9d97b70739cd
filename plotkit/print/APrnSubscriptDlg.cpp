/*
 * Moves the caption between field and text, limited to kMaxChars characters.
 */
#include "print/APrnSubscriptDlg.h"

void APrnSubscriptDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_TEXT, text);
  DDV_MaxChars(pDX, text, kMaxChars);
}
