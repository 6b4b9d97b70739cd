/*
 * Lists a project's work items in a tree and edits the CLEAN record of the selected one. The tree
 * frame reports a selection to the dialog, which keeps it in selected; the button handlers then
 * act on that item. Nothing is cached: each handler and the information pane load the record from
 * the shared open file by the item's number, so a written edit shows at the next read. The
 * constructor must link frame, tree and file before OnInitDialog builds the items, because
 * GetNewItem copies the file pointer into each one.
 */
#include "dialogs/ZorFFCLNParDlg.h"

#include <memory>

#include <axes/A2_3DAxis.h>
#include <clean/AMemColor.h>
#include <foundation/FilePath.h>
#include <interaction/dialogs/ACLNParamDlg.h>
#include <maps/AMapFile.h>
#include <maps/AMapHeader.h>
#include <platcore/uihooks.h>

#include "app/ZorFFMainDlg.h"
#include "project/ZorFFCleanPar.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"
#include "project/ZorFFProject.h"
#include "run/ZorFFWorkWalk.h"

namespace {

// The kit's CLEAN parameter dialog captioned with the work item it edits (its template has no caption).
class ItemParamDlg : public ACLNParamDlg {
public:
  ItemParamDlg(CWnd* parent, UINT templateId, const CString& caption)
      : ACLNParamDlg(parent, templateId), caption_(caption) {}

protected:
  BOOL OnInitDialog() override {
    const BOOL r = ACLNParamDlg::OnInitDialog();
    // Set after the base initialisation, so nothing done there can replace the caption.
    SetWindowText(caption_);
    return r;
  }

private:
  CString caption_;
};

}  // namespace

// ---- the tree

CString ZorFFClnTreeItem::GetInfoText() {
  ZorFFCleanPar par;
  // The index is tested first, so an inner node (-1) gives an empty text without touching the
  // file.
  if (index < 0 || !file || !file->SeekRecord(sfp::kClean, index) || !par.Load(*file)) return CString();
  return ZorFFCLNParDlg::InfoText(par);
}

ATreeItem* ZorFFClnTree::GetNewItem(int kind) {
  auto* item = new ZorFFClnTreeItem((uint32_t)kind);
  item->file = file;
  return item;
}

ZorFFCleanParFrm::ZorFFCleanParFrm() { m_bFolderBar = 0; }

BOOL ZorFFCleanParFrm::PreCreateWindow(CREATESTRUCT& cs) {
  if (!ATreeWorkFrame::PreCreateWindow(cs)) return FALSE;
  // Comes after the base call, so the edge is removed even if the base class adds it.
  cs.dwExStyle &= ~(DWORD)WS_EX_CLIENTEDGE;
  return TRUE;
}

// Gives the tree pane the client height less 84 pixels: in a frame 300 high it gets 216, and the
// rest is left for the information pane below.
CSize ZorFFCleanParFrm::GetDefSize(int row, int col) {
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  // The information pane keeps room for its five lines.
  if (row == 0 && col == 0) return CSize(10, client.Height() - 84);
  if (row == 1 && col == 0) return CSize(10, 1);
  return CSize(10, 10);
}

void ZorFFCleanParFrm::SendSelectItem(ATreeItem* item) {
  ATreeWorkFrame::SendSelectItem(item);
  // Without an item there is no text to show, so the pane is blanked rather than left with the
  // previous item's parameters.
  if (!item && InfoWnd()->m_hWnd) InfoWnd()->SetWindowText("");
  if (dialog) dialog->SelectItem(item);
}

// ---- the dialog

BEGIN_MESSAGE_MAP(ZorFFCLNParDlg, CDialog)
  ON_BN_CLICKED(ZorFFCLNParDlg::IDC_SET, OnSet)
  ON_BN_CLICKED(ZorFFCLNParDlg::IDC_APPLY_ALL, OnApplyToAll)
  ON_BN_CLICKED(ZorFFCLNParDlg::IDC_PROCESS, OnProcess)
END_MESSAGE_MAP()

ZorFFCLNParDlg::ZorFFCLNParDlg(ZorFFParFile& file, const ZorFFProject& project, CWnd* parent)
    : CDialog(IDD, parent), file_(file), project_(project), mapMutex_(FALSE, ZorFFMainDlg::kMapMutexName) {
  frame.dialog = this;
  frame.tree.file = &file_;
}

