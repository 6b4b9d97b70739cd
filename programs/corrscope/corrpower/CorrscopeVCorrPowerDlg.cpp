/*
 * Steps through the records of one baseline and plots a spectrum or correlation curve for each
 * marked IF. A timer starts Scan, whose worker thread collects the matching record numbers in
 * records_; a scroll position then picks one. FillWorkArrays reads that record into work_, one row
 * per IF, and Draw builds a new axis whose curves point into those rows. New data therefore needs
 * both calls in that order, while new limits need only Draw. The plot window passes its menu
 * commands and cut rectangles back to the dialog, which holds the limits.
 */
#include "corrpower/CorrscopeVCorrPowerDlg.h"

#include <algorithm>
#include <cmath>

#include <foundation/Convert.h>
#include <foundation/RunWorkerThread.h>
#include <platcore/CWinApp.h>
#include <platcore/uihooks.h>
#include <platgui/CDC.h>
#include <platgui/CMenu.h>
#include <platgui/commctrl.h>
#include <platgui/winapi.h>
#include <print/APrintOut.h>
#include <print/APrinter.h>
#include <zid/AUVXAntenns.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXGroup.h>
#include <zid/AUVXPosIndex.h>
#include <zid/AUVXVisibility.h>

#include "corrpower/CorrscopeCorrPower.h"
#include "res/resource.h"
#include "results/ABTBLDlg.h"
#include "results/ACRFQTable.h"
#include "results/ACutLevDlg.h"
#include "results/ARangeDlg.h"

using namespace corrscope;

namespace {
const char* const kVisAs[] = {"Real part", "Imag. part", "Amplitude", "Phase"};
const char* const kFuncTypes[] = {"Visibility", "Correlation"};
const char* const kScales[] = {"1", "2", "4", "8", "16"};
// Used as a factor on a length in light seconds: 0.01 prints as 0.2350 Earth diameters.
constexpr double kEarthDiameters = 23.502077453747255;  // light seconds per Earth diameter

// The pair 1e38, -1e38 stands for "no range" and fails the first test, as does an empty range with
// equal ends.
bool isSet(double lo, double hi) { return lo < hi && lo < 1e37 && hi > -1e37; }

// A missing table or an unknown id gives the number itself as text, so the header of the plot is
// complete without names.
CString antennaName(const AUVXAntenns* a, int id) {
  auto* an = const_cast<AUVXAntenns*>(a);
  if (an && an->IndexForID(id) >= 0) {
    CString s = an->ForID(id).Name();
    s.TrimRight();
    return s;
  }
  CString s;
  s.Format("%d", id);
  return s;
}
}  // namespace

// ---- the curve

AGraphVisVsFQ::AGraphVisVsFQ(ABAxis* axis, int k, int type, const std::complex<float>* r, int n, double x0,
                             double dx)
    : AGraph(axis, 0), kind(k), funcType(type), row(r), count(n), start(x0), step(dx) {}

// Limits that are set win over the data on each axis separately. Without y limits, a phase curve
// gets the fixed range -180 to 180 and the other kinds are scaled from their values.
void AGraphVisVsFQ::getMinMax(TMinMax& r) {
  if (!row || count < 1) return;
  if (isSet(xMin, xMax)) {
    r.x.check(xMin);
    r.x.check(xMax);
  } else {
    r.x.check(start);
    r.x.check(start + (count - 1) * step);
  }
  if (isSet(yMin, yMax)) {
    r.y.check(yMin);
    r.y.check(yMax);
    return;
  }
  if (kind == 3) {
    r.y.check(-180);
    r.y.check(180);
    return;
  }
  // All points are scanned, including those outside a set x range, so cutting in x does not
  // rescale y.
  double lo = 1e300, hi = -1e300;
  for (int i = 0; i < count; ++i) {
    const double v = VisValue(row[i], kind);
    lo = std::min(lo, v), hi = std::max(hi, v);
  }
  // An amplitude axis starts at 0 and leaves 5 percent of room above the peak: a maximum of 4
  // gives 0 to 4.2.
  r.y.check(kind == 2 ? 0.0 : lo * 1.05);
  r.y.check(hi * 1.05);
}

