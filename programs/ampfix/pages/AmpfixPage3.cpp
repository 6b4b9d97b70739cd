/*
 * Takes a calibrator and its flux density from the dialog. Setup asks for more than one source,
 * OnInitDialog lists them in their own order, and Check turns the selected position into a source
 * ID before it reads the flux.
 */
#include "pages/AmpfixPage3.h"

#include <zid/AUVXSources.h>

#include "CAmpfixDlg.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(AmpfixPage3, AmpfixPage)
  ON_BN_CLICKED(IDC_ADD_TASK, OnAddTask3)
END_MESSAGE_MAP()

AmpfixPage3::AmpfixPage3() : AmpfixPage(IDD_PAGE3, 3) {}

int AmpfixPage3::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  return sources && sources->count() > 1 ? 1 : 0;
}

BOOL AmpfixPage3::OnInitDialog() {
  AmpfixPage::OnInitDialog();
  if (m_sources)
    for (int k = 0; k < m_sources->count(); ++k)
      SendDlgItemMessage(IDC_SOURCE, CB_ADDSTRING, 0, (LPARAM)(*m_sources)(k).Name().GetString());
  SendDlgItemMessage(IDC_SOURCE, CB_SETCURSEL, 0, 0);
  return TRUE;
}

void AmpfixPage3::DoDataExchange(CDataExchange* pDX) {
  AmpfixPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_FLUX, flux);
  // A flux outside this range makes UpdateData(TRUE) return FALSE, which Check reports as 0, so
  // the task is not added.
  DDV_MinMaxDouble(pDX, flux, 1e-20, 1e20);
}

int AmpfixPage3::Check() {
  if (!m_hWnd) return 1;
  const int s = (int)SendDlgItemMessage(IDC_SOURCE, CB_GETCURSEL, 0, 0);
  if (m_sources && s >= 0 && s < m_sources->count()) srcId = (*m_sources)(s).ID;
  return UpdateData(TRUE) ? 1 : 0;
}

void AmpfixPage3::OnAddTask3() {
  CAmpfixDlg* dlg = MainDialog();
  if (dlg && Check()) dlg->AddTask(3);
}
