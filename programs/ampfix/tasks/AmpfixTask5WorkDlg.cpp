/*
 * Solves the calibrator's dispersive phase per antenna and time interval, then passes the
 * solutions to the copy that writes the output. SolutionPass reads one time stamp at a time and
 * collects it in one accumulator per frequency setup; when a stamp falls beyond the interval,
 * Solve turns the accumulators into gain items and they are emptied. Working needs the whole pass
 * finished before it stores the gain file or starts the copy. Phases are held in slots numbered IF
 * * combinations + combination throughout.
 */
#include "tasks/AmpfixTask5WorkDlg.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include <colour/HLS.h>
#include <foundation/AFile.h>
#include <gains/AGainArray.h>
#include <gains/AGainFileHdr.h>
#include <numerics/APhJustify.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <platgui/gdi.h>
#include <zid/AStokesMix.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXRead.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXTimeMeanArray.h>

#include "res/resource.h"
#include "solver/AIntervalGains.h"
#include "tasks/APhCWork2ZID.h"
#include "tasks/AmpfixTask5ClosedSearch.h"
#include "tasks/AmpfixTask5TIRead.h"
#include "tasks/TaskFiles.h"

AmpfixTask5WorkDlg::AmpfixTask5WorkDlg(CWnd* parent) : AThreadDialog(IDD_GAIN_PROGRESS, parent) {
  m_status.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
  m_progress.bkColour = HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 30, 0);
  m_progress.inset = 1;
}

void AmpfixTask5WorkDlg::DoDataExchange(CDataExchange* pDX) {
  AThreadDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RUN_STATUS, m_status);
  DDX_Control(pDX, IDC_RUN_PROGRESS, m_progress);
}

BOOL AmpfixTask5WorkDlg::OnInitDialog() {
  AThreadDialog::OnInitDialog();
  CString caption;
  if (plat::LoadResourceString(IDS_KIND_FIRST + 4, caption)) SetWindowText(caption);
  m_progress.SetBorderAround(0);
  m_progress.SetWindowText("%d%%");
  m_progress.SetRange(0, 100);
  return TRUE;
}

void AmpfixTask5WorkDlg::Status(const CString& text) {
  if (m_status.m_hWnd) m_status.SetWindowText(text);
}

// Intersects the antenna sets of the filled accumulators, then counts the baselines of each
// antenna that remains. With baselines 1-2, 1-3, 2-3 and 2-4 in one accumulator, antenna 2 has
// three and is chosen.
int AmpfixTask5WorkDlg::AutoReference(const std::vector<AUVXTimeMeanArray*>& accumulators) {
  std::set<int> present;
  bool first = true;
  for (AUVXTimeMeanArray* acc : accumulators) {
    if (!acc || acc->count() < 1) continue;
    AArray<int> map;
    const int n = acc->GetScopeMap(map);
    std::set<int> here(map.lpArray(), map.lpArray() + n);
    // The first filled accumulator seeds the set; intersecting with the empty initial set would
    // leave no candidates.
    if (first) {
      present = here;
      first = false;
    } else {
      std::set<int> both;
      std::set_intersection(present.begin(), present.end(), here.begin(), here.end(), std::inserter(both, both.end()));
      present.swap(both);
    }
  }
  int best = -1, bestCount = -1;
  for (int a : present) {  // ascending: the lowest number wins a tie
    int n = 0;
    for (AUVXTimeMeanArray* acc : accumulators)
      for (int k = 0; acc && k < acc->count(); ++k) n += acc->item(k).tlsc1() == a || acc->item(k).tlsc2() == a;
    if (n > bestCount) best = a, bestCount = n;
  }
  return best;
}