CString AGraphVisVsFQ::LabelText() const {
  if (!row || count < 1) return CString();
  const std::vector<std::complex<float>> points(row, row + count);
  // Without a set range the limits are wide enough to take in the whole curve.
  const double lo = isSet(xMin, xMax) ? xMin : -1e300, hi = isSet(xMin, xMax) ? xMax : 1e300;
  return VisLabelOf(points, start, step, lo, hi, kind, funcType).text;
}

void AGraphVisVsFQ::draw(CDC& dc, CRect& rect, TMinMax& range) {
  if (!axis || !row || count < 1) return;
  const double lo = range.x.min, hi = range.x.max;
  // The line starts at the last point before the visible range and ends at the first one beyond
  // it, so it reaches both edges of the plot and does not stop at the outermost inner points.
  int first = 0, last = count - 1;
  for (int i = 0; i < count; ++i)
    if (start + i * step < lo) first = i;
  for (int i = count - 1; i >= 0; --i)
    if (start + i * step > hi) last = i;
  CPen pen(PS_SOLID, lineWidth, colour);
  CPen* oldPen = dc.SelectObject(&pen);
  for (int i = first; i <= last; ++i) {
    const int gx = axis->RPXtoGPX(start + i * step), gy = axis->RPYtoGPY(VisValue(row[i], kind));
    if (i == first) dc.MoveTo(gx, gy);
    else dc.LineTo(gx, gy);
  }
  // The old pen goes back before the local one is destroyed, because a GDI object must not be
  // deleted while it is selected. The font below is handled the same way.
  dc.SelectObject(oldPen);
  CFont font;
  ABAxis::CreateAxisFont(font, axis->getFHeight() * 9 / 10, 0, 0);
  CFont* oldFont = dc.SelectObject(&font);
  const int mode = dc.SetBkMode(TRANSPARENT);
  const COLORREF old = dc.SetTextColor(axis->workColor(1));
  // A strip one text line high along the top edge, shared by the label at the right and the
  // curve's name at the left.
  CRect top(rect.left + 2, rect.top + 1, rect.right - 2, rect.top + 1 + axis->getFHeight() + 4);
  dc.DrawText(LabelText(), &top, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  dc.SetTextColor(axis->workColor(2));
  dc.DrawText(name, &top, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  dc.SetTextColor(old);
  dc.SetBkMode(mode);
  dc.SelectObject(oldFont);
}

// ---- the plot window

BEGIN_MESSAGE_MAP(ACorSpecViewWnd, AMultiAxisDlgWnd)
ON_COMMAND_RANGE(ACorSpecViewWnd::ID_MIN_MAX, ACorSpecViewWnd::ID_CANCEL, OnCommandToDialog)
END_MESSAGE_MAP()

void ACorSpecViewWnd::amMenuParse(CMenu* popup) {
  // The base class sees the menu first, then the cut commands are set by mode: Cut is open only
  // outside cut mode, Execute and Cancel only within it.
  AMultiAxisDlgWnd::amMenuParse(popup);
  if (!popup) return;
  popup->EnableMenuItem(ID_CUT, MF_BYCOMMAND | (cutMode ? MF_GRAYED : MF_ENABLED));
  popup->EnableMenuItem(ID_EXECUTE, MF_BYCOMMAND | (cutMode ? MF_ENABLED : MF_GRAYED));
  popup->EnableMenuItem(ID_CANCEL, MF_BYCOMMAND | (cutMode ? MF_ENABLED : MF_GRAYED));
}

CString ACorSpecViewWnd::GetSubscript() { return "Figure 1 (" + title + ") ~C."; }

// Outside cut mode the rectangle goes to the base class alone. A negative left edge means that
// there is no rectangle, matching the -1 region the dialog sets when it enters or leaves cut mode.
// Otherwise the pixel edges are converted to x values before the dialog gets them.
void ACorSpecViewWnd::SendAboutRect(CRect& r) {
  AMultiAxisDlgWnd::SendAboutRect(r);
  if (!cutMode || !axis || r.left < 0) return;
  if (owner) {
    axis->setGraphItem(1);
    owner->Cut(axis->GPXtoRPX(r.left), axis->GPXtoRPX(r.right));
  }
}

// The limits and the cut state are changed by the dialog, so the command is only passed on.
void ACorSpecViewWnd::OnCommandToDialog(UINT id) {
  if (owner) owner->OnPlotCommand(id);
}

// ---- the dialog

BEGIN_MESSAGE_MAP(CorrscopeVCorrSpecDlg, AResizeDlg)
  ON_WM_TIMER()
  ON_WM_HSCROLL()
  ON_CBN_SELCHANGE(IDC_CS_VISAS, OnVisAs)
  ON_CBN_SELCHANGE(IDC_CS_FUNC, OnFuncType)
  ON_CBN_SELCHANGE(IDC_CS_SCALE, OnScale)
  ON_BN_CLICKED(IDC_CS_PRINT, OnPrint)
END_MESSAGE_MAP()

CorrscopeVCorrSpecDlg::CorrscopeVCorrSpecDlg(CWnd* parent) : AResizeDlg(IDD, parent) {}

CorrscopeVCorrSpecDlg::~CorrscopeVCorrSpecDlg() = default;

BOOL CorrscopeVCorrSpecDlg::OnInitDialog() {
  AResizeDlg::OnInitDialog();
  // IFs_ lists the numbers of the marked IFs in rising order, and row r of work_ belongs to
  // IFs_[r]. Marks 0, 1, 0, 1 give IFs_ = {1, 3} and two rows.
  IFs_.clear();
  for (int i = 0; IFMask && i < IFMask->count(); ++i)
    if ((*IFMask)(i)) IFs_.push_back(i);
  channels_ = fq ? fq->GetChannels() : 0;
  // The curves keep raw pointers into these rows, so the rows get their final size here and are
  // later only overwritten in place. Resizing one while a plot shows it would leave its curve with
  // a dangling pointer.
  work_.assign(IFs_.size(), std::vector<std::complex<float>>((size_t)std::max(0, channels_)));
  CRect r(0, 0, 0, 0);
  // The control from the dialog template only marks the place. Its rectangle is taken, it is
  // destroyed, and the host window takes over both rectangle and id, so ReSizeChilds can still
  // find it by that id.
  if (HWND h = ::GetDlgItem(m_hWnd, IDC_CS_PLOT)) {
    ::GetWindowRect(h, &r);
    ScreenToClient(&r);
    ::DestroyWindow(h);
  }
  plotHost_.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, r, this, IDC_CS_PLOT);
  plot_.owner = this;
  plot_.CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, r.Width(), r.Height()),
                 &plotHost_, IDC_CS_PLOT);
  for (const char* s : kVisAs) ::SendDlgItemMessage(m_hWnd, IDC_CS_VISAS, CB_ADDSTRING, 0, (LPARAM)s);
  for (const char* s : kFuncTypes) ::SendDlgItemMessage(m_hWnd, IDC_CS_FUNC, CB_ADDSTRING, 0, (LPARAM)s);
  for (const char* s : kScales) ::SendDlgItemMessage(m_hWnd, IDC_CS_SCALE, CB_ADDSTRING, 0, (LPARAM)s);
  ::SendDlgItemMessage(m_hWnd, IDC_CS_VISAS, CB_SETCURSEL, (WPARAM)visAs, 0);
  ::SendDlgItemMessage(m_hWnd, IDC_CS_FUNC, CB_SETCURSEL, (WPARAM)funcType, 0);
  // Finds the list index of the scale: 8 gives 3, since 1 << 3 is 8. A scale above 16 stops at the
  // last entry.
  int sel = 0;
  while ((1 << sel) < scale && sel < 4) ++sel;
  ::SendDlgItemMessage(m_hWnd, IDC_CS_SCALE, CB_SETCURSEL, (WPARAM)sel, 0);
  EnableScale();
  // The scan waits for a timer so that OnInitDialog can return and the dialog can appear with its
  // Break button before the long reading starts.
  SetTimer(kTimer, 100, nullptr);
  return TRUE;
}

