/*
 * Reads the (u, v) points of one source, groups them by baseline and shows them as tracks beside a
 * table of baseline marks. SetUp has to come before the dialog opens, since OnInitDialog gives the
 * table the baselines and a one-shot timer then starts ReadTracks, which fills points and ranges
 * through AEReadBLDlg and builds the graph. Mark changes reach the plot through RedrawTracks,
 * which does nothing until the graph exists. The autoRedraw flag decides whether a change is
 * painted at once or waits for OnRedraw.
 */
#include "edit/AEBLTDlg.h"
#include "edit/AEReadBLDlg.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <platgui/CButton.h>

#include "axes/A2_3DAxis.h"
#include "edit/BaselineFlags.h"
#include "interaction/dialogs/ATlscDlg.h"
#include "interaction/tables/ATelescopes.h"
#include "time/AEGraphWnd.h"
#include "zid/AUVXBaseLines.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXGroup.h"
#include "zid/AUVXMinMax.h"
#include "zid/AUVXPosIndex.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXTable.h"

// ---- the reader

int AEXYBLSort::Compare(const AEBL* a, const AEBL* b) {
  if (a->ant1 != b->ant1) return a->ant1 < b->ant1 ? -1 : 1;
  if (a->ant2 != b->ant2) return a->ant2 < b->ant2 ? -1 : 1;
  return 0;
}

// points_ runs parallel to the keys, so both move together; otherwise a point would end up under
// another baseline.
void AEXYBLSort::Swap(int i, int j) {
  std::swap(block_[i], block_[j]);
  std::swap(points_[i], points_[j]);
}

namespace {

constexpr int kGrid = 8192;

// The plot range of one coordinate: [-M, M] for the larger of |min| and max, 5 % wider at each end.
TMnMx SymmetricRange(const TMnMx& r) {
  // For min -80 and max 100, m is 100 and pad is 10, which gives [-110, 110].
  double m = std::max(std::fabs(r.min), r.max);
  // A range of zero width would make GridOf divide by zero, so 0 or a value that is not finite is
  // replaced by 1, giving [-1.1, 1.1].
  if (!(m > 0) || !std::isfinite(m)) m = 1;
  const double pad = 0.05 * 2 * m;
  return TMnMx(-m - pad, m + pad);
}

// The grid position of a value, rounded half up; values outside the range stay on its edge.
uint16_t GridOf(double value, const TMnMx& r) {
  // The grid runs against the value: in [-110, 110], -110 gives 8192, 0 gives 4096 and 110 gives
  // 0. A result that is not finite becomes 0.
  const double g = kGrid - std::floor(kGrid * (value - r.min) / (r.max - r.min) + 0.5);
  return (uint16_t)std::clamp(std::isfinite(g) ? g : 0.0, 0.0, (double)kGrid);
}

}  // namespace

int ReadBaselineTracks(AUVXFile& f, int source, const ABaseLine& set, AArray<AEXYItem>& points,
                       AArray<AEBLRange>& ranges, TMinMax& box, const int32_t* stop, CProgressCtrl* progress,
                       CString& messages, const std::function<void(const CString&)>& say) {
  points.Free();
  ranges.Free();
  messages.Empty();
  int n = 0;
  if (std::unique_ptr<AUVXTable> nx(f.GetTable("NX")); nx) n = AUVXPosition(*nx).CountForSrc(source);
  AUVXMinMax header(f);
  box.x = SymmetricRange(header.u());
  box.y = SymmetricRange(header.v());
  // z stays inverted, minimum above maximum, because no z value is read here.
  box.z = TMnMx(1e38, -1e38);
  // One item per record of the index; a walk that finds more adds them, one that finds fewer trims.
  AArray<AEBL> keys;
  keys.GrowBy(std::max(n, 0));
  points.GrowBy(std::max(n, 0));
  int count = 0;
  if (say) say("Reading data...");
  {
    AUVXPosIndex walk(&f, source, progress);
    int record;
    AUVXGroup g;
    while (walk.GetIndex(record)) {
      // A stop leaves points at its pre-sized length with unfilled items; ReadTracks frees both
      // arrays when the reader does not end with IDOK.
      if (stop && *stop) return 0;
      if (!f.SeekUVGroup(record) || !g.load(f)) {
        messages.Format("Error reading record #%d", record);
        points.Free();
        return 0;
      }
      const AEXYItem p{GridOf(g.u(), box.x), GridOf(g.v(), box.y)};
      const AEBL k{g.ant1, g.ant2};
      if (count < points.count()) {
        points(count) = p;
        keys(count) = k;
      } else {
        points.Add(p);
        keys.Add(k);
      }
      ++count;
    }
  }
  // Drops the pre-sized items the walk did not reach, which would otherwise be sorted in as
  // points: with n 100 and 97 records read, items 97 to 99 go.
  points.DeleteItems(count, points.count() - count);
  keys.DeleteItems(count, keys.count() - count);
  if (stop && *stop) return 0;
  if (say) say("sorting...");
  if (count > 1) AEXYBLSort(keys.lpArray(), points.lpArray()).Sort(0, count - 1);
  bool missing = false;
  for (int i = 0; i < count;) {
    // Sorting has made each baseline one run, and last is its inclusive end: keys (1,2), (1,2),
    // (1,3) give the runs 0 to 1 and 2 to 2.
    int last = i;
    while (last + 1 < count && keys(last + 1).ant1 == keys(i).ant1 && keys(last + 1).ant2 == keys(i).ant2) ++last;
    int at;
    // at receives the pair's place in set and is stored in the range, so the ranges depend on set
    // keeping its order.
    if (set.hasBase(ABaseLineItem(keys(i).ant1, keys(i).ant2, false), at))
      ranges.Add(AEBLRange{i, last, at});
    else
      missing = true;
    i = last + 1;
  }
  if (missing) messages = "Error";
  if (ranges.count() > set.count()) {
    CString counts;
    counts.Format("%d %d", ranges.count(), set.count());
    messages += (messages.IsEmpty() ? "" : "\n") + counts;
  }
  return 1;
}

