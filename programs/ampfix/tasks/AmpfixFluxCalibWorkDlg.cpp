/*
 * Puts a data file on the flux density scale of a known calibrator. Working first solves the
 * calibrator's gains setup by setup, summing their amplitudes through a callback. It then turns
 * the mean amplitudes into one factor per IF and product, and hands factors and gains to the copy.
 * The order is fixed: factors need the finished sums, and the copy needs all factors. The output's
 * unit is changed last.
 */
#include "tasks/AmpfixFluxCalibWorkDlg.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include <gains/AGainArray.h>
#include <interaction/dialogs/AUVXTIntervalPM.h>
#include <platcore/uihooks.h>
#include <windows/AProgress.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXRead.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTIRead.h>
#include <zid/AUVXTable.h>

#include "amplitude/CalibratorTable.h"
#include "res/resource.h"
#include "solver/AIntervalGains.h"
#include "tasks/ACopyAndApplyScale.h"
#include "tasks/TaskFiles.h"

namespace {

// The codes of the two gain combinations a product is made of; 0 for a product of no known hands.
int combinationCodes(int code, int& c1, int& c2) {
  // Cross products need both parallel hands: -3 gives -1 and -2, -7 gives -5 and -6. The order
  // does not matter, as the factor uses the product of the two amplitudes.
  switch (code) {
    case -1: case -2: case -5: case -6: c1 = c2 = code; return 1;
    case -3: case -4: c1 = -1, c2 = -2; return 1;
    case -7: case -8: c1 = -5, c2 = -6; return 1;
  }
  return 0;
}

}  // namespace

BOOL AmpfixFluxCalibWorkDlg::OnInitDialog() {
  AmpfixProgressDlg::OnInitDialog();
  CString title;
  title.LoadString(IDS_KIND_FIRST + 3);
  SetWindowText(title);
  return TRUE;
}

