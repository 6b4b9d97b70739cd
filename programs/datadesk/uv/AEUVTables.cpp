/*
 * Backs a table of single visibilities with the UV file itself, holding one record in memory at a
 * time. A row's data come through Point, which stores the previous record if it was modified,
 * loads the row's own one and returns a pointer into that buffer. Edits change the buffer and call
 * Touch, so the write happens later: when a row of another record is asked for, at Flush or in the
 * destructor. After a failed write Point returns null, which blanks the cells and stops further
 * edits. AEUVRTable adds an abscissa and a model column over the same buffer.
 */
#include "AEUVTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <platcore/CWinApp.h>

#include "ARandSearch.h"
#include "foundation/Convert.h"
#include "interaction/tables/MarkTableDraw.h"
#include "print/APrintOut.h"
#include "print/APrinter.h"
#include "zid/ABaseLine.h"
#include "zid/StoredRanges.h"

namespace {
constexpr double kDeg = 180.0 / M_PI;
constexpr int kTableId = 1010;

void PrintWindow(ABWindow* w) {
  APrintOut out("privet");
  out.SetPrintWindow(w);
  APrinter(AfxGetApp()).Printing(&out);
}
}  // namespace

BEGIN_MESSAGE_MAP(AEUVPlaneTable, AMarkTable)
ON_COMMAND(ID_UV_COPY_TABLE, OnCopyTable)
END_MESSAGE_MAP()

AEUVPlaneTable::AEUVPlaneTable() = default;

AEUVPlaneTable::~AEUVPlaneTable() {
  // The last edited record may exist only in memory, so it must be stored while the file is still
  // open.
  Flush();
  file.Close();
}

int AEUVPlaneTable::SetParameters(AEUVRPosArray* l, const CString& p, int stokesIndex, int t, int snrOn) {
  list = l;
  path = p;
  stokes = stokesIndex;
  type = t;
  snr = snrOn;
  // Forgets the cached record and setup, so that the first Point loads both from the newly opened
  // file.
  record = -1;
  setup = -1;
  if (!file.Open(path, 0)) return 0;
  vis.GrowBy(file);
  // Column 0 holds the row numbers, so a value column 6 needs seven columns; without values six
  // are enough.
  const int n = ValueColumn() ? 7 : 6;
  ATableColumn cols[7] = {{25, cfQuarterUnits}, {20, cfQuarterUnits}, {25, cfQuarterUnits}, {30, cfQuarterUnits},
                          {60, cfQuarterUnits}, {60, cfQuarterUnits}, {60, cfQuarterUnits}};
  if (ValueColumn()) cols[ValueColumn()].flags |= cfEdit;
  setColumnPar(cols, n);
  setRows(list ? list->count() : 0);
  setOptions(15);
  ASelectRect first{1, 1, 1, 1};
  SetSelectRect(first);
  return 1;
}

void AEUVPlaneTable::Failed() {
  // The flag goes up before the message box opens: the box runs its own message loop, and a
  // repaint during it can come back into Point, which then returns null instead of trying the
  // write again.
  if (writeFailed) return;
  writeFailed = 1;
  AfxMessageBox(AEUVWalkFailure(kWalkWriteFailed, path), MB_OK);
}

// Writes the visibilities at their record position, then passes the ranges noted from them to the
// file. On failure modified stays set, so a later call, such as the destructor's, tries again but
// shows no second message.
int AEUVPlaneTable::Flush() {
  if (!modified || record < 0) return 1;
  zid::StoredRanges stored;
  const int written = file.SeekUVVis(record) && vis.store(file);
  if (written) stored.Note(vis);
  if (!stored.Store(file) || !written) {
    Failed();
    return 0;
  }
  modified = 0;
  ++writes;
  return 1;
}