AEReadBLDlg::AEReadBLDlg(AUVXFile* file, int source, AArray<AEXYItem>* points, AArray<AEBLRange>* ranges,
                         const ABaseLine* baselines, CWnd* parent)
    : AThreadPrcDlg(parent), file_(file), source_(source), points_(points), ranges_(ranges), baselines_(baselines) {
  box.init();
}

int AEReadBLDlg::Working() {
  // ReadTracks passes its file on unchecked, so a dialog set up without one ends here with 0.
  if (!file_ || !points_ || !ranges_ || !baselines_) return 0;
  return ReadBaselineTracks(*file_, source_, *baselines_, *points_, *ranges_, box, &stopFlag, &progress, messages,
                            [this](const CString& s) { SetText(s); });
}

// ---- the table

void AEBLTable::Changed() {
  // dialog is null until the AEBLTDlg constructor sets it. The overrides below call this after the
  // base method, so the redraw sees the new marks.
  if (dialog && dialog->autoRedraw) dialog->RedrawTracks();
}

void AEBLTable::changeCell(int row, int col) {
  AMarkBLTable::changeCell(row, col);
  Changed();
}

int AEBLTable::cmMark(int mark) {
  const int r = AMarkBLTable::cmMark(mark);
  Changed();
  return r;
}

int AEBLTable::cmMarkAll(int mark) {
  const int r = AMarkBLTable::cmMarkAll(mark);
  Changed();
  return r;
}

int AEBLTable::cmMarkAuto(int mark) {
  const int r = AMarkBLTable::cmMarkAuto(mark);
  Changed();
  return r;
}

int AEBLTable::cmMarkCross(int mark) {
  const int r = AMarkBLTable::cmMarkCross(mark);
  Changed();
  return r;
}

// ---- the dialog

BEGIN_MESSAGE_MAP(AEBLTDlg, AResizeDlg)
ON_WM_TIMER()
ON_BN_CLICKED(IDC_AUTO, OnAuto)
ON_BN_CLICKED(IDC_REDRAW, OnRedraw)
ON_BN_CLICKED(IDC_TELESCOPES, OnTelescopes)
END_MESSAGE_MAP()

AEBLTDlg::AEBLTDlg(CWnd* parent) : AResizeDlg(IDD, parent) { table.dialog = this; }

void AEBLTDlg::SetUp(AUVXFile* f, int s) {
  file = f;
  source = s;
  // Reset first, so that a null file or an absent table does not leave the antennas and baselines
  // of an earlier source.
  antennas = AUVXAntenns();
  baselines = ABaseLine(0, 64);
  if (!file) return;
  if (std::unique_ptr<AUVXTable> an(file->GetTable("AN")); an) antennas.Init(*an);
  if (std::unique_ptr<AUVXTable> bl(file->GetTable("BL")); bl) baselines.Init(AUVXBaseLines(*bl), source);
}

