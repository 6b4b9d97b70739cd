/*
 * Applies a stored set of gains to a data file. Working loads the gain file, derives from the
 * data's own products the combinations a gain set should have, and refuses the file when they
 * differ. Only then does it run the copy, which shares the gains, the frequency table and the stop
 * flag with this dialog.
 */
#include "tasks/AmpfixExtGainRunDlg.h"

#include <colour/HLS.h>
#include <foundation/AFile.h>
#include <gains/AGainArray.h>
#include <gains/AGainFileHdr.h>
#include <platcore/uihooks.h>
#include <platgui/gdi.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXHeader.h>

#include "res/resource.h"
#include "solver/AIntervalGains.h"
#include "tasks/AmpfixExtGainWork2ZID.h"
#include "tasks/TaskFiles.h"

AmpfixExtGainRunDlg::AmpfixExtGainRunDlg(CWnd* parent) : AThreadDialog(IDD_EXTGAIN_RUN, parent) {
  m_status.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
  m_progress.bkColour = HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 30, 0);
  m_progress.inset = 1;
}

void AmpfixExtGainRunDlg::DoDataExchange(CDataExchange* pDX) {
  AThreadDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RUN_STATUS, m_status);
  DDX_Control(pDX, IDC_RUN_PROGRESS, m_progress);
}

BOOL AmpfixExtGainRunDlg::OnInitDialog() {
  AThreadDialog::OnInitDialog();
  CString caption;
  // Captions are numbered from kind 1, so kind 7 is at offset 6.
  if (plat::LoadResourceString(IDS_KIND_FIRST + 6, caption)) SetWindowText(caption);
  m_progress.SetBorderAround(0);
  m_progress.SetWindowText("%d%%");
  m_progress.SetRange(0, 100);
  return TRUE;
}

int AmpfixExtGainRunDlg::Working() {
  if (!m_gainFile || !m_in || !m_out || !m_sources || !m_marks) return 0;
  // The header must be loaded before the gains, as both are read in turn from the same file
  // position.
  m_gainFile->Seek(0);
  AGainFileHdr header;
  AGainArray gains(0, 0);
  if (!header.Load(*m_gainFile) || !gains.Load(*m_gainFile)) {
    AfxMessageBox("Error load gain file", MB_OK);
    return 0;
  }
  AUVXHeader data(*m_in);
  AUVXFqTbl fq(*m_in);
  AUVXStokes dataStokes = data.stokes;
  AArray<AStokesMix> mixes;
  AUVXStokes gainStokes;
  const int n = GainCombinations(dataStokes, mixes, gainStokes);
  // Combinations must agree in code and in order, since they are compared slot by slot. The first
  // box shows 1 for a differing code (else 0), then the data's and the gain file's counts.
  int differs = 0;
  for (int k = 0; k < n && k < header.stokes.count() && k < 8; ++k)
    if (gainStokes.codes[k] != header.stokes.codes[k]) differs = 1;
  if (differs || n != header.stokes.count()) {
    CString text;
    text.Format("%d %d %d", differs, n, (int)header.stokes.count());
    AfxMessageBox(text, MB_OK);
    AfxMessageBox("Number of polarization: lack of coincidence.", MB_OK);
    return 0;
  }
  CString writing;
  if (plat::LoadResourceString(IDS_CALIBRATE_AND_WRITE, writing) && m_status.m_hWnd) m_status.SetWindowText(writing);
  AmpfixExtGainWork2ZID copy(m_in, m_out, &m_progress, &stopFlag);
  copy.useAmpl = useAmpl, copy.usePhase = usePhase;
  copy.m_gains = &gains, copy.m_fq = &fq, copy.refSource = refSource;
  // Dates are in days and record times in seconds: data dated 2 days after the gain file gives a
  // shift of 172800.
  copy.timeShift = (data.info.obsDate - header.date) * 86400.0;
  copy.m_sources = m_sources, copy.m_marks = m_marks;
  copy.dataStokes = dataStokes, copy.gainStokes = gainStokes;
  const int ok = KeepWriteReason(copy.Run(), *m_out, m_writeErrno);
  gains.ReportLinearErrors();
  return ok;
}
