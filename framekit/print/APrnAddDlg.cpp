/*
 * Lists the frames' titles and, on OK, turns the selected line numbers back into frames, appending
 * a place for each frame that has none yet. The count of appended places is left in added.
 */
#include "print/APrnAddDlg.h"

#include <vector>

#include <platgui/commctrl.h>

#include "frames/AChildWndList.h"
#include "frames/AMDIChildFrame.h"

BOOL APrnAddDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!frames) return TRUE;
  // A null frame still gets an empty line, so line numbers stay equal to frame indexes, which OnOK
  // relies on.
  for (int i = 0; i < frames->count(); ++i) {
    CString title;
    if ((*frames)(i)) (*frames)(i)->GetWindowText(title);
    SendDlgItemMessage(IDC_FRAMES, LB_ADDSTRING, 0, (LPARAM)title.GetString());
  }
  return TRUE;
}

void APrnAddDlg::OnOK() {
  int n = (int)SendDlgItemMessage(IDC_FRAMES, LB_GETSELCOUNT);
  if (n <= 0 || !frames || !places) return;  // nothing chosen: the dialog stays
  std::vector<int> chosen((size_t)n);
  n = (int)SendDlgItemMessage(IDC_FRAMES, LB_GETSELITEMS, (WPARAM)n, (LPARAM)chosen.data());
  for (int k = 0; k < n; ++k) {
    int i = chosen[(size_t)k];
    if (i < 0 || i >= frames->count()) continue;
    AMDIChildFrame* frame = (*frames)(i);
    bool listed = false;
    for (int p = 0; p < places->count() && !listed; ++p) listed = (*places)(p).frame == frame;
    if (listed) continue;
    APrnSelWndItem item;
    item.frame = frame;
    item.subscript = "Figure %d";
    if (places->Add(item) >= 0) ++added;
  }
  EndDialog(IDOK);
}
