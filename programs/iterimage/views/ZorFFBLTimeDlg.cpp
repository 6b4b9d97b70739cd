/*
 * Draws the values of chosen work files against time for one work item picked in a tree. Setup
 * reads the antennas and frequency setups, then makes a tree node per work item, and nodes of one
 * source share a baseline list. A tree selection goes through SelectItem, which points the
 * baseline and frequency tables at that item's data. "View" then runs the reading dialog on the
 * selected item and makes the graphs from the arrays it returns.
 */
#include "views/ZorFFBLTimeDlg.h"

#include <foundation/Convert.h>
#include <foundation/FilePath.h>
#include <interaction/tables/MarkTableDraw.h>
#include <platcore/uihooks.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXFqTbl.h>
#include <zid/AUVXTable.h>
#include <zid/ZIDTransform.h>

#include "project/ZorFFMakeParameters.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"
#include "project/ZorFFProject.h"
#include "run/ZorFFWorkWalk.h"

// ---- the frequency table

ZorFFBLTFreqTbl::ZorFFBLTFreqTbl() {
  ATableColumn cols[2] = {{24, cfQuarterUnits}, {60, cfQuarterUnits | cfStretch}};
  setColumnPar(cols, 2);
  setOpt(optHeaderRow | optVertLines | optHorzLines, 1);
}

void ZorFFBLTFreqTbl::SetChannels(ZorFFBLTTreeItem* item, AUVXFqTbl* table) {
  // Keeps a pointer into the item, so a row picked later goes straight to its channelOffset. The
  // item must live as long as the table uses it; with a null item, sendSelectionChange stores
  // nothing.
  offset = item ? &item->channelOffset : nullptr;
  freqs.clear();
  if (item && item->lastChannel >= item->firstChannel) {
    // Both ends are included, hence the + 1: channels 4 to 7 give four rows. They hold 0.0 until
    // filled below, and keep it when there is no table or the setup is not in it.
    freqs.assign((size_t)(item->lastChannel - item->firstChannel + 1), 0.0);
    // Channels counted IF by IF over the setup.
    const int row = table ? table->GetFreqSelNum(item->fqId) : -1;
    if (row >= 0)
      for (int c = item->firstChannel; c <= item->lastChannel; ++c)
        freqs[(size_t)(c - item->firstChannel)] = table->GetFreq(c, row);
  }
  setRows((long)freqs.size());
}

CString ZorFFBLTFreqTbl::hdrCellAsStr(int row, int col, void*) {
  if (row == 0) return col > 0 ? CString("Frequence [MHz]") : CString();
  return toStr(row, "%d");
}

CString ZorFFBLTFreqTbl::cellAsStr(int row, int, void*) {
  // Row 0 is the header, so row 1 shows freqs[0].
  if (row < 1 || row > (int)freqs.size()) return CString();
  return ZorFFBLTFreqText(freqs[(size_t)(row - 1)]);
}

void ZorFFBLTFreqTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ATableWnd::drawHeaderCell(dc, rect, row, col);
  if (row == 0)
    marktables::DrawCentred(dc, rect, hdrCellAsStr(row, col, nullptr));
  else
    marktables::DrawRowHeader(dc, rect, hdrCellAsStr(row, col, nullptr));
}

void ZorFFBLTFreqTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ATableWnd::drawCell(dc, rect, row, col, state);
  marktables::DrawCentred(dc, rect, cellAsStr(row, col, nullptr));
}

void ZorFFBLTFreqTbl::sendSelectionChange(ASelectRect& old, ASelectRect& current) {
  ATableWnd::sendSelectionChange(old, current);
  // Rows count from 1 and offsets from 0, so picking row 3 stores 2. A selection anchored in the
  // header leaves the earlier choice alone.
  if (offset && current.anchorRow >= 1) *offset = current.anchorRow - 1;
}

// ---- the dialog

BEGIN_MESSAGE_MAP(ZorFFBLTimeDlg, CDialog)
  ON_BN_CLICKED(ZorFFBLTimeDlg::IDC_MODEL, OnFile)
  ON_BN_CLICKED(ZorFFBLTimeDlg::IDC_CORRECTED, OnFile)
  ON_BN_CLICKED(ZorFFBLTimeDlg::IDC_INPUT, OnFile)
  ON_BN_CLICKED(ZorFFBLTimeDlg::IDC_AVERAGING, OnAveraging)
  ON_CBN_SELCHANGE(ZorFFBLTimeDlg::IDC_TYPE, OnType)
  ON_BN_CLICKED(ZorFFBLTimeDlg::IDC_VIEW, OnView)
END_MESSAGE_MAP()