BOOL AEBLTDlg::OnInitDialog() {
  AResizeDlg::OnInitDialog();
  table.SetParameters(&baselines, 1);
  table.SetScrollMode(1);
  table.UpDateControl("", this, IDC_TABLE, WS_CHILD | WS_BORDER);
  SetTimer(1, 300, nullptr);
  CheckDlgButton(IDC_AUTO, autoRedraw ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void AEBLTDlg::OnTimer(UINT_PTR id) {
  AResizeDlg::OnTimer(id);
  if (id != 1) return;
  // Must come before ReadTracks: its modal dialog pumps messages, so a running timer would fire
  // again and start a second read.
  KillTimer(1);
  ReadTracks();
}

void AEBLTDlg::ReadTracks() {
  AEReadBLDlg reader(file, source, &points, &ranges, &baselines, this);
  const bool read = reader.DoModal() == IDOK;
  // The reader's messages come once, from this thread.
  if (!reader.messages.IsEmpty()) AfxMessageBox(reader.messages, MB_OK);
  if (!read) {
    // graph is still null on this path, so RedrawTracks keeps returning early.
    points.Free();
    ranges.Free();
    autoRedraw = 0;
    CheckDlgButton(IDC_AUTO, BST_UNCHECKED);
    if (CWnd* w = GetDlgItem(IDC_AUTO)) w->EnableWindow(FALSE);
    if (CWnd* w = GetDlgItem(IDC_REDRAW)) w->EnableWindow(FALSE);
    return;
  }
  auto* axis = new A2_3DAxis(-1, 1, nullptr, 49);
  axis->setNameOX("U [%ss]");
  axis->setNameOY("V [%ss]");
  graph = new AEUVPlaneFast(axis);
  // Through owner the graph can call SlowRedraw.
  graph->owner = this;
  graph->SetData(points, ranges, baselines, reader.box);
  tracks.SetFlag(ABWindow::wfBuffered, 1);
  tracks.SetAxis(axis);
  tracks.UpDateControl("", this, IDC_PLOT, WS_CHILD | WS_BORDER);
}

void AEBLTDlg::RedrawTracks() {
  if (!graph || !tracks.m_hWnd) return;
  // The graph has its own baselines, so marks changed in the table show in the plot only after
  // this assignment.
  graph->baselines = baselines;
  tracks.RefreshWindow();
  tracks.Invalidate(FALSE);
}

void AEBLTDlg::SlowRedraw() {
  autoRedraw = 0;
  if (m_hWnd) CheckDlgButton(IDC_AUTO, BST_UNCHECKED);
}

// Switching it on repaints nothing by itself; marks changed in the meantime appear with the next
// change or with OnRedraw.
void AEBLTDlg::OnAuto() { autoRedraw = IsDlgButtonChecked(IDC_AUTO) ? 1 : 0; }

void AEBLTDlg::OnRedraw() { RedrawTracks(); }

void AEBLTDlg::OnTelescopes() {
  if (!file) return;
  std::unique_ptr<AUVXTable> an(file->GetTable("AN"));
  if (!an) return;
  antennas.Init(*an);
  // The dialog marks a copy; only OK takes its choice.
  ATelescopes telescopes(baselines, antennas);
  ATlscDlg dlg(this);
  dlg.SetParameters(&telescopes);
  if (dlg.DoModal() != IDOK) return;
  // This changes baselines without going through the table's own mark methods, so the table and
  // the tracks need their repaint from here.
  FlagByTelescopes(baselines, telescopes);
  if (table.m_hWnd) table.Invalidate(FALSE);
  if (autoRedraw) RedrawTracks();
}

// dx and dy are the changes in size. The plot takes both, the table grows in height only, and the
// buttons move to keep their distance from the edge. A child 200 wide with a change of -250 is
// held at width 0.
void AEBLTDlg::ReSizeChilds(int dx, int dy) {
  auto grow = [this](int id, int gx, int gy) {
    CRect r;
    if (CWnd* w = ChildRectInClient(this, id, r))
      w->MoveWindow(r.left, r.top, std::max(0, r.Width() + gx), std::max(0, r.Height() + gy), TRUE);
  };
  grow(IDC_PLOT, dx, dy);
  grow(IDC_TABLE, 0, dy);
  for (int id : {(int)IDC_TELESCOPES, (int)IDC_REDRAW, (int)IDC_AUTO}) MoveChildBy(this, id, 0, dy);
  for (int id : {IDOK, IDCANCEL}) MoveChildBy(this, id, dx, dy);
}