// The returned pointer is good only until a row of another record is asked for, because the load
// reuses the same buffer. Rows of one record that follow each other cost a single load and at most
// one write.
AUVXComplex* AEUVPlaneTable::Point(int row) {
  if (!list || row < 1 || row > list->count() || writeFailed) return nullptr;
  const AEUVRPosRec& p = (*list)(row - 1);
  if (p.record != record) {
    if (!Flush()) return nullptr;
    if (!file.SeekUVGroup(p.record) || !group.load(file) || !vis.load(file)) {
      // The buffers may be half loaded here; -1 makes the next call load again and keeps Flush
      // from writing them.
      record = -1;
      return nullptr;
    }
    record = p.record;
    modified = 0;
    if (group.freqSel() != setup || !freqs) {
      setup = group.freqSel();
      freqs = std::make_unique<AUVXFreqs>(file, setup);
    }
  }
  // Stokes values of one frequency lie side by side: with 4 Stokes, frequency 3 and Stokes index 1
  // give element 4 * 3 + 1 = 13.
  const int e = vis.stokes() * p.freq + stokes;
  return e >= 0 && e < vis.count() ? &vis.lpArray()[e] : nullptr;
}

// Uses the frequencies of the loaded record's setup, so Point(row) must have succeeded first. A
// frequency number out of range gives 0.
double AEUVPlaneTable::Freq(int row) const {
  const int k = FreqOf(row);
  return freqs && k >= 0 && k < freqs->freqs() ? (*freqs)(k) : 0.0;
}

CString AEUVPlaneTable::ValueText(const AUVXComplex& c) const {
  if (type == kUVPhase) return valToStr(AEUVValue(kUVPhase, c, 1.0));
  return valToStr(AEUVValue(type, c, Scale(c)));
}

CString AEUVPlaneTable::hdrCellAsStr(int row, int col, void*) {
  if (row >= 1 && col == 0) return toStr(row, "%d");
  if (row != 0) return "";
  static const char* const kValues[] = {"", "Real part", "Im. part", "Amplitude", "Phase"};
  // This test must come before the fixed names: in the radius table the value column is 5, which
  // would otherwise read "V".
  if (col == ValueColumn()) return type >= 1 && type <= 4 ? kValues[type] : "";
  static const char* const kNames[] = {"", "Flag", "Freq #", "Baseline", "U", "V"};
  return col >= 1 && col <= 5 ? kNames[col] : "";
}

CString AEUVPlaneTable::ColumnText(int row, int col) {
  AUVXComplex* c = Point(row);
  if (!c) return "";
  switch (col) {
    case 1: return c->weight > 0 ? "v" : "x";
    case 2: return toStr(FreqOf(row), "%d");
    case 3: return toStr((int)group.ant1, "%d") + "-" + toStr((int)group.ant2, "%d");
    case 4: return valToStr(group.u() * Freq(row));
    case 5: return valToStr(group.v() * Freq(row));
    default: return col == ValueColumn() ? ValueText(*c) : CString();
  }
}

CString AEUVPlaneTable::cellAsStr(int row, int col, void* spare) {
  AUVXComplex* c = Point(row);
  if (spare) *(int*)spare = c && c->weight > 0;
  return c ? ColumnText(row, col) : CString();
}

CString AEUVPlaneTable::strCell(int row, int col) { return cellAsStr(row, col, nullptr); }

// Accepts only text that is a finite number from start to end, so "12a" and an empty cell are
// refused and leave the point as it was.
int AEUVPlaneTable::setCellStr(int row, int col, const CString& text) {
  if (col != ValueColumn()) return 0;
  const char* s = text.GetString();
  char* end = nullptr;
  const double x = std::strtod(s, &end);
  if (end == s || *end != 0 || !std::isfinite(x)) return 0;
  AUVXComplex* c = Point(row);
  if (!c) return 0;
  // Undoes the weight scaling of the displayed value. With snr on and a weight of -4, typing the
  // amplitude 20 stores 5; a weight of 0 divides by 1.
  const double d = snr && c->weight != 0 ? std::fabs((double)c->weight) : 1.0;
  const double a = std::hypot((double)c->re, (double)c->im), p = std::atan2((double)c->im, (double)c->re);
  switch (type) {
    case kUVReal: c->re = (float)(x / d); break;
    case kUVImag: c->im = (float)(x / d); break;
    // Keeps the phase. A point at zero has phase 0 from atan2, so its new amplitude goes wholly
    // into the real part.
    case kUVAmplitude:
      c->re = (float)(std::cos(p) * x / d);
      c->im = (float)(std::sin(p) * x / d);
      break;
    // Keeps the amplitude; the typed phase is in degrees.
    case kUVPhase:
      c->re = (float)(a * std::cos(x / kDeg));
      c->im = (float)(a * std::sin(x / kDeg));
      break;
    default: return 0;
  }
  Touch();
  RedrawRow(row);
  return 1;
}

