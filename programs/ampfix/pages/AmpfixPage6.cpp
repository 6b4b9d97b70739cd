/*
 * Pairs a gain file with two tables of marked sources, those to calibrate from and those to
 * correct. The tables work directly on bit arrays that the page owns, so Setup fills and connects
 * these before the dialog creates the table windows. Choosing a gain file narrows the calibration
 * marks to the sources it lists, and Check asks for a mark in each table and a path.
 */
#include "pages/AmpfixPage6.h"

#include <foundation/AFile.h>
#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <gains/AGainFileHdr.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXSources.h>

#include "res/resource.h"

BEGIN_MESSAGE_MAP(AmpfixPage6, AmpfixPage)
  ON_BN_CLICKED(AmpfixPage6::IDC_GAIN_BROWSE, OnBrowse)
END_MESSAGE_MAP()

AmpfixPage6::AmpfixPage6() : AmpfixPage(IDD_PAGE6, 6) {}

int AmpfixPage6::Setup(AUVXFile* file, AUVXSources* sources) {
  m_file = file;
  m_sources = sources;
  const int n = sources ? sources->count() : 0;
  for (ABitArray* bits : {&m_calMarks, &m_calValid, &m_applyMarks}) {
    bits->GrowBy(n);
    *bits = 1;
  }
  m_calTbl.Connect(&m_calMarks, &m_calValid, sources);
  m_applyTbl.Connect(&m_applyMarks, nullptr, sources);
  return file && file->channels() < 2 ? 1 : 0;
}

BOOL AmpfixPage6::OnInitDialog() {
  AmpfixPage::OnInitDialog();
  m_calTbl.UpDateControl("", this, IDC_CAL_TABLE, WS_CHILD | WS_TABSTOP | WS_BORDER);
  m_applyTbl.UpDateControl("", this, IDC_APPLY_TABLE, WS_CHILD | WS_TABSTOP | WS_BORDER);
  SetDlgItemText(IDC_GAIN_PATH, gainPath);
  return TRUE;
}

int AmpfixPage6::SetGainFile(const CString& path) {
  gainPath = path;
  if (m_hWnd) SetDlgItemText(IDC_GAIN_PATH, gainPath);
  AFile file;
  if (!file.Open(path, 0x8000)) return 0;
  AGainFileHdr header;
  header.Load(file);
  AArray<int> listed;
  header.GetSrcs(listed);
  // Source IDs are compared, not positions: for sources with IDs 1, 2 and 3 and a file listing
  // only 2, just the second is marked and may be marked. Marks the user made earlier in this table
  // are overwritten.
  for (int i = 0; m_sources && i < m_sources->count() && i < m_calMarks.count(); ++i) {
    int in = 0;
    for (int k = 0; k < listed.count() && !in; ++k) in = listed(k) == (*m_sources)(i).ID;
    m_calMarks(i, in);
    m_calValid(i, in);
  }
  if (m_calTbl.m_hWnd) m_calTbl.Invalidate(FALSE);
  return 1;
}

void AmpfixPage6::OnBrowse() {
  CString path = getfPath(gainPath) + ".gnd";
  if (!fnFileDialog1(path, "Qel gain file (*.gnd)|*.gnd", "", true, ".gnd", 0)) return;
  SetGainFile(path);
}

int AmpfixPage6::Check() {
  return m_calTbl.nSelected() >= 1 && m_applyTbl.nSelected() >= 1 && !gainPath.IsEmpty() ? 1 : 0;
}