// Multiplying the model by f gives f p = B f^2 + A, a straight line in f^2 whose intercept is A.
// For (1, 5) and (2, 4) the products are 5 and 8, so A = 5 - 3 * 1 / 3 = 4 and B = 1.
double AmpfixTask5WorkDlg::Dispersive(double f1, double p1, double f2, double p2) {
  // Besides equal frequencies, which would divide by zero, this catches the 1e38 and -1e38 start
  // values of a combination that has no solved slot.
  if (!(f1 < f2)) return 0;
  return f1 * p1 - (f2 * p2 - f1 * p1) * f1 * f1 / (f2 * f2 - f1 * f1);
}

// Works in two stages: first every setup's closed loops give a summed vector per antenna and slot,
// then each antenna's phases at its lowest and highest solved frequency give one coefficient per
// combination. The accumulators may come from several setups, but the result is a single item per
// antenna.
int AmpfixTask5WorkDlg::Solve::operator()(double s, double e, AGainArray& gains) const {
  const int setups = (int)acc.size(), A = antennas->count(), P = IFs * combinations;
  bool any = false;
  for (AUVXTimeMeanArray* a : acc) {
    a->CalculateMean();
    any = any || a->count() > 0;
  }
  // An interval without data is no failure: it adds no items and the pass goes on.
  if (!any) return 1;
  // Per setup and antenna (in table order): the loop sums of every slot and whether it was solved.
  std::vector<std::vector<std::complex<double>>> sum((size_t)setups * A, std::vector<std::complex<double>>(P));
  std::vector<std::vector<char>> solved((size_t)setups * A, std::vector<char>(P, 0));
  int ref = refTlsc >= 0 ? refTlsc : AutoReference(acc);
  if (ref < 0 && A > 0) ref = (*antennas)(0).number;
  for (int q = 0; q < setups; ++q) {
    AUVXTimeMeanArray& mean = *acc[(size_t)q];
    if (mean.count() < 1) continue;
    AmpfixTask5ClosedSearch search(mean);
    if (!search.CaculateIndexes()) continue;
    AArray<int>& scopes = search.GetScopeMap();
    for (int n = 0; n < scopes.count(); ++n) {
      const int a = scopes(n), j = antennas->IndexForID(a);
      if (a == ref || j < 0) continue;
      // The baseline is always asked for with the lower number first, so the phase of an antenna
      // below the reference has the opposite sense; the sign is turned back before the fit.
      ABL bl(std::min(a, ref), std::max(a, ref));
      if (!search.SearchBL(bl)) continue;
      APtrArray<AArray<int>*>& loops = search.GetClosed();
      for (int p = 0; p < P; ++p) {
        std::complex<double> S = 0;
        int used = 0;
        for (int l = 0; l < loops.count(); ++l) {
          if (stop && *stop) return 0;
          const AArray<int>& loop = *loops(l);
          double phase = 0, inv = 0;
          bool ok = loop.count() > 0;
          for (int k = 0; k < loop.count() && ok; ++k) {
            // Loop entries are baseline numbers from 1, negative when the baseline is run
            // backwards: -3 means item 2 with its phase subtracted. One unusable baseline discards
            // the whole loop.
            const int b = std::abs(loop(k)) - 1;
            if (b < 0 || b >= mean.count() || p >= mean.item(b).m_Vis.count()) {
              ok = false;
              break;
            }
            const AUVXComplex& v = mean.item(b).m_Vis.lpArray()[p];
            if (!(v.weight > 0)) {
              ok = false;
              break;
            }
            phase += loop(k) < 0 ? -v.phase() : v.phase();
            inv += 1.0 / v.weight;
          }
          if (!ok) continue;
          // Variances add along a loop, so its weight is the inverse of the summed inverse
          // weights: two baselines of weight 4 give 1 / (0.25 + 0.25) = 2. Adding vectors rather
          // than angles avoids errors where phases wrap.
          S += std::polar(1.0 / inv, phase);
          ++used;
        }
        if (used) sum[(size_t)q * A + j][p] = S, solved[(size_t)q * A + j][p] = 1;
      }
    }
  }
  AGainArrayItem item;
  item.time = s, item.length = e - s;
  item.source = (int16_t)sourceId, item.freqSel = -1, item.model = 2, item.refAnt = (int16_t)ref;
  AGainParItem zero;
  zero.t0 = s, zero.f0 = -1.0;
  item.antenna = (int16_t)ref;
  item.pars.Free();
  for (int p = 0; p < P; ++p) item.pars.Add(zero);
  // The reference gets its item with zero parameters even if no other antenna was solved.
  gains.Add(item);
  for (int j = 0; j < A; ++j) {
    const int number = (*antennas)(j).number;
    // The extreme start values make the first solved slot both the lowest and the highest
    // frequency. If no second frequency follows, f1 equals f2 and the coefficient becomes 0.
    std::vector<double> f1((size_t)combinations, 1e38), f2((size_t)combinations, -1e38), p1((size_t)combinations, 0),
        p2((size_t)combinations, 0);
    std::vector<APhJustify> unwrap((size_t)combinations);
    bool has = false;
    for (int q = 0; q < setups; ++q)
      for (int c = 0; c < combinations; ++c)
        for (int i = 0; i < IFs; ++i) {
          const int p = i * combinations + c;
          if (!solved[(size_t)q * A + j][p]) continue;
          has = true;
          const double f = fq->GetFreq(0, i, q);
          // arg yields only -pi to pi. Each combination has its own APhJustify, fed in order of
          // setup and then IF, so phases of different combinations do not mix.
          const double ph = unwrap[(size_t)c].Justify(std::arg(sum[(size_t)q * A + j][p]));
          if (f < f1[(size_t)c]) f1[(size_t)c] = f, p1[(size_t)c] = ph;
          if (f > f2[(size_t)c]) f2[(size_t)c] = f, p2[(size_t)c] = ph;
        }
    if (!has) continue;
    item.antenna = (int16_t)number;
    item.pars.Free();
    std::vector<float> coef((size_t)combinations);
    for (int c = 0; c < combinations; ++c) {
      const double sign = number < ref ? -1 : 1;
      coef[(size_t)c] = (float)Dispersive(f1[(size_t)c], sign * p1[(size_t)c], f2[(size_t)c], sign * p2[(size_t)c]);
    }
    // The coefficient belongs to the combination, not the IF, so it is repeated for every IF to
    // fill the slots in their usual order.
    for (int i = 0; i < IFs; ++i)
      for (int c = 0; c < combinations; ++c) {
        AGainParItem par = zero;
        par.c[0] = coef[(size_t)c];
        item.pars.Add(par);
      }
    gains.Add(item);
  }
  return 1;
}