// Builds five lines: gain, iterations, stop level, condition and boxes. The condition shows one
// flag only, and bit 4 is tested before bit 8, so flags of 12 read as "non-negativity". The cast
// lets count() be called on the const record.
CString ZorFFCLNParDlg::InfoText(const ZorFFCleanPar& par) {
  CString t, part;
  t.Format("gain: %g\n", par.gain);
  part.Format("iterations: %d\n", par.iterations);
  t += part;
  part.Format("stop level: %g\ncondition: ", par.stopLevel);
  t += part;
  t += (par.flags & 4) ? "non-negativity" : (par.flags & 8) ? "till first negative component" : "none";
  const int boxes = const_cast<ATrackerArrayInAxis&>(par.boxes).count();
  if (boxes > 0) {
    part.Format("\nHas CLEAN boxes (%d box(s))", boxes);
    t += part;
  } else {
    t += "\nNo CLEAN boxes";
  }
  return t;
}

// The seek must succeed before Load, which reads from the position it set. A negative index fails
// without moving the file.
int ZorFFCLNParDlg::ReadRecord(int index, ZorFFCleanPar& par) {
  return index >= 0 && file_.SeekRecord(sfp::kClean, index) && par.Load(file_);
}

// Seeks again by itself, so a write does not depend on where an earlier read left the file
// position.
int ZorFFCLNParDlg::WriteRecord(int index, ZorFFCleanPar& par) {
  return index >= 0 && file_.SeekRecord(sfp::kClean, index) && par.Store(file_);
}

// Puts the tree frame where the template's placeholder stands, then fills the tree from the
// project's work items.
BOOL ZorFFCLNParDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CWnd* place = GetDlgItem(IDC_PLACE);
  if (place) {
    CRect r;
    // The rectangle has to be taken before the placeholder is destroyed. The frame then takes over
    // both its place and its control ID.
    place->GetWindowRect(&r);
    ScreenToClient(&r);
    place->DestroyWindow();
    frame.SetSplitterdWnd(&frame.splitter);
    frame.SetTreeCtrl(&frame.treeCtrl);
    if (frame.Create(nullptr, "", WS_CHILD | WS_VISIBLE, r, this)) frame.SetDlgCtrlID(IDC_PLACE);
  }
  // If the tree control was not created, the items are still added to the tree, only without a
  // control to show them.
  CTreeCtrl* ctrl = frame.treeCtrl.m_hWnd ? &frame.treeCtrl : nullptr;
  WalkWorkItems(project_, [&](const ZorFFWorkItem& w) {
    auto* item = static_cast<ZorFFClnTreeItem*>(frame.tree.GetNewItem(0));
    // The dirty map's path is kept with the item, so that OnSet can look for the file when it is
    // needed.
    item->path = project_.MapName(w.source, w.stokes, w.fq, w.group, ZorFFProject::kDirtyMap);
    item->title = project_.ItemTitle(w.source, w.stokes, w.fq, w.group);
    item->index = w.number;
    // A different pointer back from AddItem means that the tree did not take this item, so it is
    // still ours to delete.
    if (frame.tree.AddItem(item, ctrl, 0) != item) delete item;
    return 1;
  });
  // Starts with nothing selected, which disables the three controls until the user picks a work
  // item.
  SelectItem(nullptr);
  return TRUE;
}

void ZorFFCLNParDlg::SelectItem(ATreeItem* item) {
  auto* it = dynamic_cast<ZorFFClnTreeItem*>(item);
  // An inner node has index -1 and counts as no selection. The field is set before the window
  // test, so it is right even when the dialog has no window.
  selected = it && it->index >= 0 ? it : nullptr;
  if (!m_hWnd) return;
  ZorFFCleanPar par;
  // A selected item whose record cannot be read also leaves the controls disabled.
  const bool work = selected && ReadRecord(selected->index, par);
  for (int id : {IDC_SET, IDC_APPLY_ALL, IDC_PROCESS})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(work ? TRUE : FALSE);
  CheckDlgButton(IDC_PROCESS, work && par.process ? BST_CHECKED : BST_UNCHECKED);
}

int ZorFFCLNParDlg::SelectIndex(int index) {
  // Searches depth first: each node, then its children, then its next sibling. It is a
  // std::function because the lambda has to call itself.
  std::function<ATreeItem*(ATreeItem*)> find = [&](ATreeItem* i) -> ATreeItem* {
    for (; i; i = i->next) {
      if (auto* c = dynamic_cast<ZorFFClnTreeItem*>(i); c && c->index == index) return c;
      if (ATreeItem* f = find(i->firstChild)) return f;
    }
    return nullptr;
  };
  ATreeItem* item = find(frame.tree.Node());
  if (!item) return 0;
  if (frame.treeCtrl.m_hWnd && item->hItem) frame.treeCtrl.SelectItem(item->hItem);
  // Called directly as well, so the selection reaches the dialog even when there is no tree
  // control to select in.
  frame.SendSelectItem(item);
  return 1;
}

