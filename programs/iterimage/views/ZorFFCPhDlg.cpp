/*
 * Lets the user pick a work item, choose its source's closure triangles and view their phases.
 * Setup makes one entry in sources per selected source and one tree node per work item; a node
 * finds its entry by number, which counts from 1, so nodes of one source share their triangles.
 * "Parameters" edits a copy of that entry. "View" goes through Read, which opens the files, fills
 * a store and hands it over to be drawn.
 */
#include "views/ZorFFCPhDlg.h"

#include <colour/HLS.h>
#include <foundation/Convert.h>
#include <foundation/FilePath.h>
#include <platcore/uihooks.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXTable.h>
#include <zid/ZIDTransform.h>

#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"
#include "project/ZorFFProject.h"
#include "run/ZorFFWorkWalk.h"

CString ZorFFCPhTreeItem::GetInfoText() {
  // Since number counts from 1, 0 has no entry; a number past the end occurs when the input file
  // could not be opened and sources stayed empty.
  if (number <= 0 || !dialog || number > (int)dialog->sources.size()) return CString();
  const ZorFFCPhItem& s = dialog->sources[(size_t)number - 1];
  int chosen = 0;
  // A flag of 0 means chosen: flags 0, 1, 0 count as 2.
  for (int k = 0; k < s.triangles.count(); ++k)
    if (s.triangles(k).flag == 0) ++chosen;
  CString a, b;
  a.Format("Telescope ID = %d\n", s.reference);
  b.Format("Selected closure phases = %d", chosen);
  return a + b;
}

// ---- "Select closure phases"

ZorFFCPhSelDlg::ZorFFCPhSelDlg(const ZorFFCPhItem& i, AUVXAntenns* antennas, CWnd* parent)
    : CDialog(IDD, parent), item(i), antennas_(antennas) {}

BOOL ZorFFCPhSelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  triangles.SetParameters(item.triangles, item.reference, &item.baselines, antennas_);
  triangles.UpDateControl("", this, IDC_PLACE, WS_CHILD | WS_VISIBLE);
  return TRUE;
}

void ZorFFCPhSelDlg::OnOK() {
  // The dialog stays open until the triangle window accepts the choice.
  if (!triangles.IsValidClose(1)) return;
  CDialog::OnOK();
}

// ---- the dialog

BEGIN_MESSAGE_MAP(ZorFFCPhDlg, CDialog)
  ON_BN_CLICKED(ZorFFCPhDlg::IDC_PARAMETERS, OnParameters)
  ON_BN_CLICKED(ZorFFCPhDlg::IDC_VIEW, OnView)
END_MESSAGE_MAP()

ZorFFCPhDlg::ZorFFCPhDlg(ZorFFParFile& file, const ZorFFProject& project, CWnd* parent)
    : CDialog(IDD, parent), file_(file), project_(project) {
  frame.onSelect = [this](ATreeItem* item) { SelectItem(item); };
}