void CorrscopeVCorrSpecDlg::OnTimer(UINT_PTR id) {
  if (id != kTimer) return;
  // The timer is stopped before the scan, which may last longer than its period, so the scan is
  // started only once.
  KillTimer(kTimer);
  Scan();
  FillWorkArrays(0);
  // Scan's return code is not looked at: after a break the records found so far are plotted,
  // beginning with the first.
  Draw();
  EnableScale();
  ++scans_;
}

// The results of an earlier scan and the break flag are cleared before the worker starts, since
// the worker only adds to them. While scanning_ is set, the cancel button breaks the scan and the
// scroll bar is ignored.
int CorrscopeVCorrSpecDlg::Scan() {
  records_.clear();
  maxRecord_ = -1;
  maxLength_ = 0;
  breakFlag_ = 0;
  scanning_ = 1;
  SetDlgItemText(IDCANCEL, "Break");
  const int code = RunWorkerThread(&CorrscopeVCorrSpecDlg::Worker, this, true);
  scanning_ = 0;
  SetDlgItemText(IDCANCEL, "Close");
  // From here on the progress bar shows the position among the records found, so it gets the same
  // range as the scroll bar, 0 to n - 1. With no records both ranges shrink to 0.
  const int n = (int)records_.size();
  ::SendDlgItemMessage(m_hWnd, IDC_CS_PROGRESS, PBM_SETRANGE32, 0, std::max(0, n - 1));
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_POS;
  si.nMin = 0;
  si.nMax = std::max(0, n - 1);
  ::SetScrollInfo(::GetDlgItem(m_hWnd, IDC_CS_SCROLL), SB_CTL, &si, TRUE);
  return code == 0 && !Break() ? 0 : 1;
}

