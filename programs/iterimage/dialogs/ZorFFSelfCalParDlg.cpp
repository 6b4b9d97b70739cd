/*
 * Lists each pair of a selected source and a marked FQ ID in a tree and edits the pair's solution
 * interval record in the open parameter file. The index given to a pair when the tree is filled is
 * its record number, and ReadRecord, WriteRecord, SetAll and the information text all rely on that
 * numbering. A tree selection arrives through the frame's onSelect and sets selected, on which the
 * Set and Preview commands act. Interval changes go to the file at once, whereas the switches stay
 * in the dialog's members until the caller fetches them with Switches.
 */
#include "dialogs/ZorFFSelfCalParDlg.h"

#include <bit>

#include <foundation/Convert.h>
#include <interaction/tables/MarkTableDraw.h>
#include <platgui/commctrl.h>

#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"
#include "project/ZorFFProject.h"
#include "project/ZorFFUVXTimes.h"

// ---- the tree

CString ZorFFTITreeItem::GetInfoText() {
  // The record is read on every call, so the text shows what was last written. An index of -1
  // stops before any file access.
  AUVXTIntervalPM ti;
  if (index < 0 || !file || !file->SeekRecord(sfp::kInterval, index) || !ti.Load(*file)) return CString();
  return ZorFFSelfCalParDlg::InfoText(ti);
}

ATreeItem* ZorFFTITree::GetNewItem(int kind) {
  auto* item = new ZorFFTITreeItem((uint32_t)kind);
  // Every item gets the file, since GetInfoText reads its record through it.
  item->file = file;
  return item;
}

// ---- "Time intervals"

ZorFFTISetDlg::ZorFFTISetDlg() : ATimeIntervalPresent((UINT)IDD, 0) {}

void ZorFFTISetDlg::OnOK() {
  // The dialog stays open when SaveTime refuses the entered times.
  if (SaveTime()) EndDialog(IDOK);
}

void ZorFFTISetDlg::OnCancel() { EndDialog(IDCANCEL); }

// A step as long as the span gives one interval: start 10 and stop 70 make a step of 60.
void ZorFFTISetDlg::Default(double& start, double& stop, double& step) { step = stop - start; }

// ---- "Set all"

BEGIN_MESSAGE_MAP(ZorFFTISetForAllDlg, CDialog)
  ON_BN_CLICKED(ZorFFTISetForAllDlg::IDC_EVERY_POINT, OnEveryPoint)
END_MESSAGE_MAP()

ZorFFTISetForAllDlg::ZorFFTISetForAllDlg(CWnd* parent) : CDialog(IDD, parent) {}

BOOL ZorFFTISetForAllDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* spin = GetDlgItem(IDC_COUNT_SPIN)) spin->SendMessage(UDM_SETRANGE32, 1, maximum);
  // The base call has already put everyPoint into the check box, which OnEveryPoint reads to
  // enable or disable the count controls.
  OnEveryPoint();
  return TRUE;
}

void ZorFFTISetForAllDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // Must come before the test below: on saving it brings everyPoint up to date, and that decides
  // whether the count is read and checked at all.
  DDX_Check(pDX, IDC_EVERY_POINT, everyPoint);
  // The count matters only while intervals are cut.
  if (!pDX->m_bSaveAndValidate || !everyPoint) {
    DDX_Text(pDX, IDC_COUNT, intervals);
    DDV_MinMaxInt(pDX, intervals, 1, maximum);
  }
}

void ZorFFTISetForAllDlg::OnEveryPoint() {
  const BOOL on = IsDlgButtonChecked(IDC_EVERY_POINT) == BST_CHECKED ? FALSE : TRUE;
  for (int id : {IDC_COUNT, IDC_COUNT_LABEL, IDC_COUNT_SPIN})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

// ---- the interval table and "Preview times"

ZorFFInfoTimesTbl::ZorFFInfoTimesTbl() {
  // as wide together as the preview dialog's table, so that "Telescopes" is not cut
  ATableColumn cols[4] = {{20, cfQuarterUnits}, {84, cfQuarterUnits}, {70, cfQuarterUnits},
                          {50, cfQuarterUnits | cfStretch}};
  setColumnPar(cols, 4);
  setOpt(optHeaderRow | optVertLines | optHorzLines, 1);
}

void ZorFFInfoTimesTbl::SetInfo(const ZorFFTimeInfoArray* info) {
  info_ = info;
  // A null info empties the table. The cast is there because count() is called on a const array.
  setRows(info ? const_cast<ZorFFTimeInfoArray*>(info)->count() : 0);
}

CString ZorFFInfoTimesTbl::hdrCellAsStr(int row, int col, void*) {
  if (row == 0) {
    static const char* const kTitles[] = {"", "Solution intreval [s]", "Number of samples", "Telescopes"};
    return col >= 0 && col <= 3 ? kTitles[col] : "";
  }
  return col == 0 ? toStr(row, "%d ") : CString();
}

CString ZorFFInfoTimesTbl::cellAsStr(int row, int col, void*) {
  auto* info = const_cast<ZorFFTimeInfoArray*>(info_);
  // Row 0 is the header, so row 1 shows element 0 and the last valid row equals count().
  if (!info || row < 1 || row > info->count()) return CString();
  const ZorFFTimeInfoItem& t = (*info)(row - 1);
  switch (col) {
    case 1: return valToStr(t.start) + "-" + valToStr(t.end);
    case 2: return toStr((int)t.count, "%d");
    // Each set bit of the mask stands for one telescope, so a mask of binary 1011 shows 3.
    case 3: return toStr(std::popcount(t.mask), "%d");
    default: return CString();
  }
}

void ZorFFInfoTimesTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  marktables::DrawHeaderText(dc, rect, row, hdrCellAsStr(row, col, nullptr));
}

void ZorFFInfoTimesTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  // The base class draws the cell first, and the text is then drawn centred on top of it.
  ATableWnd::drawCell(dc, rect, row, col, state);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

ZorFFPreviewTimesDlg::ZorFFPreviewTimesDlg(const ZorFFTimeInfoArray& info, CWnd* parent)
    : CDialog(IDD, parent), info_(info) {}

BOOL ZorFFPreviewTimesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  table.SetInfo(&info_);
  table.UpDateControl("", this, IDC_TABLE, WS_CHILD | WS_BORDER | WS_VISIBLE);
  return TRUE;
}

// ---- the dialog

BEGIN_MESSAGE_MAP(ZorFFSelfCalParDlg, CDialog)
  ON_BN_CLICKED(ZorFFSelfCalParDlg::IDC_SET, OnSet)
  ON_BN_CLICKED(ZorFFSelfCalParDlg::IDC_SET_ALL, OnSetAll)
  ON_BN_CLICKED(ZorFFSelfCalParDlg::IDC_PREVIEW, OnPreview)
END_MESSAGE_MAP()

ZorFFSelfCalParDlg::ZorFFSelfCalParDlg(ZorFFParFile& file, const ZorFFProject& project, CWnd* parent)
    : CDialog(IDD, parent), file_(file), project_(project) {
  frame.onSelect = [this](ATreeItem* item) { SelectItem(item); };
  // Set before the tree is filled, because GetNewItem copies this pointer into each item.
  frame.tree.file = &file_;
}

void ZorFFSelfCalParDlg::SetSwitches(const ZorFFSelfCalPar& p) {
  amplitude = p.amplitude;
  phase = p.phase;
  timeAverage = p.timeAverage;
  freqAverage = p.freqAverage;
  averageType = p.averageType;
  positiveOnly = p.positiveOnly;
  secondDerivative = p.secondDerivative;
}

ZorFFSelfCalPar ZorFFSelfCalParDlg::Switches() const {
  ZorFFSelfCalPar p;
  p.amplitude = amplitude;
  p.phase = phase;
  p.timeAverage = timeAverage;
  p.freqAverage = freqAverage;
  p.averageType = averageType;
  p.reserved = 0;
  p.positiveOnly = positiveOnly;
  p.secondDerivative = secondDerivative;
  return p;
}

CString ZorFFSelfCalParDlg::InfoText(const AUVXTIntervalPM& ti) {
  CString t = "Start time: " + timeToStr(ti.TS, 1) + "\nStop time: " + timeToStr(ti.TE, 1);
  // A nonzero AT means that every point is used, so the stored step TD is not shown.
  if (ti.AT != 0) t += "\nStep time: Every point";
  else t += "\n Step time: " + timeToStr(ti.TD, 1);
  return t;
}

int ZorFFSelfCalParDlg::ReadRecord(int index, AUVXTIntervalPM& ti) {
  // The seek must come first, as Load reads from the position it leaves. A negative index, a
  // failed seek or a failed load gives 0.
  return index >= 0 && file_.SeekRecord(sfp::kInterval, index) && ti.Load(file_);
}

int ZorFFSelfCalParDlg::WriteRecord(int index, const AUVXTIntervalPM& ti) {
  return index >= 0 && file_.SeekRecord(sfp::kInterval, index) && ti.Store(file_);
}

void ZorFFSelfCalParDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_AMPLITUDE, amplitude);
  DDX_Check(pDX, IDC_PHASE, phase);
  DDX_Check(pDX, IDC_TIME_AVERAGE, timeAverage);
  DDX_Check(pDX, IDC_FREQ_AVERAGE, freqAverage);
  DDX_Radio(pDX, IDC_SCALAR, averageType);
  DDX_Check(pDX, IDC_POSITIVE, positiveOnly);
  DDX_Check(pDX, IDC_SECOND_DERIVATIVE, secondDerivative);
}

