/*
 * Turns correlation amplitudes into janskys with the gain curves and system temperatures stored in
 * the input file itself. Working loads antennas, header, sources and year first, because ReadTY
 * and the later scaling look things up in them. Run then copies the file through AmpfixZID3Work,
 * which hands its records back to CalibrateRecord. That method picks a curve and a Tsys series for
 * both antennas and passes them to ApplyFactors, where the values are scaled. A result of 0 leaves
 * the record out of the copy, while a product that cannot be scaled is flagged.
 */
#include "tasks/AmpfixTblRunDlg.h"

#include <cerrno>

#include <numbers>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

#include <colour/HLS.h>
#include <foundation/TimeFunc.h>
#include <platcore/uihooks.h>
#include <platgui/gdi.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXTable.h>
#include <zid/AUVXVisibility.h>

#include "amplitude/AntennaFactors.h"
#include "amplitude/ScaleValues.h"
#include "res/resource.h"
#include "tasks/TaskFiles.h"

namespace {


// A column's name without the blanks that pad it.
CString NameOf(const AUVXTable& t, int column) {
  CString n = t.ColumnName(column);
  n.Trim();
  return n;
}

bool Has(const CString& name, const char* part) { return name.Find(part) >= 0; }

// Each numeric element of each column of a row: fn(column, element, value).
template <class Fn>
void EachElement(const AUVXTable& t, int row, const std::vector<CString>& names, Fn fn) {
  // names is indexed by column, so it must hold one entry for each column of t, as Names builds
  // it. Elements that GetNumber cannot deliver are passed over, but fn may still be given a NaN
  // and has to test for it.
  for (int c = 0; c < t.columns(); ++c) {
    const AXTblFormat f = t.ParseFormat(c);
    if (!AXTblFormat::IsNumber(f.type)) continue;
    for (int e = 0; e < f.repeat; ++e) {
      double v = 0;
      if (t.GetNumber(row, c, e, v)) fn(c, names[(size_t)c], e, v);
    }
  }
}

std::vector<CString> Names(const AUVXTable& t) {
  std::vector<CString> n;
  for (int c = 0; c < t.columns(); ++c) n.push_back(NameOf(t, c));
  return n;
}

// Guards the cast, which is undefined for values an int cannot hold: NaN, infinities and
// magnitudes from 2e9 up give 0, while 3.7 gives 3.
int Truncated(double v) { return std::isfinite(v) && std::fabs(v) < 2e9 ? (int)v : 0; }

}  // namespace

AmpfixTblRunDlg::AmpfixTblRunDlg(AUVXFile* in, const CString& outPath, CWnd* parent)
    : AThreadDialog(IDD_TBL_RUN, parent), m_in(in), m_outPath(outPath) {
  // ReadTY adds series made with new and nothing here deletes them by hand, so that is left to the
  // array.
  m_tySeries.SetItemAutoDelete(1);
  m_status.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
  m_progress.bkColour = HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 30, 0);
  m_progress.inset = 1;
}

AmpfixTblRunDlg::~AmpfixTblRunDlg() = default;

void AmpfixTblRunDlg::DoDataExchange(CDataExchange* pDX) {
  AThreadDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RUN_STATUS, m_status);
  DDX_Control(pDX, IDC_RUN_PROGRESS, m_progress);
}

BOOL AmpfixTblRunDlg::OnInitDialog() {
  AThreadDialog::OnInitDialog();
  CString caption;
  // The captions of the task kinds follow one another from IDS_KIND_FIRST; the text-file dialog
  // takes the first, this one the second.
  if (plat::LoadResourceString(IDS_KIND_FIRST + 1, caption)) SetWindowText(caption);
  m_progress.SetBorderAround(0);
  m_progress.SetWindowText("%d%%");
  m_progress.SetRange(0, 100);
  return TRUE;
}

BOOL AmpfixTblRunDlg::DestroyWindow() {
  // The worker is stopped by the base before the lists it reads go.
  const BOOL r = AThreadDialog::DestroyWindow();
  m_antennas.reset();
  m_sources.reset();
  return r;
}