// Runs on the worker thread with the dialog as its argument. It returns 1 only for a break; the
// end of the index, a failed read or a missing file or table return 0 with the records gathered
// until then.
unsigned CorrscopeVCorrSpecDlg::Worker(void* self) {
  auto* d = static_cast<CorrscopeVCorrSpecDlg*>(self);
  if (!d->file || !d->fq) return 0;
  AUVXPosIndex_FqS index(d->file, d->source, d->fq->GetFreqSelID(0), nullptr);
  const HWND bar = ::GetDlgItem(d->m_hWnd, IDC_CS_PROGRESS);
  const int total = std::max(1, index.count());
  int record = 0, seen = 0;
  while (index.GetIndex(record)) {
    ++seen;
    // Posted and not sent, so the worker does not wait for the dialog's thread, and only for every
    // 64th record to keep the message count low. The long long factor keeps 100 * seen from
    // overflowing an int.
    if (seen % 64 == 0) ::PostMessage(bar, PBM_SETPOS, (WPARAM)(100LL * seen / total), 0);
    AUVXGroup g;
    // Only the group header is read, which is enough for the antennas and the projection; the
    // visibilities are left for FillWorkArrays.
    if (!d->file->SeekUVGroup(record) || !d->file->Read(&g, (int)sizeof g)) break;
    if (g.ant1 != d->baseline.tlsc1() || g.ant2 != d->baseline.tlsc2()) continue;
    if (d->onRecord) d->onRecord(record);
    // The flag is tested after the baseline test, so a break takes effect at the next record of
    // this baseline, and that record is not added.
    if (d->breakFlag_) return 1;
    d->records_.push_back(record);
    const double length = std::hypot((double)g.U, (double)g.V);
    // maxRecord_ is a position in records_ and not a record number of the file. The strict
    // comparison keeps the first of equally long projections.
    if (d->maxRecord_ < 0 || length > d->maxLength_) d->maxLength_ = length, d->maxRecord_ = (int)d->records_.size() - 1;
  }
  return 0;
}