int AmpfixFluxCalibWorkDlg::Working() {
  if (!m_in || !m_out || srcId < 0) return 0;
  AUVXHeader header(*m_in);
  AUVXStokes stokes = header.stokes;
  AArray<AStokesMix> mixes;
  AUVXStokes gainStokes;
  const int K = GainCombinations(stokes, mixes, gainStokes);
  const int I = header.IFs > 1 ? header.IFs : 1;
  AGainArray gains(I, K);
  AUVXFqTbl fq(*m_in, srcId);
  std::unique_ptr<AUVXTable> su(m_in->GetTable("SU"));
  AUVXSources sources = su ? AUVXSources(*su) : AUVXSources();
  const int at = sources.IndexForID(srcId);
  // Without a model entry there is no flux density to scale to, so the work ends before any
  // reading.
  const int entry = at >= 0 ? FindCalibrator(sources(at).Name()) : -1;
  if (entry < 0) return 0;
  const VLASourcePattrernItem model = CalibratorTable()(entry);
  const int setups = fq.GetFreqSels();
  AProgress setupBar(&m_bar1, setups);

  // Mean gain amplitudes per setup, IF and combination (of the gains solved), then the factors per IF and product.
  std::vector<AMatrix<double>> amp((size_t)setups), scales((size_t)setups);
  // The number of gains summed in each cell of amp, the divisor of its mean.
  std::vector<AMatrix<int>> counts((size_t)setups);
  for (int q = 0; q < setups; ++q) {
    amp[(size_t)q].reSize(I, K), amp[(size_t)q].Zero();
    counts[(size_t)q].reSize(I, K), counts[(size_t)q].Zero();
  }

  for (int q = 0; q < setups; ++q) {
    const int Fq = fq.GetFreqSelID(q);
    CString text;
    text.Format("Fq.ID #%d", Fq);
    Show(m_bar1, text);
    setupBar.SetPos(q + 1);
    // One solution over the whole span of the setup.
    AUVXTIntervalPM span(*m_in, srcId, Fq);
    AUVXRead_FqS reader(m_in, srcId, Fq, &m_bar2);
    // An interval as long as the span puts the whole setup into one solution; a span without
    // length passes -1 instead.
    AUVXTIRead_RL intervals(&reader, span.TS, span.TE, span.TE - span.TS > 0 ? span.TE - span.TS : -1, &mixes, 1);
    Show(m_bar2, "Reading data...");
    AIntervalGainsSetup setup;
    setup.IFs = I, setup.combinations = K, setup.source = srcId, setup.fqId = Fq, setup.setupIndex = q;
    setup.fq = &fq, setup.status = GetDlgItem(IDC_RUN_STATUS), setup.stop = &stopFlag;
    // Amplitudes are summed rather than complex gains, so that phases cannot cancel: gains 1 and
    // -1 average to 1, not 0. All antennas of an IF and combination go into the same sum.
    setup.onGain = [&, q](int i, int c, int, std::complex<float> g) {
      amp[(size_t)q](i, c) += std::abs(std::complex<double>(g));
      ++counts[(size_t)q](i, c);
    };
    while (AUVXTimeMeanArray* mean = intervals.GetTimeInterval()) {
      if (stopFlag) return 0;
      // The solver reads the baseline means, so they must be formed first.
      mean->CalculateMean();
      Show(m_bar2, "calculate gain...");
      if (!SolveIntervalGains(*mean, setup, gains)) return 0;
    }
    // The loop also ends when reading is stopped or fails; factors from part of the data must not
    // be applied.
    if (stopFlag || reader.Failed()) return 0;
  }

  const double nan = std::numeric_limits<double>::quiet_NaN();
  bool unknownShown = false, missingShown = false;
  for (int q = 0; q < setups; ++q) {
    AMatrix<double>& f = scales[(size_t)q];
    f.reSize(I, stokes.nStokes > 0 ? stokes.nStokes : 1);
    for (int i = 0; i < I; ++i) {
      const double S = CalibratorFlux(model, fq.GetFreq(0, i, q));
      for (int s = 0; s < stokes.nStokes; ++s) {
        // NaN is set first, so that each way out below leaves the product without a factor; the
        // copy then counts its values and writes them unchanged.
        f(i, s) = nan;
        int c1 = 0, c2 = 0;
        if (!combinationCodes(stokes.codes[s], c1, c2)) {
          // Shown once per run, not for each IF and setup.
          if (!unknownShown)
            AfxMessageBox(CString("Vremenno ne realizovanno ") + std::to_string(stokes.codes[s]).c_str(), MB_OK);
          unknownShown = true;
          continue;
        }
        int p1 = -1, p2 = -1;
        if (!gainStokes.FindStokes(c1, p1)) p1 = -1;
        if (!gainStokes.FindStokes(c2, p2)) p2 = -1;
        if (p1 < 0 || p2 < 0) {
          if (!missingShown) {
            char b[64];
            std::snprintf(b, sizeof b, "Netu ist1/ist2 %d %d", p1, p2);
            AfxMessageBox(b, MB_OK);
          }
          missingShown = true;
          continue;
        }
        // No factor without a finite mean amplitude of both combinations.
        const int n1 = counts[(size_t)q](i, p1), n2 = counts[(size_t)q](i, p2);
        // Also keeps the means below from dividing by zero.
        if (n1 < 1 || n2 < 1) continue;
        const double A1 = amp[(size_t)q](i, p1) / n1, A2 = amp[(size_t)q](i, p2) / n2;
        // A visibility carries the gain amplitudes of both its antennas, hence the product: a
        // model flux density of 10 with mean amplitudes 0.5 and 0.4 gives 10 / 0.2 = 50.
        if (A1 > 0 && A2 > 0 && std::isfinite(S)) f(i, s) = S / (A1 * A2);
      }
    }
  }

  Show(m_bar1, "Calibrate...", 0);
  Show(m_bar2, "%d%%");
  ACopyAndApplyScale copy(m_in, m_out, &m_bar2, &stopFlag);
  // The copy holds pointers to these local objects, so they must outlive Run.
  copy.m_scales = &scales, copy.m_fq = &fq, copy.m_gains = &gains, copy.srcId = srcId, copy.m_entry = model;
  copy.m_dataStokes = stokes, copy.m_gainStokes = gainStokes;
  if (!KeepWriteReason(copy.Run(), *m_out, m_writeErrno)) return 0;
  gains.ReportLinearErrors();
  if (copy.m_unscaled > 0 || copy.m_uncorrected > 0) {
    CString text;
    text.Format("%d values without a gain amplitude for their products and %d calibrator records without gains "
                "were written unchanged", copy.m_unscaled, copy.m_uncorrected);
    AfxMessageBox(text, MB_OK);
  }
  // Reached only when the copy was reported good, so a failed one never has its unit changed here.
  AUVXHeader out(*m_out);
  std::snprintf(out.info.bunit, sizeof out.info.bunit, "%s", "Jy");
  return m_out->Write(out) ? 1 : 0;
}
