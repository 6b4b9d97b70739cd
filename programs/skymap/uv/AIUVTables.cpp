/*
 * Shows a list of visibility points as table rows and reads a cell's text from the ZID file when
 * it is asked for. SetData must run first: it takes over the points, opens the file and sets up
 * columns and rows. From then on a data cell goes through Seek, which maps its row to a point and
 * loads that point's record, and the scaling and text methods work on what Seek left behind.
 * Record and channel frequencies stay loaded between calls, so neighbouring cells of a row need no
 * second read.
 */
#include "uv/AIUVTables.h"

#include <cmath>

#include <foundation/Convert.h>
#include <platcore/CWinApp.h>
#include <print/APrintOut.h>
#include <print/APrinter.h>

#include "uv/AIUVGraphs.h"
#include "workspace/AIVisParam.h"

// ---- AIUVBaseTable

AIUVBaseTable::~AIUVBaseTable() = default;

// The list is taken before the file is tried, so the caller must not delete it after a failure.
// The caches are emptied because record numbers and setups of the former file mean nothing in the
// new one. The parameters are kept by pointer and have to outlive their use here.
int AIUVBaseTable::Open(const CString& path, AArray<AIUVXPosItem>* list, const AIVisParam& p) {
  points.reset(list);
  param = &p;
  lastRecord = -1;
  freqSetup = -1;
  freqs.reset();
  file.Close();
  if (!file.Open(path, 0)) return 0;
  vis.GrowBy(file);
  return 1;
}

// Row 1 is the first point, since row 0 holds the headings. The result is also 0 when the record
// lacks the point's channel.
int AIUVBaseTable::Seek(int row, int& freqIndex) {
  if (!points || row < 1 || row > points->count() || !file.recSize()) return 0;
  const AIUVXPosItem& it = (*points)(row - 1);
  freqIndex = it.freqIndex;
  if (it.record != lastRecord) {
    // Cleared before the read, so that after a failure halfway the next call reads again instead
    // of using a half-loaded record.
    lastRecord = -1;
    if (!file.SeekUVGroup(it.record) || !group.load(file) || !vis.load(file)) return 0;
    lastRecord = it.record;
    if (group.fqSel != freqSetup || !freqs) {
      freqs = std::make_unique<AUVXFreqs>(file, group.fqSel);
      freqSetup = group.fqSel;
    }
  }
  return freqIndex >= 0 && freqIndex < vis.freqs();
}

// Light seconds times a frequency in Hz give wavelengths: 0.00001 at 5e9 Hz is 50000. A channel
// beyond the frequency list gives 0, so its coordinates show as 0.
double AIUVBaseTable::Scale(int i) const {
  if (!param || param->uvUnit <= 0) return kAIEarthDiameters;
  return freqs && i < freqs->freqs() ? (*freqs)(i) : 0;
}

CString AIUVBaseTable::ValueText(int i) {
  if (!param || valueKind < kAIValRe || valueKind > kAIValPhase) return CString();
  const AStokesMix& m = param->mix;
  const int stokes = vis.stokes();
  auto fits = [stokes](int pos) { return pos >= 0 && pos < stokes; };
  // For these codes the text stays empty when the record lacks a Stokes position the mix needs.
  // Code 0 needs one, A's or, when that is negative, B's; the others need both. With 2 Stokes
  // values, positions 0 and 1 fit and 2 does not.
  if (m.code >= -4 && m.code <= 4 &&
      !(m.code == 0 ? fits(m.A.pos >= 0 ? m.A.pos : m.B.pos) : fits(m.A.pos) && fits(m.B.pos)))
    return CString();
  const AUVXComplex v = m.GetVisible(vis(i), param->snrWeight);
  switch (valueKind) {
    case kAIValRe: return valToStr((double)v.re);
    case kAIValIm: return valToStr((double)v.im);
    case kAIValAmp: return valToStr(std::sqrt((double)v.re * v.re + (double)v.im * v.im));
    // The two-argument arctangent keeps the quadrant, so phases run from -180 to 180 degrees: re
    // -1 and im 1 give 135.
    default: return valToStr(std::atan2((double)v.im, (double)v.re) * kAIDegPerRad);
  }
}

CString AIUVBaseTable::BaselineText() const {
  CString s;
  s.Format("%d-%d", (int)group.ant1, (int)group.ant2);
  return s;
}

CString AIUVBaseTable::ValueName() const {
  static const UINT ids[4] = {15001, 15002, 15003, 15004};
  return valueKind >= 0 && valueKind < 4 ? AIVisText(ids[valueKind]) : CString();
}

CString AIUVBaseTable::hdrCellAsStr(int row, int col, void*) {
  if (row == 0) {
    if (col == 1) return "Baseline";
    if (col == 2) return "Freq. (#)";
    return col >= 3 ? ColumnName(col) : CString();
  }
  CString s;
  s.Format("%d", row);
  return s;
}