ZorFFBLTimeDlg::ZorFFBLTimeDlg(ZorFFParFile& file, const ZorFFProject& project, CWnd* parent)
    : CDialog(IDD, parent), file_(file), project_(project) {
  frame.onSelect = [this](ATreeItem* item) { SelectItem(item); };
}

ZorFFBLTimeDlg::~ZorFFBLTimeDlg() = default;

BOOL ZorFFBLTimeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  {
    AUVXFile zid;
    // If the file does not open, fq stays null, and SetChannels then lists the channels with 0.0.
    if (zid::OpenForReading(zid, project_.InitialZIDName())) {
      std::unique_ptr<AUVXTable> an(zid.GetTable("AN"));
      if (an) antennas = AUVXAntenns(*an);
      fq = std::make_unique<AUVXFqTbl>(zid);
    }
  }
  frame.CreateInPlace(*this, IDC_TREE_PLACE);
  CTreeCtrl* ctrl = frame.Ctrl();
  int running = 0;
  WalkWorkItems(project_, [&](const ZorFFWorkItem& w) {
    // The first work item of a source makes the list and its later ones reuse it. This needs
    // w.selected to grow from 0 in steps of one, because the new list is appended and then looked
    // up by that index.
    if ((int)baselines.size() <= w.selected) {
      ZorFFMakeParameters make;
      auto list = std::make_unique<ABaseLine>();
      // Without a readable record the list stays as constructed, so the item still gets a non-null
      // pointer.
      if (file_.SeekRecord(sfp::kMake, w.selected) && make.Load(file_)) *list = make.baselines;
      baselines.push_back(std::move(list));
    }
    const ZorFFParItem& source = project_.params(w.source);
    auto* item = static_cast<ZorFFBLTTreeItem*>(frame.tree.GetNewItem(1));
    item->running = running++;
    item->sourceIndex = w.source;
    item->treePath = project_.ItemTitle(w.source, w.stokes, w.fq, w.group);
    // The raw pointer stays valid while the vector grows, because only the unique_ptr moves, not
    // the list it owns.
    item->baselines = baselines[(size_t)w.selected].get();
    item->sourceId = source.Number();
    item->fqId = w.fqId;
    // Assigning fresh intervals also covers a load that fails after changing some of the fields.
    if (!file_.SeekRecord(sfp::kInterval, w.pair) || !item->intervals.Load(file_)) item->intervals = AUVXTIntervalPM();
    item->mix = project_.params.mixes(w.stokes);
    source.groups.GetFreqRange(w.group, item->firstChannel, item->lastChannel);
    item->channelOffset = 0;
    // Any other answer than the item itself means the tree did not take it, so it is deleted here.
    if (frame.tree.AddItem(item, ctrl, 0) != item) delete item;
    return 1;
  });
  const CString names[3] = {project_.InitialZIDName(), project_.CorrectedZIDName(), project_.ModelZIDName()};
  int* settings[3] = {&input, &corrected, &model};
  const int ids[3] = {IDC_INPUT, IDC_CORRECTED, IDC_MODEL};
  for (int k = 0; k < 3; ++k) {
    // Files that exist start out chosen; the box of a missing one is cleared and disabled, so it
    // cannot be chosen.
    const bool exists = IsFileExists(names[k]);
    *settings[k] = exists ? 1 : 0;
    if (CWnd* w = GetDlgItem(ids[k])) w->EnableWindow(exists ? TRUE : FALSE);
    CheckDlgButton(ids[k], *settings[k] ? BST_CHECKED : BST_UNCHECKED);
  }
  CheckDlgButton(IDC_AVERAGING, averaging ? BST_CHECKED : BST_UNCHECKED);
  if (CWnd* combo = GetDlgItem(IDC_TYPE)) {
    // The index of an entry is used as type, both here and in ZorFFBLTMakeAxis, so the order
    // matters: 2 is the amplitude.
    for (const char* s : {"Re. part", "Im. part", "Amplitude", "Phase"}) combo->SendMessage(CB_ADDSTRING, 0, (LPARAM)s);
    combo->SendMessage(CB_SETCURSEL, (WPARAM)type, 0);
  }
  SelectItem(nullptr);
  return TRUE;
}

void ZorFFBLTimeDlg::UpdateView() {
  // Marked baselines are not tested here but in MakeView, so the button can be enabled with none
  // marked.
  if (CWnd* w = m_hWnd ? GetDlgItem(IDC_VIEW) : nullptr)
    w->EnableWindow(selected && selected->baselines && (input || corrected || model) ? TRUE : FALSE);
}

