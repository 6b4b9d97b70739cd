/*
 * Solves the calibrator's gains for each setup and interval into one array, then copies the input
 * with the checked sources corrected by them. The gains and the frequency table are locals that
 * the copy borrows by pointer, so Run has to finish before they go out of scope. A stop or read
 * failure during solving, or a search that solves nothing, returns 0 before the copy starts.
 */
#include "tasks/AmpfixPage8WorkDlg.h"

#include <complex>
#include <memory>

#include <gains/AGainArray.h>
#include <platcore/CString.h>
#include <platcore/uihooks.h>
#include <windows/AProgress.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXRead.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXTIRead.h>

#include "res/resource.h"
#include "solver/AIntervalGains.h"
#include "tasks/AmpfixTask8Work2ZID.h"
#include "tasks/TaskFiles.h"

int AmpfixPage8WorkDlg::Working() {
  if (!m_in || !m_out || !m_sources || !m_checks || srcId < 0) return 0;
  AUVXHeader header(*m_in);
  AUVXStokes stokes = header.stokes;
  AArray<AStokesMix> mixes;
  AUVXStokes gainStokes;
  // This call fills mixes and gainStokes and gives K, so it must precede both the gain array sized
  // by K and the reader that takes the mixes.
  const int K = GainCombinations(stokes, mixes, gainStokes);
  const int I = header.IFs > 1 ? header.IFs : 1;
  AGainArray gains(I, K);
  AUVXFqTbl fq(*m_in, srcId);
  const int setups = fq.GetFreqSels();
  AProgress setupBar(&m_bar1, setups);
  // Intervals of TD seconds, or every time stamp, or the calibrator's scans.
  const double length = m_interval.AT ? -1.0 : m_interval.TD;
  int solved = 0;
  for (int q = 0; q < setups; ++q) {
    if (stopFlag) return 0;
    const int Fq = fq.GetFreqSelID(q);
    CString text;
    text.Format("Fq.ID #%d", Fq);
    Show(m_bar1, text);
    setupBar.SetPos(q + 1);
    AUVXRead_FqS reader(m_in, srcId, Fq, &m_bar2);
    AmpfixTask8TIRead intervals(&reader, m_interval.TS, m_interval.TE, length, m_scans, &mixes, avgType == 1 ? 1 : 0);
    Show(m_bar2, "Reading data...");
    AIntervalGainsSetup setup;
    setup.IFs = I, setup.combinations = K, setup.source = srcId, setup.fqId = Fq, setup.setupIndex = q;
    setup.fq = &fq, setup.status = GetDlgItem(IDC_RUN_STATUS), setup.stop = &stopFlag;
    // The callback counts gains across all setups, so one setup without usable data does not fail
    // the task as long as another yields a gain.
    setup.onGain = [&solved](int, int, int, std::complex<float>) { ++solved; };
    while (AUVXTimeMeanArray* mean = intervals.NextInterval()) {
      if (stopFlag) return 0;
      // The mean has to be formed before the solver gets it. The setup object is reused, and only
      // its time changes from one interval to the next.
      mean->CalculateMean();
      // Each solution stands at the mean time of its records; the target's gains are interpolated between them.
      setup.at = intervals.MeanTime();
      Show(m_bar2, "calculate gain...");
      if (!SolveIntervalGains(*mean, setup, gains)) return 0;
      Show(m_bar2, "Reading data...");
    }
    // The loop ends on a null interval, which alone does not tell the end of the data from a read
    // error, hence this test.
    if (reader.Failed()) return 0;
  }
  if (solved == 0) {
    AfxMessageBox("No gains could be solved from the calibrator's data (no baseline with values of weight > 0). "
                  "Nothing was written.", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  Show(m_bar1, " ", 0);
  CString writing;
  writing.LoadString(IDS_CALIBRATE_AND_WRITE);
  Show(m_bar2, writing);
  AmpfixTask8Work2ZID copy(m_in, m_out, &m_bar2, &stopFlag);
  copy.m_gains = &gains, copy.m_fq = &fq, copy.srcId = srcId;
  copy.m_sources = m_sources, copy.m_checks = m_checks;
  copy.m_dataStokes = stokes, copy.m_gainStokes = gainStokes;
  const int ok = KeepWriteReason(copy.Run(), *m_out, m_writeErrno);
  gains.ReportLinearErrors();
  return ok;
}
