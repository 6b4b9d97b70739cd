/*
 * Solves the bandpass over one source's records and then applies it to the whole input. Filter
 * lets through the records of m_sourceId; IntervalsExec_Calculate averages an interval's records,
 * maps the antennas, prepares the gains, runs the chosen method and adds the result to m_bpass.
 * IntervalsExec_Finalize uses those gains, so it has to come after the intervals: it reads the
 * input again from record 0, calibrates each record and writes it when there is an output file.
 */
#include "bandpass/AmpfixPg14TimeWorks.h"

#include <intervals/AMeanCalc.h>
#include <io/AReadBuffer.h>
#include <platcore/uihooks.h>
#include <windows/AProgressCtrl.h>
#include <zid/AUVXFile.h>

bool AmpfixPg14TimeWorks::Filter(AUVXVisibility&, AUVXGroup& group, int) { return group.source == m_sourceId; }

bool AmpfixPg14TimeWorks::DropTimeData(AUVXGroup&, AUVXVisibility&, int) { return true; }

void AmpfixPg14TimeWorks::ShowPercent(int percent) {
  if (m_progress) m_progress->SetPos(percent);
}

bool AmpfixPg14TimeWorks::IntervalsExec_Calculate(APtrArray<AUVXVisibility*>& vis, AArray<AUVXGroup>& groups,
                                                  double tStart, double tEnd) {
  if (!m_bpass) return Fail("Error in AMeanCalc Calculate");
  AMeanCalc mean;
  APtrArray<AUVXVisibility*> mv;
  AArray<AUVXGroup> mg;
  if (!mean.Calculate(vis, groups, tStart, tEnd, mv, mg, 0)) return Fail("Error in AMeanCalc Calculate");
  AArray<int> map;
  m_bpass->GetTlscMap(mg, map);
  if (!m_bpass->InitInernalGain(map)) return Fail("Error in AMeanCalc Calculate");
  // A method that fails is counted, with a box for the first case only, and does not stop the
  // interval: AddGain still follows.
  auto said = [this](bool ok, const char* text) {
    if (!ok && m_methodErrors++ == 0) AfxMessageBox(text, MB_OK);
  };
  if (m_method == 0) {
    if (m_gainType != 2) said(m_bpass->Calculate_A_AC(mv, mg, tStart, tEnd), "Calculate_A_AC");
    if (m_gainType != 1) said(m_bpass->Calculate_PH_CS_LMS1(mv, mg, tStart, tEnd, -1), "m_bpass->Calculate_PH_CS_LMS");
  } else if (m_method == 1) {
    if (m_gainType != 2) said(m_bpass->Calculate_A_AC(mv, mg, tStart, tEnd), "Calculate_A_AC");
    // Called for every gain type, unlike the phase step of method 0; for amplitude only the last
    // argument is false.
    said(m_bpass->Calculate_PHA_CS_APR(mv, mg, tStart, tEnd, -1, 16, false, m_gainType != 1),
         "m_bpass->Calculate_PHA_CS_APR");
  }
  return m_bpass->AddGain(tStart, tEnd);
}

bool AmpfixPg14TimeWorks::IntervalsExec_Finalize() {
  if (m_progress) m_progress->SetWindowText("%d%%  Apply gains (calibrate)...");
  if (!m_inFile || !m_bpass) return Fail("Can`t create read buffer.");
  AReadBuffer reader;
  if (!m_inFile->SeekUVGroup(0) || !reader.Create(m_inFile->GetFile())) return Fail("Can`t create read buffer.");
  const int count = m_inFile->count();
  int shown = 0;
  AUVXVisibility vis(*m_inFile);
  const int bytes = m_inFile->visSize();
  for (int i = 0; i < count; ++i) {
    if (m_cancel && *m_cancel) return Fail("User abort");
    // Rounded to the nearest percent: record 1 of 200 gives 0.5 and so shows 1. Only a changed
    // percent reaches the control.
    const int percent = (int)((i + 1) * 100.0 / count + 0.5);
    if (percent != shown) ShowPercent(shown = percent);
    AUVXGroup group;
    if (!reader.Read(&group, (int)sizeof group)) {
      m_errMsg.Format("Error reading AUVXGroup #%d", i);
      return false;
    }
    if (bytes > 0 && !reader.Read(vis.lpArray(), bytes)) {
      m_errMsg.Format("Error reading Visibility #%d", i);
      return false;
    }
    // A refused record is counted and still goes on to the output, so the header's count below
    // matches the records written.
    if (!m_bpass->Calibrate(group, vis) && m_calibrateErrors++ == 0) {
      CString text;
      text.Format("Calibrate error %d", i);
      AfxMessageBox(text, MB_OK);
    }
    if (!m_outFile) continue;
    if (!WriteRecord(group, vis)) return false;
  }
  m_header.count = count;
  CString text;
  // A single failure has had its own box above, so the total is told only from two on.
  if (m_calibrateErrors > 1) text.Format("Calibrate error: %d records in all", m_calibrateErrors);
  if (m_bpass->FlaggedDivisors() > 0) {
    if (!text.IsEmpty()) text += "\n";
    text.AppendFormat("%d values flagged: their bandpass divisor is zero or not finite", m_bpass->FlaggedDivisors());
  }
  if (!text.IsEmpty()) AfxMessageBox(text, MB_OK);
  return true;
}