BOOL ZorFFCPhDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const int textIds[3] = {IDC_STEP, IDC_STOP, IDC_START};
  for (int k = 0; k < 3; ++k)
    if (texts[k].SubclassDlgItem(textIds[k], this))
      texts[k].SetBkColor(HLS_TRANSFORM(::GetSysColor(COLOR_BTNFACE), 50, 0));
  frame.CreateInPlace(*this, IDC_PLACE);
  AUVXFile zid;
  // After the message the dialog still opens, but without sources: the triangle window is not
  // created and SourceEntry gives null for every node.
  if (!zid::OpenForReading(zid, project_.InitialZIDName())) {
    AfxMessageBox(CString("ZorFFCPhDlg InitDialog") + project_.InitialZIDName());
  } else {
    std::unique_ptr<AUVXTable> an(zid.GetTable("AN"));
    if (an) antennas = AUVXAntenns(*an);
    for (int s = 0; s < project_.params.count(); ++s) {
      if (!project_.params(s).selected) continue;
      ZorFFCPhItem item;
      ZorFFCPhFillItem(zid, project_.params(s).Number(), item);
      // An entry is added even when the file has no baseline table, because nodes find theirs by
      // position among the selected sources. With sources 0 and 2 selected, the entries are 0 and
      // 1 and the numbers 1 and 2; leaving one out would shift those after it.
      sources.push_back(item);
    }
  }
  // Without a source entry there is no triangle window.
  if (!sources.empty()) {
    triangles.SetParameters(sources[0].triangles, sources[0].reference, &sources[0].baselines, &antennas);
    triangles.UpDateControl("", this, IDC_TRIANGLES, WS_CHILD | WS_VISIBLE);
  } else if (CWnd* w = GetDlgItem(IDC_TRIANGLES)) {
    w->ShowWindow(SW_HIDE);
  }
  CTreeCtrl* ctrl = frame.Ctrl();
  WalkWorkItems(project_, [&](const ZorFFWorkItem& w) {
    auto* item = static_cast<ZorFFCPhTreeItem*>(frame.tree.GetNewItem(1));
    const ZorFFParItem& source = project_.params(w.source);
    item->path = project_.MapName(w.source, w.stokes, w.fq, w.group, ZorFFProject::kDirtyMap);
    item->number = w.selected + 1;
    item->sourceId = source.Number();
    item->fqId = w.fqId;
    item->stokes = w.stokes;
    source.groups.GetFreqRange(w.group, item->first, item->last);
    // Falls back to default intervals both when the record is missing and when loading it fails.
    if (!file_.SeekRecord(sfp::kInterval, w.pair) || !item->intervals.Load(file_)) item->intervals = AUVXTIntervalPM();
    item->dialog = this;
    item->treePath = project_.ItemTitle(w.source, w.stokes, w.fq, w.group);
    // A node the tree did not take is deleted here, since nothing else holds it.
    if (frame.tree.AddItem(item, ctrl, 0) != item) delete item;
    return 1;
  });
  const bool corrected = IsFileExists(project_.CorrectedZIDName());
  if (CWnd* w = GetDlgItem(IDC_CORRECTED)) w->EnableWindow(corrected ? TRUE : FALSE);
  // The corrected file is preferred when it exists; otherwise the input file is preselected.
  data = corrected ? 1 : 0;
  CheckDlgButton(IDC_INPUT, data == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_CORRECTED, data == 1 ? BST_CHECKED : BST_UNCHECKED);
  if (!IsFileExists(project_.ModelZIDName())) {
    // Only a missing file forces this to 0; otherwise the member's earlier value decides the check
    // mark.
    model = 0;
    if (CWnd* w = GetDlgItem(IDC_MODEL)) w->EnableWindow(FALSE);
  }
  CheckDlgButton(IDC_MODEL, model ? BST_CHECKED : BST_UNCHECKED);
  SelectItem(nullptr);
  return TRUE;
}

ZorFFCPhItem* ZorFFCPhDlg::SourceEntry() {
  if (!selected || selected->number < 1 || selected->number > (int)sources.size()) return nullptr;
  // Points into the vector, so it must not be kept while entries are added.
  return &sources[(size_t)selected->number - 1];
}

void ZorFFCPhDlg::SelectItem(ATreeItem* item) {
  auto* it = dynamic_cast<ZorFFCPhTreeItem*>(item);
  selected = it && it->number >= 0 ? it : nullptr;
  if (!m_hWnd) return;
  const BOOL on = selected ? TRUE : FALSE;
  for (int id : {(int)IDC_VIEW, (int)IDC_PARAMETERS})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  for (int id : {(int)IDC_START_LABEL, (int)IDC_STOP_LABEL, (int)IDC_STEP_LABEL, (int)IDC_TIMES_BOX, (int)IDC_START,
                 (int)IDC_STOP, (int)IDC_STEP})
    if (CWnd* w = GetDlgItem(id)) w->ShowWindow(on ? SW_SHOW : SW_HIDE);
  ZorFFCPhItem* s = SourceEntry();
  // The triangle window exists only if setup found a source. Without it the function ends here,
  // after the buttons and time fields have been updated.
  if (!triangles.m_hWnd) return;
  if (!s) {
    triangles.ShowWindow(SW_HIDE);
    return;
  }
  triangles.SetParameters(s->triangles, s->reference, &s->baselines, &antennas);
  triangles.SetCBData();
  triangles.ShowWindow(SW_SHOW);
  // The time texts come from the selected item, not from the source entry, so two nodes of one
  // source can show different intervals with the same triangles.
  SetDlgItemText(IDC_START, dateTimeToStr(selected->intervals.TS, -1));
  SetDlgItemText(IDC_STOP, dateTimeToStr(selected->intervals.TE, -1));
  SetDlgItemText(IDC_STEP, selected->intervals.AT ? CString(" Any time") : dateTimeToStr(selected->intervals.TD, -1));
}

