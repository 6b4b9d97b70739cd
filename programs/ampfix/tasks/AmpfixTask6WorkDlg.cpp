/*
 * Fits an atmosphere model to the phase solutions of a gain file and corrects the marked sources
 * with it. Working calls Fit, which loads antennas and gains, fits them on the calibrators and
 * settles which source's items serve each record; only then does AmpfixTask6Work2ZID copy the
 * input to the output. The gains object keeps pointers to antennas, sources and marks, so these
 * must outlive the copy.
 */
#include "tasks/AmpfixTask6WorkDlg.h"

#include <memory>

#include <colour/HLS.h>
#include <foundation/AFile.h>
#include <foundation/TimeFunc.h>
#include <gains/AGainFileHdr.h>
#include <platcore/uihooks.h>
#include <platgui/gdi.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTable.h>

#include "res/resource.h"
#include "tasks/AmpfixPage6GainArray.h"
#include "tasks/AmpfixTask6Work2ZID.h"
#include "tasks/TaskFiles.h"

AmpfixTask6WorkDlg::AmpfixTask6WorkDlg(CWnd* parent) : AThreadDialog(IDD_GAIN_PROGRESS, parent) {
  m_status.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
  m_progress.bkColour = HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 30, 0);
  m_progress.inset = 1;
}

void AmpfixTask6WorkDlg::DoDataExchange(CDataExchange* pDX) {
  AThreadDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RUN_STATUS, m_status);
  DDX_Control(pDX, IDC_RUN_PROGRESS, m_progress);
}

BOOL AmpfixTask6WorkDlg::OnInitDialog() {
  AThreadDialog::OnInitDialog();
  CString caption;
  if (plat::LoadResourceString(IDS_KIND_FIRST + 5, caption)) SetWindowText(caption);
  m_progress.SetBorderAround(0);
  m_progress.SetRange(0, 100);
  return TRUE;
}

void AmpfixTask6WorkDlg::Status(const CString& text) {
  if (m_status.m_hWnd) m_status.SetWindowText(text);
}

// The antenna table, the gain items and m_sources must all be in place before FitSystems runs. On
// success gains points at the caller's marks, not at a copy.
int AmpfixTask6WorkDlg::Fit(AmpfixPage6GainArray& gains, ABitArray& marks, int& refSource) {
  AUVXHeader header(*m_in);
  gains.obsDate = header.info.obsDate;
  std::unique_ptr<AUVXTable> an(m_in->GetTable("AN"));
  if (!an || !gains.m_antennas) return 0;
  gains.m_antennas->Init(*an);
  AFile file;
  if (!file.Open(gainPath, 0x8000)) return 0;
  AGainFileHdr gh;
  // The header is loaded before the items from the same open file, as they are read in sequence.
  if (!gh.Load(file)) return 0;
  if (!gains.Load(file)) return 0;
  gains.m_sources = m_sources;
  int noRef = 0, noAnt = 0;
  const int solved = gains.FitSystems(gh, *m_calMarks, noRef, noAnt);
  // Once per run each; the counts go to the status line.
  if (noRef) AfxMessageBox("itr < 0", MB_OK);
  if (noAnt) AfxMessageBox("it < 0", MB_OK);
  if (noRef || noAnt) {
    CString text;
    text.Format("Items without their reference antenna: %d, without their antenna: %d", noRef, noAnt);
    Status(text);
  }
  if (!solved) {
    AfxMessageBox("Atmosphere model cannot be solved", MB_OK);
    return 0;
  }
  int calibrators = 0, last = -1;
  for (int s = 0; s < m_sources->count() && s < m_calMarks->count(); ++s)
    if ((*m_calMarks)(s)) ++calibrators, last = (*m_sources)(s).ID;
  // Worked on as a copy, so clearing marks below leaves the user's selection in m_applyMarks as it
  // was.
  marks = *m_applyMarks;
  // With a single calibrator, say source 4, refSource becomes 4 and its items serve all marked
  // sources. With two or more, each record uses items of its own source, so a source the gain file
  // does not list loses its mark; its records then pass unchanged instead of being dropped.
  if (calibrators < 2) {
    refSource = calibrators ? last : -1;
  } else {
    refSource = -1;
    AArray<int> listed;
    gh.GetSrcs(listed);
    for (int s = 0; s < m_sources->count() && s < marks.count(); ++s) {
      int in = 0;
      for (int k = 0; k < listed.count() && !in; ++k) in = listed(k) == (*m_sources)(s).ID;
      if (!in) marks(s, 0);
    }
  }
  gains.m_marks = &marks;
  return 1;
}

int AmpfixTask6WorkDlg::Working() {
  if (!m_in || !m_out || !m_sources || !m_calMarks || !m_applyMarks) return 0;
  AUVXAntenns antennas;
  AmpfixPage6GainArray gains;
  gains.m_antennas = &antennas;
  ABitArray marks;
  int refSource = -1;
  if (!Fit(gains, marks, refSource) || stopFlag) return 0;
  AUVXHeader header(*m_in);
  AFile file;
  // The header read in Fit is gone by now, and the copy needs its polarisation codes, so it is
  // loaded again.
  AGainFileHdr gh;
  if (!file.Open(gainPath, 0x8000) || !gh.Load(file)) return 0;
  AUVXFqTbl fq(*m_in);
  AmpfixTask6Work2ZID copy(m_in, m_out, &m_progress, &stopFlag);
  copy.m_gains = &gains, copy.m_fq = &fq, copy.refSource = refSource;
  copy.dataStokes = header.stokes, copy.gainStokes = gh.stokes;
  if (m_progress.m_hWnd) m_progress.SetWindowText("Apply found parameters...");
  const int ok = KeepWriteReason(copy.Run(), *m_out, m_writeErrno);
  gains.ReportProducts();
  // Dropped records are reported only after a successful copy and do not change the result.
  if (ok && copy.dropped) {
    CString text;
    text.Format("%d records left out (%d without a delay model)", copy.dropped, gains.noModel.load());
    Status(text);
  }
  return ok;
}