// Gives 0 without a frequency table or a matching row, and Draw then falls back to a step of 0 and
// avoids dividing by it.
double CorrscopeVCorrSpecDlg::ChannelWidth(int IF) const {
  const int row = fq ? fq->GetFreqSelNum(fq->GetFreqSelID(0)) : -1;
  return row >= 0 ? fq->GetDeltaIFFq(IF, row) : 0;
}

void CorrscopeVCorrSpecDlg::FillWorkArrays(int p) {
  // The rows are zeroed first, so each early return below leaves a flat plot and not the curves of
  // the previous record.
  for (auto& r : work_) std::fill(r.begin(), r.end(), std::complex<float>());
  if (records_.empty() || !file) return;  // no record of the baseline: an empty plot
  p = std::clamp(p, 0, (int)records_.size() - 1);
  pos_ = p;
  ::SendDlgItemMessage(m_hWnd, IDC_CS_PROGRESS, PBM_SETPOS, (WPARAM)p, 0);
  ::SetScrollPos(::GetDlgItem(m_hWnd, IDC_CS_SCROLL), SB_CTL, p, TRUE);
  AUVXVisibility vis(*file);
  AUVXGroup g;
  // The order matters: the seek finds the record, the read takes its header, and load continues
  // with the visibilities from there. A failure in one step skips the rest.
  if (!file->SeekUVGroup(records_[(size_t)p]) || !file->Read(&g, (int)sizeof g) || !vis.load(*file)) return;
  time_ = g.time;
  for (size_t r = 0; r < IFs_.size(); ++r) {
    const std::vector<std::complex<float>> values = ChannelValues(vis, IFs_[r], stokesIndex);
    if (funcType == 0) {
      // Copied into the existing row and not assigned, because curves of the current plot point at
      // its memory. The smaller size bounds the copy.
      std::copy_n(values.begin(), std::min(values.size(), work_[r].size()), work_[r].begin());
      continue;
    }
    std::vector<std::complex<float>> w = CorrelationWindow(values, scale);
    // An empty window means the transform could not be set up. The remaining IFs would fail in the
    // same way, so the loop ends with one message and their rows stay zero.
    if (w.empty()) {
      AfxMessageBox("FillWorkArrays ", MB_OK);
      return;
    }
    std::copy_n(w.begin(), std::min(w.size(), work_[r].size()), work_[r].begin());
  }
}

