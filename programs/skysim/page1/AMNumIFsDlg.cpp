/*
 * Exchanges the number with its edit field and limits it to 1 through AMFreqSetup::kMaxCount.
 */
#include "page1/AMNumIFsDlg.h"

#include "model/AMFreqSetup.h"

void AMNumIFsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, 1000, value);
  DDV_MinMaxInt(pDX, value, 1, AMFreqSetup::kMaxCount);
}
