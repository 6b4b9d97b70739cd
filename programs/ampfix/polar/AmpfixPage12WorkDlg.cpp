/*
 * Solves the calibrator's leakage interval by interval and then applies it to a copy of the input.
 * SolveLeakage reads the calibrator's records in time order, feeds their channels to the systems
 * of the current interval and solves these when a record falls past its end. The terms collect in
 * m_gains, which ApplyLeakage needs, so Working runs the two in that order and copies nothing when
 * the first fails.
 */
#include "polar/AmpfixPage12WorkDlg.h"

#include <cmath>
#include <memory>

#include <foundation/Convert.h>
#include <platcore/uihooks.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXRead.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>

#include "polar/AmpfixPage12Interval.h"
#include "polar/AmpfixPage12Work2ZID.h"
#include "polar/ParallacticAngle.h"
#include "res/resource.h"
#include "tasks/TaskFiles.h"

namespace {

// The time of record n, truncated to whole seconds; 0 when it cannot be read.
int recordSecond(AUVXFile& file, int n, double& t) {
  AUVXGroup g;
  if (n < 0 || !file.SeekUVGroup(n) || !g.load(file) || !std::isfinite(g.time)) return 0;
  // Whole seconds put the interval grid at or before the first record for times from 0 up: 100.7
  // becomes 100.
  t = std::trunc(g.time);
  return 1;
}

}  // namespace

void AmpfixPage12WorkDlg::DoDataExchange(CDataExchange* pDX) {
  AmpfixProgressDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RUN_STATUS, m_status);
}

BOOL AmpfixPage12WorkDlg::OnInitDialog() {
  AmpfixProgressDlg::OnInitDialog();
  CString caption;
  // Captions count from kind 1, so kind 12 is at offset 11.
  if (plat::LoadResourceString(IDS_KIND_FIRST + 11, caption)) SetWindowText(caption);
  return TRUE;
}

int AmpfixPage12WorkDlg::SolveLeakage() {
  m_gains.reset();
  m_intervals = m_solved = m_shortRank = 0;
  m_statusText.Empty();
  m_polarisation.clear();
  if (!m_in || !m_sources) return 0;
  AUVXStokes stokes(*m_in);
  int RR = -1, LL = -1, RL = -1, LR = -1;
  // The codes are the standard ones for RR, LL, RL and LR. Each equation mixes parallel and cross
  // hands, so a file lacking one of the four cannot be solved.
  if (!stokes.FindStokes(-1, RR) || !stokes.FindStokes(-2, LL) || !stokes.FindStokes(-3, RL) ||
      !stokes.FindStokes(-4, LR)) {
    AfxMessageBox(kIncomplete, MB_OK);
    return 0;
  }
  AUVXHeader header(*m_in);
  int srcIndex = -1;
  for (int k = 0; k < m_sources->count(); ++k)
    if ((*m_sources)(k).ID == m_sourceID) srcIndex = k;
  const double ra = srcIndex >= 0 ? (*m_sources)(srcIndex).RAApp : 0;
  const double dec = srcIndex >= 0 ? (*m_sources)(srcIndex).DECApp : 0;
  if (srcIndex >= 0) Show(m_bar1, (*m_sources)(srcIndex).Name());
  AUVXAntenns antennas;
  {
    std::unique_ptr<AUVXTable> an(m_in->GetTable("AN"));
    if (an) antennas.Init(*an);
  }
  AUVXFqTbl fq(*m_in, m_sourceID);
  const int IFs = fq.GetIFs() > 0 ? fq.GetIFs() : 1;
  m_gains = std::make_unique<AmpfixPage12GainArray>(IFs);
  AmpfixPage12GainArray& gains = *m_gains;
  // Correct reads the products at these positions and borrows the source list and the marks, which
  // must outlive its use.
  gains.m_RR = RR, gains.m_LL = LL, gains.m_RL = RL, gains.m_LR = LR;
  gains.m_source = m_sourceID;
  gains.m_sources = m_sources;
  gains.m_marks = m_applyTo;
  gains.obsDate = header.info.obsDate;
  AArray<int> numbers, setups;
  for (int a = 0; a < antennas.count(); ++a) numbers.Add(antennas(a).number);
  for (int q = 0; q < fq.GetFreqSels(); ++q) setups.Add(fq.GetFreqSelID(q));
  AmpfixPage12Interval systems(IFs, setups, numbers, m_sourceID);
  if (m_in->count() < 1 || !(m_interval > 0)) return 1;  // nothing to solve: the copy passes every record on

  double t0 = 0, t1 = 0;
  if (!recordSecond(*m_in, 0, t0) || !recordSecond(*m_in, m_in->count() - 1, t1)) return 0;
  // Makes up for the truncation: a last record at 500.7 s gives 500, and without the added second
  // the loop would stop before it.
  t1 += 1;
  const double L = m_interval;
  double start = t0, end = t0 + L;
  bool fresh = true;  // no record of the current interval yet
  const bool right = antennas.IsRight();
  // Captures start and end by reference, so it must run before they move on to the next interval.
  auto solve = [&] {
    ++m_solved;
    CString text;
    text.Format("%d", m_solved);
    Show(m_bar2, text);
    systems.Solve(start, end, gains, m_statusText, m_shortRank, &m_polarisation);
  };

  AUVXRead reader(m_in, m_sourceID, &m_bar2);
  AUVXGroup g;
  std::unique_ptr<AUVXVisibility> vis(new AUVXVisibility(*m_in));
  int record = 0;
  while (reader.GetUVGVis(g, *vis, record)) {
    // A stop ends the run without solving the interval in progress.
    if (stopFlag) return 0;
    const double t = g.time;
    if (t > t1) break;
    // The systems of earlier intervals are already solved and deleted, so a record from before the
    // current start has nowhere to go.
    if (t < start) continue;
    if (t >= end) {
      solve();
      // Jumps over gaps while staying on the grid from t0: with t0 = 0, L = 120 and t = 500 the
      // quotient truncates to 4, giving the interval 480 to 600.
      start = t0 + L * std::trunc((t - t0) / L);
      end = start + L;
      fresh = true;
    }
    // A setup number the frequency table lacks has no row of systems, and it ends the whole
    // solution.
    const int q = fq.GetFreqSelNum(g.fqSel);
    if (q < 0) {
      CString text;
      text.Format("%s%d", kBadFreqID, record);
      AfxMessageBox(text, MB_OK);
      return 0;
    }
    if (fresh) {
      fresh = false;
      ++m_intervals;
      CString text;
      text.Format("%d, ", m_intervals);
      text += timeToStr(start, 0) + "-" + timeToStr(end, 0);
      Show(m_bar2, text);
    }
    if (g.ant1 == g.ant2) continue;  // autocorrelations see no source polarisation
    const int i1 = antennas.IndexForID(g.ant1), i2 = antennas.IndexForID(g.ant2);
    if (i1 < 0 || i2 < 0) continue;
    const double jd = header.info.obsDate + t / 86400;
    const double chi1 = ParallacticAngle(jd, ra, dec, antennas(i1), right);
    const double chi2 = ParallacticAngle(jd, ra, dec, antennas(i2), right);
    // The angles depend on the time and the antennas alone, so the sines and cosines are worked
    // out once per record, not per channel.
    const double c1 = std::cos(2 * chi1), s1 = std::sin(2 * chi1), c2 = std::cos(2 * chi2), s2 = std::sin(2 * chi2);
    const int I = vis->IFs() > 1 ? vis->IFs() : 1, C = vis->channels();
    for (int i = 0; i < I && i < IFs; ++i) {
      // The system is made even if no channel passes the weight test below; its sums are then zero
      // and RemoveUnused drops it.
      AmpfixPage12Solve& sys = systems.Cell(i, q);
      for (int c = 0; c < C; ++c) {
        const AUVXComplex &rr = (*vis)(c, i, RR), &ll = (*vis)(c, i, LL), &rl = (*vis)(c, i, RL), &lr = (*vis)(c, i, LR);
        // The same test as in Correct: the equations need all four products. Written with a
        // negation, it also rejects a weight that is NaN.
        if (!(rr.weight > 0 && ll.weight > 0 && rl.weight > 0 && lr.weight > 0)) continue;
        sys.AddChannel(i1, i2, c1, s1, c2, s2, {rr.re, rr.im}, {ll.re, ll.im}, {rl.re, rl.im}, {lr.re, lr.im});
      }
    }
  }
  // The loop also ends on a read error, which must not pass for the end of the data.
  if (reader.Failed()) return 0;
  // No later record closes the last interval, so it is solved here.
  solve();
  return 1;
}