// Builds a new axis from the present settings each time, with one curve per marked IF, so a caller
// changes the members first and then calls this.
void CorrscopeVCorrSpecDlg::Draw() {
  auto* axis = new CorrscopeVisAxisMulti(1, 1, nullptr, 3);
  axis->header = sourceName + ",  " + antennaName(antennas, baseline.tlsc1()) + "-" +
                 antennaName(antennas, baseline.tlsc2()) + "(" + toStr(baseline.tlsc1(), "%d") + "-" +
                 toStr(baseline.tlsc2(), "%d") + ")";
  axis->setNameOX(funcType == 1 ? "Delay [%ssec]" : "Frequency [%sHz]");
  static const char* const kY[] = {"Real part ", "Imag. part ", "Amplitude ", "Phase [deg]"};
  axis->setNameOY(kY[std::clamp(visAs, 0, 3)]);
  const int row = fq ? fq->GetFreqSelNum(fq->GetFreqSelID(0)) : -1;
  for (size_t r = 0; r < IFs_.size(); ++r) {
    const double width = ChannelWidth(IFs_[r]);
    // A spectrum's x starts at 0 for each IF, counted from its first channel; the start frequency
    // of the IF appears only in the curve's name.
    double start = 0, step = width;
    if (funcType == 1) {
      // With 128 channels of 125 kHz and scale 1 the step is 1 / 16 MHz = 62.5 ns and the curve
      // starts at -64 steps, or -4 microseconds. Scale 2 halves both. Lag 0 falls on index
      // channels_ / 2, where CorrelationWindow puts it for an even channel count.
      step = width > 0 && channels_ > 0 ? 1 / (scale * width * channels_) : 0;
      start = -channels_ / 2 * step;
    }
    auto* g = new AGraphVisVsFQ(axis, visAs, funcType, work_[r].data(), channels_, start, step);
    // The x limits are passed even when unset, as the curve tests them with isSet. The y limits
    // are passed only while useY is on, since yMin and yMax may still hold values that are
    // switched off.
    g->xMin = xMin, g->xMax = xMax;
    if (useY) g->yMin = yMin, g->yMax = yMax;
    CString name;
    // Record and IF are counted from 1 in the text, hence the additions.
    name.Format("max. prj = %.4f(%d),  IF%d (", maxLength_ * kEarthDiameters, maxRecord_ + 1, IFs_[r] + 1);
    g->name = name + valToStr((row >= 0 ? fq->GetStartIFFq(IFs_[r], row) : 0) * 1e-6) + " [MHz])";
  }
  plot_.title = funcType == 1 ? "Show correlation" : "Show visibility (cross spectrum)";
  SetWindowText(plot_.title);
  plot_.SetAxis(axis);
  plot_.Invalidate();
  SetDlgItemText(IDC_CS_TIME, records_.empty() ? CString() : timeToStr(time_, 2));
}

void CorrscopeVCorrSpecDlg::SetPosition(int p) {
  if (records_.empty()) return;
  FillWorkArrays(std::clamp(p, 0, (int)records_.size() - 1));
  Draw();
}

void CorrscopeVCorrSpecDlg::OnHScroll(UINT code, UINT position, CScrollBar*) {
  const int n = (int)records_.size();
  // During a scan the worker thread is still filling records_, so the scroll bar must not read
  // from it.
  if (n < 1 || scanning_) return;
  int p = pos_;
  switch (code) {
    case SB_LINELEFT: p = std::max(0, p - 1); break;
    case SB_LINERIGHT: p = std::min(n - 1, p + 1); break;
    case SB_PAGELEFT:
      if (p < 2) return;
      p = std::max(0, p - 10);
      break;
    case SB_PAGERIGHT: p = std::min(n - 1, p + 10); break;
    // The thumb's position is a record position directly, as the bar's range is 0 to n - 1;
    // SetPosition clamps it.
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: p = (int)position; break;
    default: return;
  }
  // The test saves reading the file again when a drag message brings the same position.
  if (p != pos_) SetPosition(p);
}

// The scale is the zero padding of the correlation and has no effect on a spectrum.
void CorrscopeVCorrSpecDlg::EnableScale() {
  const BOOL on = funcType == 1;
  if (CWnd* w = GetDlgItem(IDC_CS_SCALE_LABEL)) w->EnableWindow(on);
  if (CWnd* w = GetDlgItem(IDC_CS_SCALE)) w->EnableWindow(on);
}

// The rows hold complex values, so a new quantity needs no reading, only drawing. The y limits are
// dropped because they belong to the old quantity, while the x limits stay valid.
void CorrscopeVCorrSpecDlg::OnVisAs() {
  visAs = std::max(0, (int)::SendDlgItemMessage(m_hWnd, IDC_CS_VISAS, CB_GETCURSEL, 0, 0));
  useY = 0;
  Draw();
}

void CorrscopeVCorrSpecDlg::OnFuncType() {
  funcType = std::max(0, (int)::SendDlgItemMessage(m_hWnd, IDC_CS_FUNC, CB_GETCURSEL, 0, 0));
  EnableScale();
  // FillWorkArrays looks at funcType, so the new type must be stored before this call. Both ranges
  // are dropped as well, since x changes between hertz and seconds.
  FillWorkArrays(pos_);
  xMin = 1e38, xMax = -1e38;
  useY = 0;
  Draw();
}