// A missing AN, GC or TY table ends the work with 0 before the output is opened, while a file
// without SU goes on with a default source list.
int AmpfixTblRunDlg::Working() {
  if (stopFlag || !m_in) return 0;
  {
    std::unique_ptr<AUVXTable> an(m_in->GetTable("AN"));
    if (!an) return 0;
    m_antennas = std::make_unique<AUVXAntenns>(*an);
  }
  m_header = AUVXHeader(*m_in);
  std::unique_ptr<AUVXTable> su(m_in->GetTable("SU"));
  m_sources = su ? std::make_unique<AUVXSources>(*su) : std::make_unique<AUVXSources>();
  // ReadTY and ApplyFactors both count days within this year, which puts the Tsys points and the
  // record times on one axis.
  m_year = ObservationYear(m_header.info.obsDate);
  if (!ReadGC() || !ReadTY()) return 0;
  return Run();
}

int AmpfixTblRunDlg::Run() {
  AUVXFile out;
  // Cleared so that a failure message does not report the reason of some earlier call.
  errno = 0;
  if (!out.Open(m_outPath, 1)) {
    AfxMessageBox(WriteFailure(Shown(), errno), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  AmpfixZID3Work work(this, m_in, &out);
  if (!work.Run()) {
    TellWriteFailure(out, Shown());
    out.Abandon();
    return 0;
  }
  // The header is taken from the output, not from m_header, so that whatever the copy wrote there
  // is kept and only the unit changes.
  AUVXHeader h(out);
  std::snprintf(h.info.bunit, sizeof h.info.bunit, "%s", "Jy");
  if (!out.Write(h)) {
    TellWriteFailure(out, Shown());
    out.Abandon();
    return 0;
  }
  return CloseTaskOutput(out, Shown());
}

// Finds the element count of each column first, so that the row buffers fit, then reads the rows.
// Columns are recognised by a part of their name, and the first branch that matches takes the
// element.
int AmpfixTblRunDlg::ReadGC() {
  std::unique_ptr<AUVXTable> t(m_in->GetTable("GC"));
  if (!t) return 0;
  m_status.SetWindowText("Reading the GC Table ...");
  const std::vector<CString> names = Names(*t);
  int nType = 0, nTerm = 0, nGain = 0, nSens1 = 0, nSens2 = 0;
  for (int c = 0; c < t->columns(); ++c) {
    const int repeat = std::max<int>(0, t->ParseFormat(c).repeat);
    const CString& n = names[(size_t)c];
    if (Has(n, "TYPE")) nType = repeat;
    if (Has(n, "NTERM")) nTerm = repeat;
    if (Has(n, "GAIN")) nGain = repeat;
    if (Has(n, "SENS_1")) nSens1 = repeat;
    if (Has(n, "SENS_2")) nSens2 = repeat;
  }
  const bool twoPol = m_in->stokes() >= 2;
  AUVXFqTbl fq(*m_in);
  const int rows = t->rows();
  int shown = -1;
  // Each row once; the items of a setup keep the table's row order.
  std::vector<std::vector<AmpfixTlscItem>> bySetup((size_t)fq.GetFreqSels());
  for (int r = 0; r < rows; ++r) {
    if (stopFlag) return 0;
    std::vector<float> gains((size_t)nGain, 0.0f);
    // At least one element each, because element 0 is read below even when the table lacks the
    // column; it then counts as 0.
    std::vector<int> type((size_t)std::max(1, nType), 0), nterm((size_t)std::max(1, nTerm), 0);
    std::vector<float> sens1((size_t)std::max(1, nSens1), 0.0f), sens2((size_t)std::max(1, nSens2), 0.0f);
    int antenna = 0, fqId = 0;
    bool gainsEnded = false;
    EachElement(*t, r, names, [&](int, const CString& n, int e, double v) {
      const size_t k = (size_t)e;
      if (Has(n, "ANTENNA")) {
        // Adding 0.5 before the truncation rounds a positive number, so 2.9999 becomes antenna 3
        // and not 2.
        antenna = Truncated(v + 0.5);
      } else if (Has(n, "TYPE")) {
        if (!std::isnan(v) && k < type.size()) type[k] = Truncated(v);
      } else if (Has(n, "NTERM")) {
        if (!std::isnan(v) && k < nterm.size()) nterm[k] = Truncated(v);
      } else if (Has(n, "GAIN")) {
        // The first NaN ends the coefficients for good: 0.9, 0.1, NaN, 0.5 is kept as 0.9, 0.1, 0,
        // 0.
        if (std::isnan(v)) gainsEnded = true;
        if (!gainsEnded && k < gains.size()) gains[k] = (float)v;
      } else if (Has(n, "SENS_1")) {
        if (!std::isnan(v) && k < sens1.size()) sens1[k] = (float)v;
      } else if (Has(n, "SENS_2")) {
        if (twoPol && !std::isnan(v) && k < sens2.size()) sens2[k] = (float)v;
      } else if (Has(n, "FREQ")) {
        fqId = Truncated(v);
      }
    });
    AmpfixTlscItem item;
    item.antenna = antenna;
    item.dpfu1 = sens1[0];
    // With a single product the one sensitivity serves both polarisations. A file of LL alone
    // needs this, because code -2 takes its factors from the second polarisation.
    item.dpfu2 = twoPol ? sens2[0] : sens1[0];
    item.type = type[0];
    // Coefficients beyond the GAIN elements are 0, as the zero-filled gain list gives.
    item.nCoef = std::clamp(nterm[0], 0, std::max(nGain, 0));
    // nCoef is at most nGain, so the range stays inside gains: an NTERM of 6 with four GAIN
    // elements copies four.
    item.coef.assign(gains.begin(), gains.begin() + item.nCoef);
    const int k = fq.GetFreqSelNum(fqId);
    if (k >= 0) {
      item.fqId = fqId;
      bySetup[(size_t)k].push_back(item);
    }
    const int p = rows ? (int)(r * 100.0 / rows + 0.5) : 100;
    // The bar is touched only when the whole percentage changes, about a hundred times for 1000
    // rows.
    if (p != shown) m_progress.SetPos(shown = p);
  }
  // CalibrateRecord takes the first match, so of two rows for the same antenna and setup the
  // earlier one counts.
  for (const auto& items : bySetup)
    for (const AmpfixTlscItem& it : items) m_gcItems.Add(it);
  return 1;
}

int AmpfixTblRunDlg::ReadTY() {
  std::unique_ptr<AUVXTable> t(m_in->GetTable("TY"));
  if (!t || !m_antennas) return 0;
  m_status.SetWindowText("Reading the TY Table ...");
  const std::vector<CString> names = Names(*t);
  const int pols = m_in->stokes() == 1 ? 1 : 2, IFs = std::max(1, m_in->IFs());
  AUVXFqTbl fq(*m_in);
  const int setups = fq.GetFreqSels(), antennas = m_antennas->count();
  // Every pair of antenna and setup gets a series, even one that stays empty, so that a * setups +
  // k finds it directly: with 3 setups, antenna index 2 and setup index 1 give series 7.
  for (int s = 0; s < antennas * setups; ++s) {
    auto* series = new AmpfixBLArray;
    series->nValues = IFs * pols;
    m_tySeries.Add(series);
  }
  // Day of the year at the midnight that begins the observation's date, 1 January being day 1.
  // Julian dates change at noon, hence the half days: 2451545.0 goes back to 2451544.5.
  const double day0 = std::floor(m_header.info.obsDate - 0.5) + 0.5 - dateToJD(1, 1, m_year) + 1;
  for (int r = 0; r < t->rows(); ++r) {
    if (stopFlag) return 0;
    auto point = std::make_unique<AmpfixTimeIFItem>(IFs * pols);
    int antenna = 0, fqId = 0;
    EachElement(*t, r, names, [&](int, const CString& n, int e, double v) {
      if (Has(n, "ANTENNA")) {
        antenna = Truncated(v + 0.5);
      } else if (Has(n, "FREQ")) {
        fqId = Truncated(v);
      } else if (n == "TIME") {
        // The column is matched by equality, since a search for the part would also accept a name
        // such as TIME INTERVAL.
        if (std::isfinite(v)) point->time = day0 + v;
      } else if (e < IFs && (Has(n, "TSYS 1") || Has(n, "TSYS 2"))) {
        if (std::isnan(v)) return;
        // One value not above 0 discards the whole row, its other IFs included.
        if (!(v > 0)) point->bad = 1;
        // Two polarisations are interleaved by IF: for e = 2, TSYS 1 goes to element 4 and TSYS 2
        // to element 5. ApplyFactors reads them back in the same layout.
        const int k = pols == 1 ? e : 2 * e + (Has(n, "TSYS 2") ? 1 : 0);
        (*point)(k) = (float)v;
      }
    });
    const int a = m_antennas->IndexForID(antenna), k = fq.GetFreqSelNum(fqId);
    if (a < 0 || k < 0 || point->bad) continue;
    AmpfixBLArray& series = *m_tySeries(a * setups + k);
    series.antenna = antenna;
    series.fqId = fqId;
    // Ownership passes to the series only here; a row rejected above is freed by its unique_ptr.
    series.Add(point.release());
  }
  // Rows out of time order are never interpolated backwards.
  for (int s = 0; s < m_tySeries.count(); ++s) m_tySeries(s)->SortByTime();
  m_progress.SetPos(100);
  return 1;
}

// Looks up both ends by antenna number and setup, and needs a curve and a series for each before
// any value is touched. After the scaling, a record left without a positive weight is dropped too,
// which covers the case that every product was flagged.
int AmpfixTblRunDlg::CalibrateRecord(AUVXGroup& g, AUVXVisibility& v) {
  if (g.flags || g.ant1 == g.ant2 || !m_antennas) return 0;
  const int number[2] = {g.ant1, g.ant2};
  int index[2];
  const AmpfixTlscItem* curve[2] = {nullptr, nullptr};
  const AmpfixBLArray* tsys[2] = {nullptr, nullptr};
  for (int e = 0; e < 2; ++e) {
    if ((index[e] = m_antennas->IndexForID(number[e])) < 0) return 0;
    for (int i = 0; i < m_gcItems.count() && !curve[e]; ++i)
      if (m_gcItems(i).antenna == number[e] && m_gcItems(i).fqId == g.fqSel) curve[e] = &m_gcItems(i);
    for (int i = 0; i < m_tySeries.count() && !tsys[e]; ++i) {
      const AmpfixBLArray* s = m_tySeries(i);
      // A series without points never had its antenna and setup filled in, so it must not count as
      // a match.
      if (s->antenna == number[e] && s->fqId == g.fqSel && s->count() > 0) tsys[e] = s;
    }
    if (!curve[e] || !tsys[e]) return 0;
  }
  if (!ApplyFactors(g, v, curve, tsys, index)) return 0;
  return AnyPositiveWeight(v);
}

// Each end and polarisation gets the factor Tsys / (gain * sensitivity), and a value is multiplied
// by the root of its two factors' product. With gain 1 and sensitivity 0.1, Tsys of 50 and 200
// give 500 and 2000, whose product has the root 1000.
int AmpfixTblRunDlg::ApplyFactors(AUVXGroup& g, AUVXVisibility& v, const AmpfixTlscItem* curve[2],
                                  const AmpfixBLArray* tsys[2], const int index[2]) {
  const AmpfixRecordTime t = RecordTime(m_header.info.obsDate, g.time, m_year);
  const int src = m_sources ? m_sources->IndexForID(g.source) : -1;
  if (src < 0) return 0;
  const double ra = (*m_sources)(src).RAApp * (std::numbers::pi / 180), dec = (*m_sources)(src).DECApp * (std::numbers::pi / 180);
  const double centre[3] = {m_antennas->GetArrayX(), m_antennas->GetArrayY(), m_antennas->GetArrayZ()};
  const int IFs = std::max(1, v.IFs()), S = v.stokes();
  std::vector<double> F[2][2];
  for (int e = 0; e < 2; ++e) {
    std::vector<double> T;
    if (!tsys[e]->Interpolate(t.day, T)) return 0;
    const AmpfixLook look = AntennaFactors((*m_antennas)(index[e]), centre, m_antennas->IsRight(), t.gst, ra, dec);
    const double gain = CurveGain(*curve[e], look, dec);
    F[e][0].assign((size_t)IFs, 1.0);
    F[e][1].assign((size_t)IFs, 1.0);
    // A Tsys element that is not there counts as 0, which makes the factor 0; good() then refuses
    // it and the value is flagged.
    auto at = [&](int j) { return j < (int)T.size() ? T[(size_t)j] : 0.0; };
    for (int i = 0; i < IFs; ++i) {
      const bool one = S == 1;
      // A single product has one Tsys per IF, otherwise the two polarisations alternate, as ReadTY
      // stored them.
      F[e][0][(size_t)i] = at(one ? i : 2 * i) / (gain * curve[e]->dpfu1);
      F[e][1][(size_t)i] = at(one ? i : 2 * i + 1) / (gain * curve[e]->dpfu2);
    }
  }

  int slot[5] = {-1, -1, -1, -1, -1};  // the products I, Q, U, V by code
  for (int s = 0; s < S && s < 8; ++s) {
    const int code = m_header.stokes.codes[s];
    if (code >= 1 && code <= 4) slot[code] = s;
  }
  AUVXVisibility was(v);  // partners as they were before this record was calibrated
  using fc = std::complex<float>;
  const fc i1(0, 1);
  // The comparison is false for NaN as well, so zero, negative, NaN and infinite products are all
  // refused.
  auto good = [](float f) { return f > 0 && std::isfinite(f); };
  for (int i = 0; i < IFs; ++i) {
    const float fRR = (float)(F[0][0][(size_t)i] * F[1][0][(size_t)i]);
    const float fLL = (float)(F[0][1][(size_t)i] * F[1][1][(size_t)i]);
    const float fRL = (float)(F[0][0][(size_t)i] * F[1][1][(size_t)i]);
    const float fLR = (float)(F[0][1][(size_t)i] * F[1][0][(size_t)i]);
    // A negative product gives NaN here, but good() refuses that product and the NaN is never
    // stored.
    const float sRR = std::sqrt(fRR), sLL = std::sqrt(fLL), sRL = std::sqrt(fRL), sLR = std::sqrt(fLR);
    for (int s = 0; s < S && s < 8; ++s) {
      const int code = m_header.stokes.codes[s];
      bool scaled = false;
      for (int c = 0; c < v.channels(); ++c) {
        AUVXComplex& x = v(c, i, s);
        auto partner = [&](int code) { return was(c, i, slot[code]).FC(); };
        const fc z = was(c, i, s).FC();
        fc out = z;
        switch (code) {
          case -1: scaled = good(fRR), out = z * sRR; break;
          case -2: scaled = good(fLL), out = z * sLL; break;
          case -3: scaled = good(fRL), out = z * sRL; break;
          case -4: scaled = good(fLR), out = z * sLR; break;
          case 1:
            if ((scaled = slot[4] >= 0 && good(fRR) && good(fLL))) {
              // RR is I + V and LL is I - V, so both are rebuilt, scaled and averaged back. I = 3
              // and V = 1 with roots 2 and 1 give (4 * 2 + 2 * 1) / 2 = 5.
              const fc V = partner(4);
              out = ((z + V) * sRR + (z - V) * sLL) / 2.0f;
            }
            break;
          case 4:
            if ((scaled = slot[1] >= 0 && good(fRR) && good(fLL))) {
              const fc I = partner(1);
              out = ((I + z) * sRR - (I - z) * sLL) / 2.0f;
            }
            break;
          case 2:
            if ((scaled = slot[3] >= 0 && good(fRL) && good(fLR))) {
              const fc U = partner(3), RL = z + i1 * U, LR = z - i1 * U;
              out = (RL * sRL + LR * sLR) / 2.0f;
            }
            break;
          case 3:
            if ((scaled = slot[2] >= 0 && good(fRL) && good(fLR))) {
              const fc Q = partner(2), RL = Q + i1 * z, LR = Q - i1 * z;
              // RL is Q + iU and LR is Q - iU. For Q = 2, U = 0 and roots 3 and 1 they become 6
              // and 2, hence Q = 4 and U = -2i.
              out = (RL * sRL - LR * sLR) / (2.0f * i1);
            }
            break;
          default: break;
        }
        // Whether a product can be scaled depends on its code and IF, not on the channel, so this
        // leaves at the first channel with nothing stored.
        if (!scaled) break;
        x = out;
      }
      // A value that stays unscaled is flagged, so that nothing in correlation units is read as Jy.
      if (!scaled) FlagValues(v, i, s);
    }
  }
  return 1;
}

// The copy shares the dialog's progress bar and stop flag, so stopping the dialog reaches it.
AmpfixZID3Work::AmpfixZID3Work(AmpfixTblRunDlg* dlg, AUVXFile* in, AUVXFile* out)
    : AWork2ZID(in, out, &dlg->m_progress, &dlg->stopFlag), m_dlg(dlg) {}

int AmpfixZID3Work::Init() {
  m_dlg->m_status.SetWindowText("Calibration process with tables ...");
  return 1;
}

int AmpfixZID3Work::Working(AUVXGroup& g, AUVXVisibility& v, int) { return m_dlg->CalibrateRecord(g, v); }