void ZorFFBLTimeDlg::SelectItem(ATreeItem* item) {
  auto* it = dynamic_cast<ZorFFBLTTreeItem*>(item);
  // A node still at the default running of -1 was not numbered as a work item and counts as no
  // selection.
  selected = it && it->running >= 0 ? it : nullptr;
  if (!m_hWnd) return;
  if (selected && selected->baselines) {
    baselineWnd.SetParameters(selected->baselines, &antennas);
    // The window is created at the first selection, once it has its parameters; later selections
    // only rebuild it.
    if (!baselineWnd.m_hWnd) baselineWnd.UpDateControl("", this, IDC_BASELINES, WS_CHILD);
    baselineWnd.ReConstruct(ASelectRect{1, 1, 1, 1});
    baselineWnd.ShowWindow(SW_SHOW);
    freqTbl.SetChannels(selected, fq.get());
    if (!freqTbl.m_hWnd) freqTbl.UpDateControl("", this, IDC_FREQS, WS_CHILD | WS_BORDER);
    // Offset 0 lies in row 1, so the channel picked earlier for this item is marked again.
    ASelectRect cell{selected->channelOffset + 1, 1, selected->channelOffset + 1, 1};
    freqTbl.ReConstruct(cell);
    freqTbl.ShowWindow(averaging ? SW_HIDE : SW_SHOW);
  } else {
    if (baselineWnd.m_hWnd) baselineWnd.ShowWindow(SW_HIDE);
    if (freqTbl.m_hWnd) freqTbl.ShowWindow(SW_HIDE);
  }
  UpdateView();
}

int ZorFFBLTimeDlg::SelectRunning(int running) {
  return frame.SelectWhere([&](ATreeItem* i) {
    auto* c = dynamic_cast<ZorFFBLTTreeItem*>(i);
    return c && c->running == running;
  });
}

void ZorFFBLTimeDlg::OnFile() {
  // All three boxes share this handler, so each click reads them all.
  input = IsDlgButtonChecked(IDC_INPUT) == BST_CHECKED;
  corrected = IsDlgButtonChecked(IDC_CORRECTED) == BST_CHECKED;
  model = IsDlgButtonChecked(IDC_MODEL) == BST_CHECKED;
  UpdateView();
}

void ZorFFBLTimeDlg::OnAveraging() {
  averaging = IsDlgButtonChecked(IDC_AVERAGING) == BST_CHECKED;
  if (selected && selected->baselines && freqTbl.m_hWnd) freqTbl.ShowWindow(averaging ? SW_HIDE : SW_SHOW);
}

void ZorFFBLTimeDlg::OnType() {
  if (CWnd* combo = GetDlgItem(IDC_TYPE)) {
    const int k = (int)combo->SendMessage(CB_GETCURSEL);
    // CB_GETCURSEL gives -1 when no entry is selected; type then keeps its value.
    if (k >= 0) type = k;
  }
}

void ZorFFBLTimeDlg::ChosenPaths(CString (&paths)[3]) const {
  paths[0] = input ? project_.InitialZIDName() : CString();
  paths[1] = corrected ? project_.CorrectedZIDName() : CString();
  paths[2] = model ? project_.ModelZIDName() : CString();
}

A2DAxisMulti* ZorFFBLTimeDlg::MakeView(std::unique_ptr<ZorFFBLTArray> (&arrays)[3], int* noBaselines) {
  // Only the case without marked baselines sets this to 1, so OnView can tell it from a cancelled
  // read, which gives null without a message.
  if (noBaselines) *noBaselines = 0;
  if (!selected || !selected->baselines) return nullptr;
  if (selected->baselines->GetMarkItem() == 0) {
    if (noBaselines) *noBaselines = 1;
    return nullptr;
  }
  CString paths[3];
  ChosenPaths(paths);
  ZorFFBLTWorkDlg work(*selected, paths, averaging, this);
  if (work.DoModal() != IDOK) return nullptr;
  // The arrays leave the work dialog before it is destroyed. Index k keeps the order of
  // ChosenPaths: input, corrected, model.
  for (int k = 0; k < 3; ++k) arrays[k] = std::move(work.arrays[k]);
  ZorFFBLTArray* const shown[3] = {arrays[0].get(), arrays[1].get(), arrays[2].get()};
  return ZorFFBLTMakeAxis(shown, type);
}

void ZorFFBLTimeDlg::OnView() {
  // Declared before the view and so destroyed after it, because the graphs hold pointers to
  // baselines inside these arrays.
  std::unique_ptr<ZorFFBLTArray> arrays[3];
  int none = 0;
  A2DAxisMulti* axis = MakeView(arrays, &none);
  if (none) AfxMessageBox("Not found selected baselines");
  if (!axis) return;
  ZorFFBLTViewDlg view(axis, this);
  view.DoModal();
}