void CorrscopeVCorrSpecDlg::OnScale() {
  // List index 3 gives scale 8, and no selection, reported as -1, is clamped to scale 1. The x
  // limits are reset because the delay span shrinks as the scale grows.
  scale = 1 << std::clamp((int)::SendDlgItemMessage(m_hWnd, IDC_CS_SCALE, CB_GETCURSEL, 0, 0), 0, 4);
  xMin = 1e38, xMax = -1e38;
  FillWorkArrays(pos_);
  Draw();
}

// The ends are sorted, so the direction of the drag does not matter. The cut is only remembered
// and shown here; the plot's limits change when Execute is chosen.
void CorrscopeVCorrSpecDlg::Cut(double x0, double x1) {
  cutLeft_ = std::min(x0, x1), cutRight_ = std::max(x0, x1), hasCut_ = 1;
  SetDlgItemText(IDC_CS_RANGE_TEXT, "Left: " + valToStr(cutLeft_) + ",  Right: " + valToStr(cutRight_));
}

void CorrscopeVCorrSpecDlg::OnPlotCommand(UINT id) {
  switch (id) {
    case ACorSpecViewWnd::ID_RANGE: {
      ARangeDlg dlg(this);
      const TMinMax& r = plot_.axis ? plot_.axis->getCommonMnMx() : TMinMax();
      // The dialog opens with the limits in force, or with the range now plotted when none are
      // set.
      dlg.min = isSet(xMin, xMax) ? xMin : r.x.min;
      dlg.max = isSet(xMin, xMax) ? xMax : r.x.max;
      if (dlg.DoModal() != IDOK) return;
      // Reversed ends are swapped. Equal ends fail isSet and so bring back the whole curve.
      xMin = std::min(dlg.min, dlg.max), xMax = std::max(dlg.min, dlg.max);
      Draw();
      return;
    }
    case ACorSpecViewWnd::ID_MIN_MAX: {
      ACutLevDlg dlg(this);
      dlg.min = useY ? yMin : 0;
      dlg.max = useY ? yMax : 0;
      dlg.use = useY;
      if (dlg.DoModal() != IDOK) return;
      // Here a reversed or empty pair is not swapped but switches the limits off, which returns y
      // to automatic scaling.
      useY = dlg.use && dlg.min < dlg.max;
      yMin = dlg.min, yMax = dlg.max;
      Draw();
      return;
    }
    // Only prepares the selection: the rubber band is switched on, and an old cut and its
    // rectangle are dropped so that Execute cannot apply them.
    case ACorSpecViewWnd::ID_CUT:
      plot_.cutMode = 1;
      hasCut_ = 0;
      plot_.SetFlag(ASelRectWnd::wfRubberBand, 1);
      plot_.region = CRect(-1, -1, -1, -1);
      return;
    // Applies the cut if a rectangle with some width was drawn, then falls through to share the
    // clean-up of Cancel. Without such a cut it acts as Cancel.
    case ACorSpecViewWnd::ID_EXECUTE:
      if (plot_.cutMode && hasCut_ && cutLeft_ < cutRight_) {
        xMin = cutLeft_, xMax = cutRight_;
        Draw();
      }
      [[fallthrough]];
    case ACorSpecViewWnd::ID_CANCEL:
      plot_.cutMode = 0;
      hasCut_ = 0;
      plot_.SetFlag(ASelRectWnd::wfRubberBand, 0);
      plot_.region = CRect(-1, -1, -1, -1);
      SetDlgItemText(IDC_CS_RANGE_TEXT, "");
      plot_.Invalidate();
      return;
    case ACorSpecViewWnd::ID_TABLE: {
      if (channels_ < 1 || IFs_.empty() || !plot_.axis) return;
      // The table takes only points inside the limits, unlike the drawn line, which runs on to one
      // point beyond each side.
      const double lo = isSet(xMin, xMax) ? xMin : -1e300, hi = isSet(xMin, xMax) ? xMax : 1e300;
      std::vector<float> x;
      std::vector<CString> names;
      std::vector<std::vector<float>> values(IFs_.size());
      for (int p = 0; p < plot_.axis->itemCount(); ++p) {
        AAxisItem* it = plot_.axis->item(p);
        auto* g = it && it->count() > 0 ? dynamic_cast<AGraphVisVsFQ*>(it->graph(0)) : nullptr;
        if (!g) continue;
        names.push_back(g->name);
        for (int i = 0; i < g->count; ++i) {
          const double xi = g->start + i * g->step;
          if (xi < lo || xi > hi) continue;
          // The x column is filled from the first item alone. Seconds become microseconds and
          // hertz become kilohertz, so 125000 Hz is listed as 125.
          if (p == 0) x.push_back((float)(funcType == 1 ? xi * 1e6 : xi * 0.001));
          values[(size_t)p].push_back((float)VisValue(g->row[i], g->kind));
        }
      }
      auto* t = new ACRFQTable;
      t->SetParameters(x, funcType == 1 ? "Delay [\xC2\xB5sec]" : "Frequency [KHz]", names, values);
      Corrscope_CSCCTbl dlg(t, this);
      dlg.DoModal();
      return;
    }
    default: return;
  }
}

