/*
 * Runs the corrections whose pointers are set over the records of an interval and writes them out
 * if there is an output file. A correction that fails ends the interval before WriteData, and
 * Failed keeps its text and shows it. Early records take the same path through DropTimeData.
 */
#include "amplitude/AmpfixPg13TimeWorks.h"

#include <cstring>

#include <platcore/uihooks.h>
#include <windows/AProgressCtrl.h>

bool AmpfixPg13TimeWorks::Failed(const CString& text) {
  m_errMsg = text;
  AfxMessageBox(text, MB_OK);
  m_shown = true;
  return false;
}

bool AmpfixPg13TimeWorks::IntervalsExec_Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups,
                                                  double tStart, double tEnd) {
  if (m_digErr && !m_digErr->Calculate(vis, groups, tStart, tEnd))
    return Failed("Error calculate DigitalErrorCorrection.");
  if (m_vanFlake && !m_vanFlake->Calculate(vis, groups, tStart, tEnd)) return Failed("Error calculate VanFlakeCorrection.");
  if (m_antab) {
    const int n = vis.count() < groups.count() ? vis.count() : groups.count();
    for (int k = 0; k < n; ++k)
      if (vis(k) && !m_antab->Calibrate(groups(k), *vis(k))) return Failed(m_antab->GetErrMsg());
  }
  if (m_outFile && !WriteData(vis, groups, tStart, tEnd)) return Failed("Error in WriteData");
  return true;
}

bool AmpfixPg13TimeWorks::DropTimeData(AUVXGroup& group, AUVXVisibility& vis, int) {
  ++m_early;
  if (m_progress) {
    CString text;
    // The doubled signs come out as "%d%%", a percent placeholder ahead of the count.
    text.Format("%%d%%%%  %d record(s) before their interval corrected alone", m_early);
    m_progress->SetWindowText(text);
  }
  APtrArray<AUVXVisibility*> one;
  // The visibility belongs to the caller; without this the local array would delete it.
  one.SetItemAutoDelete(0);
  one.Add(&vis);
  AArray<AUVXGroup> groups(0, 0, 1);
  groups.Add(group);
  const bool ok = IntervalsExec_Calculate(one, groups, group.time, group.time);
  // The corrections worked on a copy of the group, so what they changed in it is handed back, even
  // after a failure.
  group = groups(0);
  return ok;
}

bool AmpfixPg13TimeWorks::IntervalsExec_Finalize() {
  std::memset(m_header.info.bunit, 0, sizeof m_header.info.bunit);
  std::memcpy(m_header.info.bunit, "[Jy]", 4);
  return true;
}

void AmpfixPg13TimeWorks::ShowPercent(int percent) {
  if (m_progress) m_progress->SetPos(percent);
}