int AmpfixPage12WorkDlg::ApplyLeakage() {
  if (!m_in || !m_out || !m_gains) return 0;
  std::unique_ptr<AUVXTable> an(m_in->GetTable("AN"));
  AUVXAntenns antennas;
  if (an) antennas.Init(*an);
  // The table is local to this call; the pointer is cleared after the copy so that m_gains does
  // not keep a dangling one.
  m_gains->m_antennas = &antennas;
  // Counting starts anew for each copy, which also lets the box for an unlisted source appear once
  // in each.
  m_gains->m_unknownSources = m_gains->m_withoutTerms = 0;
  AmpfixPage12Work2ZID copy(m_in, m_out, &m_bar2, &stopFlag);
  copy.m_gains = m_gains.get();
  // The result is kept until the end, so the status text is completed after a failed copy too.
  const int ok = KeepWriteReason(copy.Run(), *m_out, m_writeErrno);
  m_gains->m_antennas = nullptr;
  CString line;
  if (m_gains->m_unknownSources > 0) {
    line.Format("%d records of sources not in the list passed unchanged\r\n", m_gains->m_unknownSources);
    m_statusText += line;
  }
  if (m_gains->m_withoutTerms > 0) {
    line.Format("%d records without terms for both antennas left out\r\n", m_gains->m_withoutTerms);
    m_statusText += line;
  }
  if (m_shortRank > 0) {
    line.Format("%d systems solved with free unknowns at 0\r\n", m_shortRank);
    m_statusText += line;
  }
  if (m_status.m_hWnd) m_status.SetWindowText(m_statusText);
  return ok;
}

int AmpfixPage12WorkDlg::Working() {
  if (!m_in || !m_out) return 0;
  // The input is read twice: the solution must be complete before the first record is copied,
  // since records early in the file need terms as well.
  if (!SolveLeakage()) return 0;
  Show(m_bar2, "%d%%");
  Show(m_bar1, "Apply...");
  return ApplyLeakage();
}
