/*
 * Chooses a gain file, one of its sources as the reference, the sources to correct, and whether
 * amplitude, phase or both are used. SetGainFile works with or without a window: it records the
 * path and the listed sources, and OnInitDialog shows them later if the window did not exist yet.
 * Check tests the file again and reads the controls into the members.
 */
#include "pages/AmpfixPage7.h"

#include <colour/HLS.h>
#include <foundation/AFile.h>
#include <foundation/FileDialog.h>
#include <gains/AGainFileHdr.h>
#include <interaction/dialogs/SolpeekDlg.h>
#include <platcore/uihooks.h>
#include <platgui/gdi.h>

#include "res/resource.h"

BEGIN_MESSAGE_MAP(AmpfixPage7, AmpfixPage)
  ON_BN_CLICKED(AmpfixPage7::IDC_GAIN_BROWSE, OnBrowse)
  ON_BN_CLICKED(AmpfixPage7::IDC_GAIN_VIEW, OnView)
END_MESSAGE_MAP()

AmpfixPage7::AmpfixPage7() : AmpfixPage(IDD_PAGE7, 7) {}

int AmpfixPage7::Setup(AUVXFile* file, AUVXSources* sources) {
  m_sources = sources;
  m_applyTo.SetParameters(file, sources);
  return 1;
}

BOOL AmpfixPage7::OnInitDialog() {
  AmpfixPage::OnInitDialog();
  m_fileLabel.SubclassDlgItem(IDC_FILE_LABEL, this);
  m_fileLabel.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
  m_fileLabel.SetWindowText(" " + gainPath);
  m_refCombo.SubclassDlgItem(IDC_REF_SOURCE, this);
  m_applyTo.UpDateControl("", this, IDC_APPLY_TO, WS_CHILD | WS_TABSTOP | WS_BORDER);
  // A gain file chosen before the window was made: its sources offered.
  if (!gainPath.IsEmpty()) {
    // Stays at 0, the first entry, when refSource is not among the file's sources.
    int at = 0;
    for (int k = 0; k < gainSources.count(); ++k)
      if (gainSources(k) == refSource) at = k;
    ShowGainSources(at);
  }
  CheckDlgButton(IDC_USE_AMPL, useAmpl ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_USE_PHASE, usePhase ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

int AmpfixPage7::SetGainFile(const CString& path) {
  AFile file;
  if (!file.Open(path, 0x8000)) {
    AfxMessageBox("Error open file.", MB_OK);
    return 0;
  }
  AGainFileHdr header;
  header.Load(file);
  // Reached only once the file has opened, so a failure keeps the earlier path and source list.
  header.GetSrcs(gainSources);
  gainPath = path;
  if (m_hWnd) {
    ShowGainSources(0);
    m_fileLabel.SetWindowText(" " + gainPath);
  }
  return 1;
}

void AmpfixPage7::ShowGainSources(int select) {
  m_refCombo.EnableWindow(TRUE);
  GetDlgItem(IDC_GAIN_VIEW)->EnableWindow(TRUE);
  // Emptied before refilling, so that positions in the box match those in gainSources, which Check
  // uses to find the source.
  m_refCombo.ResetContent();
  for (int k = 0; k < gainSources.count(); ++k) {
    CString number;
    number.Format("%d", gainSources(k));
    m_refCombo.AddString(number);
  }
  m_refCombo.SetCurSel(select);
}

void AmpfixPage7::OnBrowse() {
  CString path = gainPath;
  if (!fnFileDialog1(path, "Qel gain files (*.GND)|*.gnd", "Open File", true, "gnd", 4100)) return;
  SetGainFile(path);
}

void AmpfixPage7::OnView() {
  SolpeekDlg view(nullptr);
  if (view.SetParameters(gainPath)) view.DoModal();
}

int AmpfixPage7::Check() {
  if (m_applyTo.nSelected() < 1) {
    AfxMessageBox("Can`t find selected source.", MB_OK);
    return 0;
  }
  {
    // Opened only to show that the file can be read now; the inner block ends the AFile's life
    // right after the test.
    AFile file;
    if (!file.Open(gainPath, 0x8000)) {
      AfxMessageBox("Can`t open gain file.", MB_OK);
      return 0;
    }
  }
  // With a window the controls decide. Without one the members set beforehand are used, and a
  // negative refSource means that no source was chosen.
  if (m_hWnd) {
    const int k = m_refCombo.GetCurSel();
    // An empty source list leaves no selection (-1), which is refused here without a message.
    if (k < 0 || k >= gainSources.count()) return 0;
    refSource = gainSources(k);
    useAmpl = IsDlgButtonChecked(IDC_USE_AMPL) == BST_CHECKED;
    usePhase = IsDlgButtonChecked(IDC_USE_PHASE) == BST_CHECKED;
  } else if (refSource < 0) {
    return 0;
  }
  if (!useAmpl && !usePhase) {
    AfxMessageBox("Select calibration type (Amplitude or/and Phase).", MB_OK);
    return 0;
  }
  return 1;
}