void AEUVPlaneTable::Touch() {
  // modified concerns the loaded record and is cleared once it is stored; changed stays set, so
  // the caller knows after closing that the graph must be redrawn.
  modified = 1;
  changed = 1;
}

void AEUVPlaneTable::RedrawRow(int row) {
  if (!m_hWnd) return;
  CRect client, r = cellRect(row, 0);
  GetClientRect(&client);
  r.left = client.left;
  r.right = client.right;
  InvalidateRect(&r, FALSE);
}

void AEUVPlaneTable::SetWeight(int row, int valid) {
  AUVXComplex* c = Point(row);
  if (!c) return;
  // The sign of the weight is the flag and its size is kept, so unflagging brings back the old
  // weight. A weight of 0 has no sign to turn and goes on showing as flagged.
  c->weight = valid ? std::fabs(c->weight) : -std::fabs(c->weight);
  Touch();
}

void AEUVPlaneTable::changeCell(int row, int col) {
  if (col != 1) return;
  AUVXComplex* c = Point(row);
  if (!c) return;
  c->weight = c->weight > 0 ? -std::fabs(c->weight) : std::fabs(c->weight);
  Touch();
  RedrawRow(row);
}

int AEUVPlaneTable::cmMark(int valid) {
  const ASelectRect s = NormalSelection();
  // Stops at the first failed write, since Point would refuse the remaining rows anyway.
  for (int row = s.anchorRow; row <= s.endRow && !writeFailed; ++row) SetWeight(row, valid);
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

int AEUVPlaneTable::cmMarkAll(int valid) {
  for (int row = 1; row <= rows() && !writeFailed; ++row) SetWeight(row, valid);
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

void AEUVPlaneTable::OnCopyTable() { CopyToClipboardAsText(0); }

void AEUVPlaneTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  CString text = hdrCellAsStr(row, col, nullptr);
  if (row == 0)
    marktables::DrawCentred(dc, rect, text);
  else
    marktables::DrawRowHeader(dc, rect, text);
}

void AEUVPlaneTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  int valid = 0;
  const CString text = cellAsStr(row, col, &valid);
  if (col == 1) {
    DrawMarkImage(dc, rect, valid ? imMarked : imUnmarked, (rect.Width() - 16) / 2);
    return;
  }
  // Flagged rows are written in red; the old colour is put back for the next cell.
  const COLORREF old = valid ? 0 : dc.SetTextColor(RGB(255, 0, 0));
  marktables::DrawCentred(dc, rect, text);
  if (!valid) dc.SetTextColor(old);
}

// ---- radius and (u, v, w) table
BEGIN_MESSAGE_MAP(AEUVRTable, AEUVPlaneTable)
ON_COMMAND(ID_UV_APPROX_SELECTED, OnApproxSelected)
ON_COMMAND(ID_UV_APPROX_ALL, OnApproxAll)
END_MESSAGE_MAP()

int AEUVRTable::SetParameters(AEUVRPosArray* l, const CString& p, int stokesIndex, int t, int k, int snrOn, double a,
                              ARSearch* f) {
  kind = k;
  angle = a;
  fit = f;
  if (!AEUVPlaneTable::SetParameters(l, p, stokesIndex, t, snrOn)) return 0;
  ATableColumn cols[7] = {{25, cfQuarterUnits}, {20, cfQuarterUnits}, {25, cfQuarterUnits}, {30, cfQuarterUnits},
                          {60, cfQuarterUnits}, {60, cfQuarterUnits | cfEdit}, {60, cfQuarterUnits}};
  // Replaces the base class's layout: the editable value moves to column 5, and the model column 6
  // exists only with a fit.
  setColumnPar(cols, fit ? 7 : 6);
  return 1;
}

