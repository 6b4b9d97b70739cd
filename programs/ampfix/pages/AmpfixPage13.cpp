/*
 * Gathers the choices of the amplitude calibration task from its dialog controls. Setup notes
 * which tables the input has, and OnInitDialog relies on those flags to preset and enable the
 * boxes. The two Apply functions grey out the fields that depend on a box. Check copies the
 * controls into the members, and the Add button passes the task to the main dialog only after
 * Check succeeds.
 */
#include "pages/AmpfixPage13.h"

#include <cstdlib>
#include <memory>

#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <platcore/uihooks.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXTable.h>

#include "CAmpfixDlg.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(AmpfixPage13, AmpfixPage)
  ON_BN_CLICKED(AmpfixPage13::IDC_DIGITAL, OnDigital)
  ON_BN_CLICKED(AmpfixPage13::IDC_FLUX, OnFlux)
  ON_BN_CLICKED(AmpfixPage13::IDC_BROWSE_ANTAB, OnBrowseAntab)
  ON_BN_CLICKED(IDC_ADD_TASK, OnAddTask13)
END_MESSAGE_MAP()

AmpfixPage13::AmpfixPage13() : AmpfixPage(IDD_PAGE13, 13) {}

int AmpfixPage13::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  m_hasAI = m_useScanList = false;
  if (file) {
    // The table is wanted only for this test, so the temporary unique_ptr frees it at once.
    m_hasAI = std::unique_ptr<AUVXTable>(file->GetTable("AI")) != nullptr;
    m_useScanList = std::unique_ptr<AUVXTable>(file->GetTable("SL")) != nullptr;
  }
  return 1;
}

BOOL AmpfixPage13::OnInitDialog() {
  AmpfixPage::OnInitDialog();
  // Without the table the box is both unticked and disabled, so the user cannot choose this
  // correction.
  CheckDlgButton(IDC_VANFLAKE, m_hasAI ? BST_CHECKED : BST_UNCHECKED);
  GetDlgItem(IDC_VANFLAKE)->EnableWindow(m_hasAI);
  if (m_useScanList) CheckDlgButton(IDC_SCAN_BREAK, BST_CHECKED);
  SetDlgItemText(IDC_INTERVAL, "300");
  CheckDlgButton(IDC_DIGITAL, BST_CHECKED);
  CheckDlgButton(IDC_FLUX, BST_CHECKED);
  ApplyDigitalRule();
  ApplyFluxRule();
  return TRUE;
}

// The scan-break box needs the digital box and the scan list together. Without the list its tick
// is cleared as well, since Check reads the tick even from a disabled box.
void AmpfixPage13::ApplyDigitalRule() {
  const bool on = IsDlgButtonChecked(IDC_DIGITAL) != 0;
  GetDlgItem(IDC_INTERVAL_LABEL)->EnableWindow(on);
  GetDlgItem(IDC_INTERVAL)->EnableWindow(on);
  if (!m_useScanList) CheckDlgButton(IDC_SCAN_BREAK, BST_UNCHECKED);
  GetDlgItem(IDC_SCAN_BREAK)->EnableWindow(on && m_useScanList);
}

void AmpfixPage13::ApplyFluxRule() {
  const bool on = IsDlgButtonChecked(IDC_FLUX) != 0;
  for (int id : {IDC_FILE_LABEL, IDC_ANTAB_PATH, IDC_BROWSE_ANTAB}) GetDlgItem(id)->EnableWindow(on);
}

void AmpfixPage13::OnDigital() { ApplyDigitalRule(); }
void AmpfixPage13::OnFlux() { ApplyFluxRule(); }

void AmpfixPage13::OnBrowseAntab() {
  CString path;
  GetDlgItemText(IDC_ANTAB_PATH, path);
  path = getfPath(path) + "*.antab";
  if (!fnFileDialog1(path, "antab file (*.antab)|*.antab", "Open Calibration antab file", true, "antab", 4100))
    return;
  SetDlgItemText(IDC_ANTAB_PATH, path);
}

int AmpfixPage13::Check(int showMessages) {
  // Without a window there are no controls to read, so the members stand as they are and only the
  // presence of at least one correction is tested.
  if (!m_hWnd) return m_digital || m_vanFlake || m_antab ? 1 : 0;
  auto refuse = [&](const char* text) {
    if (showMessages) AfxMessageBox(text, MB_OK);
    return 0;
  };
  m_digital = IsDlgButtonChecked(IDC_DIGITAL) != 0;
  m_vanFlake = IsDlgButtonChecked(IDC_VANFLAKE) != 0;
  m_antab = IsDlgButtonChecked(IDC_FLUX) != 0;
  m_scanBreak = IsDlgButtonChecked(IDC_SCAN_BREAK) != 0;
  // Cleared first, so that the interval of an earlier check does not remain once the digital box
  // is off.
  m_interval = 0;
  if (!m_digital && !m_vanFlake && !m_antab) return refuse("Can`t find selection operation");
  CString text;
  if (m_digital) {
    GetDlgItemText(IDC_INTERVAL, text);
    if (text.IsEmpty()) return refuse("Enter solution interval");
    m_interval = std::atof(text);
  }
  if (m_antab) {
    GetDlgItemText(IDC_ANTAB_PATH, text);
    if (text.IsEmpty()) return refuse("Enter calibration antab file.");
    m_antabPath = text;
  }
  return 1;
}

void AmpfixPage13::OnAddTask13() {
  CAmpfixDlg* dlg = MainDialog();
  if (dlg && Check(1)) dlg->AddTask(13);
}