void ZorFFCLNParDlg::ShowInfo() {
  if (frame.InfoWnd()->m_hWnd) frame.InfoWnd()->SetWindowText(selected ? selected->GetInfoText() : CString());
}

void ZorFFCLNParDlg::OnProcess() {
  ZorFFCleanPar par;
  if (!selected || !ReadRecord(selected->index, par)) return;
  // Only this field changes; the rest goes back as it was just read from the file.
  par.process = IsDlgButtonChecked(IDC_PROCESS) == BST_CHECKED ? 1 : 0;
  WriteRecord(selected->index, par);
}

// Copies gain, stop level, iterations and flags. Each target record is loaded first, so its own
// CLEAN boxes and process mark survive. The first record that cannot be read or written ends the
// loop, and those already written keep the new values.
void ZorFFCLNParDlg::OnApplyToAll() {
  ZorFFCleanPar from;
  if (!selected || !ReadRecord(selected->index, from)) return;
  const int items = project_.CountWorkItems();
  for (int k = 0; k < items; ++k) {
    if (k == selected->index) continue;
    ZorFFCleanPar to;
    if (!ReadRecord(k, to)) return;
    to.gain = from.gain;
    to.stopLevel = from.stopLevel;
    to.iterations = from.iterations;
    to.flags = from.flags;
    if (!WriteRecord(k, to)) return;
  }
}

// Edits a local copy of the record, with the dirty map behind it if that can be read. A missing
// map is passed over silently, while one that exists but cannot be read gives a message; in both
// cases the parameters can still be edited.
void ZorFFCLNParDlg::OnSet() {
  ZorFFCleanPar par;
  if (!selected || !ReadRecord(selected->index, par)) return;
  AMapHeader header;
  TMinMax range;
  std::unique_ptr<AMatrix<float>> map;
  if (IsFileExists(selected->path)) {
    AMapFile f;
    // The named mutex is held from before the open until after the close, and the file is not
    // opened if the lock is not obtained in time.
    const int locked = mapMutex_.Lock(ZorFFMainDlg::kMapWaitMs);
    const int read = locked && f.AFile::Open(selected->path, 0x8000) && header.Load(f);
    if (read) {
      range = f.GetMinMax();
      map.reset(f.GetMatrix());
    }
    f.Close();
    if (locked) mapMutex_.Unlock();
    if (!map) AfxMessageBox("ZorFFCLNParDlg");
  }

  ACLNSelectParameters select;
  select.gain = par.gain;
  select.threshold = par.stopLevel;
  select.iterations = par.iterations;
  select.flags = par.flags & 0xFFF;  // bits above would steer the dialog itself
  A2_3DAxis* axis = nullptr;
  if (map) {
    axis = new A2_3DAxis(-1, 1, nullptr, ABAxis::afDIB | ABAxis::afEqualScale);
    axis->setNameOX("Right ascent [%sas]");
    axis->setNameOY("Declination [%sas]");
    const CString unit = header.Unit();
    axis->setNameOZ(unit.IsEmpty() ? CString() : CString("[%s") + unit + "]");
    auto* graph = new AMemColor(axis, 0);  // the axis deletes its graphs
    // The graph gets a bare pointer while map keeps the matrix. Since map is declared before dlg,
    // it is released after the dialog; keep that order.
    graph->SetParameters(map.get(), range);
    axis->getMinMax() = range;
    axis->setUpParameters();
    select.axis = axis;
    // The trackers work on the boxes of the local record itself, so boxes changed in a cancelled
    // dialog are dropped with par.
    select.trackers = &par.boxes;
    select.flags |= ACLNSelectParameters::kShowBeamShape;
    select.beam.fwhm1 = header.beam.bmaj;
    select.beam.fwhm2 = header.beam.bmin;
    select.beam.positionAngle = header.beam.bpa;
  }
  CString caption = selected->title;
  // Titles separate their levels with "^": "A^B" is shown as "A / B".
  caption.Replace("^", " / ");
  ItemParamDlg dlg(this, map ? (UINT)ACLNParamDlg::IDD : (UINT)IDD_NO_MAP, "CLEAN parameters: " + caption);
  dlg.SetParameters(select);  // the dialog owns the axis
  if (dlg.DoModal() != IDOK) return;
  par.gain = select.gain;
  par.stopLevel = select.threshold;
  par.iterations = select.iterations;
  // Masked again on the way back, so only the low twelve bits reach the record.
  par.flags = select.flags & 0xFFF;
  par.boxes.EndWorking();
  WriteRecord(selected->index, par);
  ShowInfo();
}