BOOL ZorFFSelfCalParDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  frame.CreateInPlace(*this, IDC_PLACE);
  CTreeCtrl* ctrl = frame.Ctrl();
  int pair = 0;
  for (int s = 0; s < project_.params.count(); ++s) {
    ZorFFParItem& item = const_cast<ZorFFParItem&>(project_.params(s));
    if (!item.selected) continue;
    ABitArray& marks = item.groups.GetFqIDMark();
    CString name = item.Name();
    name.TrimRight();
    for (int f = 0; f < marks.count(); ++f) {
      // f is a position in the frequency table, not an ID. Marks of 1, 0, 1 give two nodes, whose
      // IDs come from table positions 0 and 2.
      if (!marks(f)) continue;
      auto* node = static_cast<ZorFFTITreeItem*>(frame.tree.GetNewItem(0));
      node->source = item.Number();
      node->fqId = item.groups.FqTbl().GetFreqSelID(f);
      // Numbers run on across sources and count only marked IDs. A first source with two marks
      // gets 0 and 1, an unselected one gets none, and the next selected source starts at 2. A
      // change to this order or to either skip would make nodes point at other pairs' records.
      node->index = pair++;
      node->title.Format("%s^Freq. ID%d", name.GetString(), node->fqId);
      // A node that the tree did not take in is still owned here and has to be deleted.
      if (frame.tree.AddItem(node, ctrl, 0) != node) delete node;
    }
  }
  SelectItem(nullptr);
  return TRUE;
}

// "Close" and the caption's close both keep the switches.
void ZorFFSelfCalParDlg::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}

void ZorFFSelfCalParDlg::OnCancel() {
  UpdateData(TRUE);
  EndDialog(IDCANCEL);
}

void ZorFFSelfCalParDlg::SelectItem(ATreeItem* item) {
  auto* it = dynamic_cast<ZorFFTITreeItem*>(item);
  // Inner nodes have index -1 and count as no selection, so the commands that need a record are
  // disabled for them.
  selected = it && it->index >= 0 ? it : nullptr;
  if (!m_hWnd) return;
  for (int id : {IDC_SET, IDC_PREVIEW})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(selected ? TRUE : FALSE);
}

int ZorFFSelfCalParDlg::SelectIndex(int index) {
  return frame.SelectWhere([&](ATreeItem* i) {
    auto* c = dynamic_cast<ZorFFTITreeItem*>(i);
    // The cast gives null for an item of another type, which then does not match.
    return c && c->index == index;
  });
}

void ZorFFSelfCalParDlg::ShowInfo() {
  if (frame.InfoWnd()->m_hWnd) frame.InfoWnd()->SetWindowText(selected ? selected->GetInfoText() : CString());
}

// Works through the records one at a time and stops at the first that fails. Records written
// before that keep their new values.
int ZorFFSelfCalParDlg::SetAll(int everyPoint, int intervals) {
  const int pairs = project_.CountSourceFqPairs();
  for (int k = 0; k < pairs; ++k) {
    AUVXTIntervalPM ti;
    if (!ReadRecord(k, ti)) return 0;
    ti.AT = everyPoint ? 1 : 0;
    // A span of 600 cut into 100 intervals gets a step of 6. With every point chosen, or an empty
    // or reversed span, TD is written back as it was.
    if (!everyPoint && intervals > 0 && ti.TE - ti.TS > 0) ti.TD = (ti.TE - ti.TS) / intervals;
    if (!WriteRecord(k, ti)) return 0;
  }
  return 1;
}

void ZorFFSelfCalParDlg::OnSetAll() {
  ZorFFTISetForAllDlg dlg(this);
  if (dlg.DoModal() != IDOK) return;
  SetAll(dlg.everyPoint, dlg.intervals);
  // The selected pair's record may have changed, so the pane is filled again from the file.
  ShowInfo();
}

void ZorFFSelfCalParDlg::OnSet() {
  AUVXTIntervalPM ti;
  // The record is read afresh, so the dialog starts from the stored values, including those set by
  // SetAll.
  if (!selected || !ReadRecord(selected->index, ti)) return;
  ZorFFTISetDlg dlg;
  dlg.SetParameters(ti);
  if (dlg.DoModal() != IDOK) return;
  WriteRecord(selected->index, dlg.params);
  ShowInfo();
}

std::unique_ptr<ZorFFTimeInfoArray> ZorFFSelfCalParDlg::PreviewInfo() {
  AUVXTIntervalPM ti;
  ZorFFUVXTimes times;
  if (!selected || !ReadRecord(selected->index, ti) || !file_.ReadTimes(times)) return nullptr;
  // The times read cover more than this pair, so they are narrowed to its source and FQ ID before
  // the intervals are laid over them.
  times.KeepOnly(selected->source, selected->fqId);
  return std::make_unique<ZorFFTimeInfoArray>(&times, &ti);
}

void ZorFFSelfCalParDlg::OnPreview() {
  std::unique_ptr<ZorFFTimeInfoArray> info = PreviewInfo();
  if (!info) return;
  // The preview dialog keeps only a reference to the array, so info must stay alive until DoModal
  // returns.
  ZorFFPreviewTimesDlg dlg(*info, this);
  dlg.DoModal();
}
