/*
 * Exchanges the channel number and checks it: 64 channels allow 0 to 63.
 */
#include "results/CorrscopeChNumDlg.h"

void CorrscopeChNumDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CHANNEL, channel);
  DDV_MinMaxInt(pDX, channel, 0, channels > 0 ? channels - 1 : 0);
}