void AIUVBaseTable::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  dc.SetBkMode(TRANSPARENT);
  CRect r = rect;
  const CString text = row == 0 ? hdrCellAsStr(row, col, nullptr) : hdrCellAsStr(row, col, nullptr) + " ";
  dc.DrawText(text, &r, (row == 0 ? DT_CENTER : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE);
}

void AIUVBaseTable::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  dc.SetBkMode(TRANSPARENT);
  CRect r = rect;
  dc.DrawText(cellAsStr(row, col, nullptr), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// ---- AIUVWTTable

int AIUVWTTable::SetData(const CString& path, AArray<AIUVXPosItem>* list, const AIVisParam& p, int x, int value,
                         double a) {
  xKind = x;
  valueKind = value;
  angle = a;
  if (!Open(path, list, p)) return 0;
  ATableColumn columns[5] = {{25, cfQuarterUnits}, {30, cfQuarterUnits}, {30, cfQuarterUnits},
                             {70, cfQuarterUnits}, {70, cfQuarterUnits}};
  setColumnPar(columns, 5);
  setRows(points ? points->count() : 0);
  setOptions(optHeaderRow | optVertLines | optHorzLines | optMultiSelect);
  SetSelectOneCell(1, 1);
  return 1;
}

CString AIUVWTTable::ColumnName(int col) {
  if (col == 4) return ValueName();
  if (col != 3) return CString();
  switch (xKind) {
    case kAIXU: return "U";
    case kAIXV: return "V";
    case kAIXW: return "W";
    case kAIXAngle: return "(for angle)";
    case kAIXRadius: return AIVisText(IDS_AI_RADIUS);
    case kAIXTime: return AIVisText(IDS_AI_TIME);
    default: return CString();
  }
}

CString AIUVWTTable::cellAsStr(int row, int col, void*) {
  int i = 0;
  if (col < 1 || col > 4 || !Seek(row, i)) return CString();
  CString s;
  if (col == 1) return BaselineText();
  if (col == 2) {
    s.Format("%d", i);
    return s;
  }
  if (col == 4) return ValueText(i);
  const double sc = Scale(i), u = group.u() * sc, v = group.v() * sc;
  switch (xKind) {
    case kAIXU: return valToStr(u);
    case kAIXV: return valToStr(v);
    case kAIXW: return valToStr(group.w() * sc);
    // The coordinate along the rotated axis, with the angle in radians: at 0 it is u, at -pi/2 it
    // is v.
    case kAIXAngle: return valToStr(std::cos(angle) * u - std::sin(angle) * v);
    case kAIXRadius: return valToStr(std::sqrt(u * u + v * v));
    case kAIXTime: return timeToStr(group.uvTime(), -1);
    default: return CString();
  }
}

// ---- AIUVPlaneTable

int AIUVPlaneTable::SetData(const CString& path, AArray<AIUVXPosItem>* list, const AIVisParam& p, int value) {
  valueKind = value;
  if (!Open(path, list, p)) return 0;
  ATableColumn columns[6] = {{25, cfQuarterUnits}, {30, cfQuarterUnits}, {25, cfQuarterUnits},
                             {60, cfQuarterUnits}, {60, cfQuarterUnits}, {60, cfQuarterUnits}};
  // The first width belongs to the row numbers. Without a value kind the last one is left out, and
  // cellAsStr then refuses column 5.
  setColumnPar(columns, valueKind == kAIValNone ? 5 : 6);
  setRows(points ? points->count() : 0);
  setOptions(optHeaderRow | optVertLines | optHorzLines | optMultiSelect);
  SetSelectOneCell(1, 1);
  return 1;
}

CString AIUVPlaneTable::ColumnName(int col) {
  const bool wl = param && param->uvUnit > 0;
  if (col == 3) return wl ? "U [WL]" : "U [ED]";
  if (col == 4) return wl ? "V [WL]" : "V [ED]";
  return col == 5 && valueKind != kAIValNone ? ValueName() : CString();
}

CString AIUVPlaneTable::cellAsStr(int row, int col, void*) {
  int i = 0;
  if (col < 1 || col > (valueKind == kAIValNone ? 4 : 5) || !Seek(row, i)) return CString();
  CString s;
  switch (col) {
    case 1: return BaselineText();
    case 2: s.Format("%d", i); return s;
    case 3: return valToStr(group.u() * Scale(i));
    case 4: return valToStr(group.v() * Scale(i));
    default: return ValueText(i);
  }
}

// ---- the dialogs

BEGIN_MESSAGE_MAP(AIUVTableDlg, CDialog)
ON_BN_CLICKED(1014, OnPrint)
END_MESSAGE_MAP()

AIUVTableDlg::~AIUVTableDlg() = default;

BOOL AIUVTableDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  Table().UpDateControl("", this, 1011, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_GROUP | WS_TABSTOP);
  return TRUE;
}

void AIUVTableDlg::OnPrint() {
  APrinter printer(AfxGetApp());
  APrintOut out("privet");
  out.SetPrintWindow(&Table());
  printer.Printing(&out);
}