void CorrscopeVCorrSpecDlg::OnPrint() {
  APrinter printer(AfxGetApp());
  APrintOut out("CorrscopeCorrSpecDlg");
  out.SetPrintWindow(&plot_);
  printer.Printing(&out);
}

// During a scan this only raises the flag and leaves the dialog open. The worker then stops, Scan
// turns the button back to "Close", and the next press closes the dialog.
void CorrscopeVCorrSpecDlg::OnCancel() {
  if (scanning_) {
    breakFlag_ = 1;
    return;
  }
  AResizeDlg::OnCancel();
}

void CorrscopeVCorrSpecDlg::ReSizeChilds(int dx, int dy) {
  // Shifts a control by mx, my and enlarges it by gx, gy; an id without a window is skipped. The
  // rectangle comes in screen coordinates and is converted because MoveWindow expects those of the
  // parent.
  auto move = [&](int id, int mx, int my, int gx, int gy) {
    HWND h = ::GetDlgItem(m_hWnd, id);
    if (!h) return;
    CRect r;
    ::GetWindowRect(h, &r);
    ScreenToClient(&r);
    ::MoveWindow(h, r.left + mx, r.top + my, r.Width() + gx, r.Height() + gy, TRUE);
  };
  move(IDC_CS_PLOT, 0, 0, dx, dy);
  // The plot is a child of the host and not of the dialog, so it is fitted separately, after the
  // host has its new size.
  if (plotHost_.m_hWnd && plot_.m_hWnd) {
    CRect c;
    plotHost_.GetClientRect(&c);
    plot_.MoveWindow(0, 0, c.Width(), c.Height(), TRUE);
  }
  // The buttons follow the lower right corner, the bars and the range text stay at the bottom and
  // grow in width, and the remaining controls only move down.
  for (int id : {(int)IDCANCEL, (int)IDC_CS_PRINT, 1008}) move(id, dx, dy, 0, 0);
  for (int id : {(int)IDC_CS_PROGRESS, (int)IDC_CS_SCROLL, (int)IDC_CS_RANGE_TEXT}) move(id, 0, dy, dx, 0);
  for (int id : {1003, (int)IDC_CS_TIME, 1006, (int)IDC_CS_SCALE_LABEL, (int)IDC_CS_VISAS, (int)IDC_CS_FUNC,
                 (int)IDC_CS_SCALE})
    move(id, 0, dy, 0, 0);
}