int AmpfixTask5WorkDlg::SolutionPass(AUVXFile& in, AGainArray& gains, AArray<AStokesMix>& mixes, AUVXStokes& gainStokes,
                                     int* stamps) {
  // A zero or negative length would keep the loop that advances e from ever ending.
  if (!(m_interval.TD > 0)) return 0;
  std::unique_ptr<AUVXTable> an(in.GetTable("AN"));
  if (!an) return 0;
  AUVXAntenns antennas;
  antennas.Init(*an);
  an.reset();
  AUVXFqTbl fq(in, sourceId);
  const int setups = fq.GetFreqSels();
  std::vector<std::unique_ptr<AUVXTimeMeanArray>> own;
  Solve solve;
  for (int q = 0; q < setups; ++q) {
    // own holds the accumulators and solve.acc only points at them in the same order, so q means
    // the same setup in both.
    own.push_back(std::make_unique<AUVXTimeMeanArray>(1));
    solve.acc.push_back(own.back().get());
  }
  AUVXStokes dataStokes(in);
  const int nComb = GainCombinations(dataStokes, mixes, gainStokes);
  const int nIF = fq.GetIFs() > 0 ? fq.GetIFs() : 1;
  gains = AGainArray(nIF, nComb);
  solve.fq = &fq, solve.antennas = &antennas, solve.refTlsc = refTlsc, solve.sourceId = sourceId;
  solve.IFs = nIF, solve.combinations = nComb, solve.stop = &stopFlag;
  AUVXRead reader(&in, sourceId, m_progress.m_hWnd ? &m_progress : nullptr);
  AmpfixTask5TIRead reading(&reader, m_interval.TS, m_interval.TE, &mixes, nIF);
  const double L = m_interval.TD;
  double s = m_interval.TS, e = m_interval.TS + L;
  int n = 0;
  while (AUVXTimeMeanArray* mean = reading.GetTimeInterval()) {
    if (stopFlag) return 0;
    ++n;
    mean->CalculateMean();
    const double t = mean->GetStartTime();
    if (t < s) continue;
    // The finished interval must be solved before its accumulators are emptied. With TS 0 and TD
    // 10, a stamp at 37 solves 0 to 10 and moves on to 30 to 40; the empty intervals between get
    // no items. A stamp exactly at e still belongs to the current interval.
    if (t > e) {
      if (!solve(s, e, gains)) return 0;
      for (auto& a : own) a->Init();
      while (t > e) e += L;
      s = e - L;
    }
    const int q = fq.GetFreqSelNum(reading.fqSel);
    if (q < 0 || q >= setups) continue;
    for (int k = 0; k < mean->count(); ++k) {
      AUVXTimeMeanItem& it = mean->item(k);
      own[(size_t)q]->Add(&it.m_Vis, it.m_BL, mean->GetStartPos(), s, e);
    }
  }
  if (stamps) *stamps = n;
  // A failed read also ends the loop, so it must be told apart from the end of the data.
  if (stopFlag || reader.Failed()) return 0;
  // No later stamp triggers the last interval, so it is solved here.
  return solve(s, e, gains);
}

