/*
 * Makes two passes over the input: the search solves gains from the calibrator's interval means,
 * and the apply pass copies the data with the phases corrected. m_gains is the link between them;
 * it is emptied before a search and again once the copy, which only borrows it, has run. A stopped
 * search ends the task before the copy begins.
 */
#include "tasks/AmpfixPage11WorkDlg.h"

#include <complex>
#include <memory>

#include <platcore/CString.h>
#include <windows/AProgress.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXPosition.h>
#include <zid/AUVXRead.h>
#include <zid/AUVXTIRead.h>
#include <zid/AUVXTable.h>

#include "res/resource.h"
#include "solver/AGenSelfCalWork.h"
#include "solver/ASelfGenDaArray.h"
#include "tasks/AmpfixPage11Work2ZID.h"
#include "tasks/TaskFiles.h"

namespace {

// The array a parallel hand's gains go to: 0 for R or X, 1 for L or Y; with one product, the first.
int handOf(const AStokesMix& mix, int products) {
  // A single product goes to gains1 whatever its hand, because AllocateGains makes gains2 only
  // from two products on.
  if (products < 2) return 0;
  const int code = mix.GetStokesID();
  return code == -2 || code == -6 ? 1 : 0;
}

}  // namespace

int AmpfixPage11WorkDlg::SearchGains() {
  m_gains.Free();
  if (!m_in || m_sourceID < 0) return 1;  // no calibrator: no gains, a plain copy
  std::unique_ptr<AUVXTable> nx(m_in->GetTable("NX"));
  // Without an index table the result is 1 with no gains, so the apply pass finds no solutions and
  // changes no phase.
  if (!nx) return 1;
  AUVXPosition index(*nx);
  AArray<int> setups;
  index.GetFreqSels(m_sourceID, setups);
  AUVXHeader header(*m_in);
  const int I = header.IFs > 1 ? header.IFs : 1, C = header.channels, P = m_mixes.count();
  if (P < 1 || C < 1) return 1;
  AProgress setupBar(&m_bar1, setups.count());
  for (int k = 0; k < setups.count(); ++k) {
    const int f = setups(k);
    CString text;
    text.Format("FQ.ID %d", f);
    Show(m_bar1, text);
    setupBar.SetPos(k + 1);
    AUVXRead_FqS reader(m_in, m_sourceID, f, &m_bar2);
    AUVXTIRead_RL intervals(&reader, m_start, m_end, m_interval, &m_mixes, 1);
    Show(m_bar2, "Reading and  search gain...");
    while (AUVXTimeMeanArray* mean = intervals.GetTimeInterval()) {
      mean->CalculateMean();
      // Items from this index on belong to the current interval. The antenna lookup below starts
      // here, so an earlier interval's item for the same antenna is not overwritten.
      const int firstItem = m_gains.count();
      // Each hand, IF and channel is solved separately. With C = 64, channel 3 of IF 1 is column
      // 67, the same index the gain arrays use.
      ASelfGenDaArray cells(P, I * C);  // cell (m, i x C + c)
      for (int n = 0; n < cells.count(); ++n) cells(n).t0 = mean->GetStartTime(), cells(n).t1 = mean->GetStopTime();
      for (int b = 0; b < mean->count(); ++b) {
        AUVXTimeMeanItem& item = mean->item(b);
        if (item.m_BL.ant1 == item.m_BL.ant2) continue;
        AUVXVisibility& v = item.m_Vis;
        for (int i = 0; i < I && i < (v.IFs() > 1 ? v.IFs() : 1); ++i)
          for (int m = 0; m < P && m < v.stokes(); ++m)
            for (int c = 0; c < C && c < v.channels(); ++c) {
              const AUVXComplex& x = v(c, i, m);
              // Only values of positive weight enter a cell, so a flagged channel can leave it
              // empty; such a cell is skipped after BuildMatrix.
              if (x.weight > 0) cells.Item(m, i * C + c).AddVisibility({x.re, x.im}, item.m_BL);
            }
      }
      for (int i = 0; i < I; ++i)
        for (int m = 0; m < P; ++m)
          for (int c = 0; c < C; ++c) {
            ASelfGenData& cell = cells.Item(m, i * C + c);
            cell.BuildMatrix();
            if (cell.size() < 1) continue;
            AArray<std::complex<float>> g;
            {
              AGenSelfCalWork solver(cell, GetDlgItem(IDC_RUN_STATUS), &stopFlag);
              solver.Solve(100);
              solver.GetGains(g);
            }
            // The solver watches the same flag, so after a stop its gains are dropped here and not
            // stored.
            if (stopFlag) return 0;
            const int hand = handOf(m_mixes(m), P);
            for (int a = 0; a < g.count() && a < cell.antennas.count(); ++a) {
              AmpfixPage11GainItem* it = nullptr;
              for (int n = firstItem; n < m_gains.count() && !it; ++n)
                if (m_gains(n)->antenna == cell.antennas(a)) it = m_gains(n);
              if (!it) {
                // The first solved cell that contains an antenna creates its item; later channels,
                // IFs and hands of the interval fill the same one. Points never solved stay zero,
                // and a zero gain used alone has phase 0, so it shifts nothing.
                it = new AmpfixPage11GainItem;
                it->source = m_sourceID, it->freqID = f, it->antenna = cell.antennas(a);
                it->time = mean->GetMeanTime();
                it->interval = mean->GetStopTime() - mean->GetStartTime();
                it->AllocateGains(C, I, P);
                m_gains.Add(it);
              }
              std::complex<float>* arr = hand == 0 ? it->gains1 : it->gains2;
              if (arr) arr[i * C + c] = g(a);
            }
          }
    }
  }
  return 1;
}

int AmpfixPage11WorkDlg::Working() {
  if (!m_in || !m_out) return 0;
  if (!SearchGains()) return 0;
  Show(m_bar1, "Apply...");
  Show(m_bar2, "%d%%");
  AmpfixPage11Work2ZID copy(m_in, m_out, &m_bar2, &stopFlag);
  AUVXHeader header(*m_in);
  copy.m_items = &m_gains, copy.m_stokes = header.stokes;
  copy.m_sources = m_sources, copy.m_applyTo = m_applyTo;
  // The gains must outlive Run, since the copy looks them up for each record through the pointer
  // set above.
  const int ok = KeepWriteReason(copy.Run(), *m_out, m_writeErrno);
  m_gains.Free();
  return ok;
}
