#include "interaction/dialogs/AThreadPrcDlg.h"

#include <platgui/gdi.h>

#include "colour/HLS.h"

namespace {

// The look of the kit's own bar: no border, inset 1, the button face lightened by half, a percent label.
template <class Bar>
void StyleBar(Bar& bar) {
  if constexpr (requires { bar.DeleteBorderAround(0); }) {
    bar.DeleteBorderAround(FALSE);
    bar.inset = 1;
    bar.bkColour = HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0);
  }
  bar.SetWindowText("%d%%");
}

}  // namespace

IMPLEMENT_DYNAMIC(AThreadPrcDlg, AThreadDialog)

AThreadPrcDlg::AThreadPrcDlg(CWnd* parent) : AThreadDialog((UINT)IDD, parent) {}

void AThreadPrcDlg::DoDataExchange(CDataExchange* pDX) {
  AThreadDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PROGRESS, progress);
  DDX_Control(pDX, IDC_TEXT, text);
}

BOOL AThreadPrcDlg::OnInitDialog() {
  AThreadDialog::OnInitDialog();
  if (!title.IsEmpty()) SetWindowText(title);
  StyleBar(progress);
  return TRUE;
}

void AThreadPrcDlg::SetPos(int percent) {
  if (percent == lastPos) return;
  lastPos = percent;
  if (progress.m_hWnd) progress.SendMessage(PBM_SETPOS, (WPARAM)percent, 0);
}

void AThreadPrcDlg::SetText(const CString& s) {
  if (text.m_hWnd) text.SetWindowText(s);
}