int AmpfixTask5WorkDlg::Working() {
  AUVXFile in;
  if (!in.Open(inPath, 0)) return 0;
  AUVXHeader header(in);
  AUVXStokes dataStokes = header.stokes;
  AArray<AStokesMix> mixes;
  AUVXStokes gainStokes;
  AGainArray gains;
  Status("");
  if (!SolutionPass(in, gains, mixes, gainStokes)) return 0;
  if (writeGain) {
    // The gain file is replaced only when written whole.
    AGainFileHdr hdr;
    hdr.SetStokes(mixes);
    hdr.SetSrcs(gains);
    hdr.date = header.info.obsDate;
    CString scratch;
    int ok = TaskScratchFile(gainPath, scratch);
    if (ok) {
      AFile f;
      // Close belongs to the chain because a write error may show only there, and the scratch file
      // must be complete before it replaces the gain file.
      ok = f.Open(scratch, 0x8101) && hdr.Store(f) && gains.Store(f) && f.Close();
      ok = ok && ReplaceByScratch(scratch, gainPath);
      if (!ok) plat::removeFile(scratch);
    }
    if (!ok) {
      AfxMessageBox("Can`t write gain file: " + gainPath, MB_OK);
      return 0;
    }
  }
  AUVXFile out;
  errno = 0;
  if (!out.Open(outPath, 1)) {
    AfxMessageBox(WriteFailure(shown.IsEmpty() ? outPath : shown, errno), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  Status("");
  // Unlike the table in SolutionPass, this one is not tied to the calibrator, since the copy also
  // meets other sources.
  AUVXFqTbl all(in);
  APhCWork2ZID copy(&in, &out, &m_progress, &stopFlag);
  copy.m_gains = &gains, copy.m_fq = &all, copy.sourceId = sourceId;
  copy.dataStokes = dataStokes, copy.gainStokes = gainStokes;
  const int ok = copy.Run();
  if (!ok) {
    TellWriteFailure(out, shown.IsEmpty() ? outPath : shown);
    gains.ReportLinearErrors();
    out.Abandon();
    return 0;
  }
  gains.ReportLinearErrors();
  // Records left out do not make the task fail; their number only goes to the status line.
  if (copy.dropped) {
    CString text;
    text.Format("%d records without a gain left out", copy.dropped);
    Status(text);
  }
  return CloseTaskOutput(out, shown.IsEmpty() ? outPath : shown);
}