int ZorFFCPhDlg::SelectNumber(int number, int stokes) {
  // All work items of a source share its number, so the Stokes index is needed to narrow the
  // match.
  return frame.SelectWhere([&](ATreeItem* i) {
    auto* c = dynamic_cast<ZorFFCPhTreeItem*>(i);
    return c && c->number == number && c->stokes == stokes;
  });
}

void ZorFFCPhDlg::OnParameters() {
  ZorFFCPhItem* s = SourceEntry();
  if (!s) return;
  ZorFFCPhSelDlg dlg(*s, &antennas, this);
  if (dlg.DoModal() != IDOK) return;
  // The dialog worked on its own copy, so cancelling changes nothing. The new choice applies to
  // every work item of this source, as they share the entry.
  s->triangles = dlg.item.triangles;
  s->reference = dlg.item.reference;
  // Selecting the same item again loads the changed triangles into the window.
  SelectItem(selected);
}

void ZorFFCPhDlg::ReadControls() {
  // Without a window, data and model keep the values they were given.
  if (!m_hWnd) return;
  data = IsDlgButtonChecked(IDC_CORRECTED) == BST_CHECKED ? 1 : 0;
  model = IsDlgButtonChecked(IDC_MODEL) == BST_CHECKED ? 1 : 0;
}

ZorFFClosePhaseArray* ZorFFCPhDlg::Read(CString& title) {
  ReadControls();
  ZorFFCPhItem* s = SourceEntry();
  if (!s) return nullptr;
  // Both files are locals of this function, so reading must end before it returns; the modal
  // dialog below ensures that.
  AUVXFile zid, muvx;
  if (!zid::OpenForReading(zid, data == 1 ? project_.CorrectedZIDName() : project_.InitialZIDName())) {
    AfxMessageBox("ZorFFCPhDlg View - zid");
    return nullptr;
  }
  if (model && !zid::OpenForReading(muvx, project_.ModelZIDName())) {
    AfxMessageBox("ZorFFCPhDlg View - muvx");
    return nullptr;
  }
  const AStokesMix& mix = project_.params.mixes(selected->stokes);
  // The store is given a pointer to the entry's triangles, so that entry must stay in place while
  // the store is in use. On success the caller owns the store.
  auto* store = new ZorFFClosePhaseArray(s->reference, &s->triangles, selected->first, selected->last, mix);
  ZorFFCPhReadDlg read(&zid, model ? &muvx : nullptr, selected->sourceId, selected->fqId, selected->intervals,
                       *store, this);
  read.priority = GetPriorityConst(0);
  // A cancelled or failed read and one that gave no closure phases both end in null, which OnView
  // takes as nothing to show.
  if (read.DoModal() != IDOK || store->count() < 1) {
    delete store;
    return nullptr;
  }
  title.Format("Source ID %d, Freq. ID %d, ", selected->sourceId, selected->fqId);
  title += mix.asString();
  return store;
}

void ZorFFCPhDlg::OnView() {
  CString title;
  // Declared before the view and so destroyed after it, because the graphs keep pointers to the
  // store's items.
  std::unique_ptr<ZorFFClosePhaseArray> store(Read(title));
  if (!store) return;
  ZorFFCPhViewDlg view(ZorFFCPhMakeAxis(*store, antennas), title, this);
  view.DoModal();
}