CString AEUVRTable::hdrCellAsStr(int row, int col, void* spare) {
  if (row != 0 || (col != 4 && col != 6)) return AEUVPlaneTable::hdrCellAsStr(row, col, spare);
  if (col == 6) return fit ? "Aproximation" : "";
  static const char* const kNames[] = {"R(u, v)", "R(u, w)", "R(v, w)", "U", "V", "W", "(for angle)", "Time",
                                       "R(u, v, w)"};
  return kind >= 0 && kind <= 8 ? kNames[kind] : "";
}

double AEUVRTable::Abscissa(int row) {
  if (!Point(row)) return 0;
  const double f = Freq(row), u = group.u() * f, v = group.v() * f, w = group.w() * f;
  switch (kind) {
    case kAbsRuv: return std::sqrt(u * u + v * v);
    case kAbsRuw: return std::sqrt(u * u + w * w);
    case kAbsRvw: return std::sqrt(v * v + w * w);
    case kAbsU: return u;
    case kAbsV: return v;
    case kAbsW: return w;
    // For position angle 0 AEUVTheta gives 270 degrees, where the projection is v; for 90 it gives
    // 360 degrees, where it is u.
    case kAbsAngle: return std::cos(angle) * u - std::sin(angle) * v;
    case kAbsTime: return group.uvTime();
    default: return std::sqrt(u * u + v * v + w * w);
  }
}

CString AEUVRTable::ColumnText(int row, int col) {
  AUVXComplex* c = Point(row);
  if (!c) return "";
  if (col == 4) return kind == kAbsTime ? timeToStr(group.uvTime(), 0) : valToStr(Abscissa(row));
  if (col == 6) return fit ? valToStr(GaussModel(fit, Abscissa(row))) : CString();
  return AEUVPlaneTable::ColumnText(row, col);
}

// Puts the model in place of the measured values, with the same weight division as setCellStr;
// flags are untouched. The row limits are clipped to the table.
int AEUVRTable::Approximate(int first, int last) {
  if (!fit) return 0;
  for (int row = std::max(first, 1); row <= std::min(last, rows()) && !writeFailed; ++row) {
    AUVXComplex* c = Point(row);
    if (!c) continue;
    const double m = GaussModel(fit, Abscissa(row));
    const double d = snr && c->weight != 0 ? std::fabs((double)c->weight) : 1.0;
    const double a = std::hypot((double)c->re, (double)c->im), p = std::atan2((double)c->im, (double)c->re);
    switch (type) {
      case kUVReal: c->re = (float)(m / d); break;
      case kUVImag: c->im = (float)(m / d); break;
      case kUVAmplitude:
        c->re = (float)(std::cos(p) * m / d);
        c->im = (float)(std::sin(p) * m / d);
        break;
      case kUVPhase:
        c->re = (float)(a * std::cos(m));
        c->im = (float)(a * std::sin(m));
        break;
      // Skips Touch, so a type without a value does not mark the record for writing.
      default: continue;
    }
    Touch();
  }
  if (m_hWnd) Invalidate(FALSE);
  return 1;
}

void AEUVRTable::OnApproxSelected() {
  const ASelectRect s = NormalSelection();
  Approximate(s.anchorRow, s.endRow);
}

void AEUVRTable::OnApproxAll() { Approximate(1, rows()); }

// ---- dialogs
BEGIN_MESSAGE_MAP(AEUVTblDlg, CDialog)
ON_BN_CLICKED(1026, OnPrint)
END_MESSAGE_MAP()

BOOL AEUVTblDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Table() is virtual, so the derived dialog puts its own table over the same control.
  Table().UpDateControl("", this, kTableId, 0x30000);
  return TRUE;
}

void AEUVTblDlg::OnPrint() { PrintWindow(&Table()); }
