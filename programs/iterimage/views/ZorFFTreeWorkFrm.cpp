/*
 * Fills the run tree from a project and acts on its selected file. Rebuild replaces the items and
 * shows the selection again through SendSelectItem, which remembers the item and enables the
 * toolbar buttons that suit its kind, provided its file exists. The commands then work on that
 * remembered item, which the tree owns. Viewing or copying a map goes through the run's map lock,
 * and saving a copy also writes its path into the parameter file.
 */
#include "views/ZorFFTreeWorkFrm.h"

#include <cstdlib>

#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <platcore/uihooks.h>

#include "project/ZorFFInitModelPar.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"

#include "run/ZorFFRun.h"
#include "run/ZorFFWorkWalk.h"
#include "views/ZorFFMapViewDlg.h"
#include "views/ZorFFTextViewDlg.h"

BEGIN_MESSAGE_MAP(ZorFFTreeWorkFrm, ATreeWorkFrame)
  ON_WM_CREATE()
  ON_COMMAND(ZorFFTreeWorkFrm::ID_VIEW_MAP, OnViewMap)
  ON_COMMAND(ZorFFTreeWorkFrm::ID_VIEW_TEXT, OnViewTextFile)
  ON_COMMAND(ZorFFTreeWorkFrm::ID_SAVE_MAP_AS, OnSaveMapAs)
END_MESSAGE_MAP()

CString ZorFFTree::GetTopNodeName(int id) {
  if (std::abs(id) == 1) return "Maps";
  if (std::abs(id) == 2) return "Other";
  return ATree::GetTopNodeName(id);
}

void ZorFFTree::Place(ZorFFTreeItem* item, CTreeCtrl* ctrl) {
  // An entry whose path the tree holds already (two sources of one name) is not kept.
  if (AddItem(item, ctrl, 0) != item) delete item;
}

void ZorFFTree::Fill(const ZorFFProject& project, CTreeCtrl* ctrl) {
  Free();
  if (ctrl && ctrl->m_hWnd) ctrl->DeleteAllItems();
  WalkWorkItems(project, [&](const ZorFFWorkItem& w) {
    CString name = project.params(w.source).Name();
    name.TrimRight();
    CString where;
    where.Format("^Freq. ID %d^Freq. group %d", w.fqId, w.group);
    for (int kind = 0; kind < 8; ++kind) {
      auto* item = static_cast<ZorFFTreeItem*>(GetNewItem(ZorFFTreeItem::kMapFile));
      item->topNode = 1;
      // SaveMapAs uses this number to find the initial-model record; the entries under "Other"
      // keep -1.
      item->record = w.number;
      item->path = project.MapName(w.source, w.stokes, w.fq, w.group, kind);
      item->treePath = name + "^" + project.params.mixes(w.stokes).asShortString() + where + "^" +
                       ZorFFProject::MapKindTitle(kind);
      Place(item, ctrl);
    }
    return 1;
  });
  const struct {
    const char* title;
    CString path;
    int kind;
  } others[] = {{"Input ZID-File", project.zidPath, ZorFFTreeItem::kOtherFile},
                {"Corrected ZID-File", project.CorrectedZIDName(), ZorFFTreeItem::kOtherFile},
                {"Model ZID-File", project.ModelZIDName(), ZorFFTreeItem::kOtherFile},
                {"Residual ZID-File", project.ResidualZIDName(), ZorFFTreeItem::kOtherFile},
                {"Log file", project.LogName(), ZorFFTreeItem::kTextFile},
                {"Calibrate coeff. file", project.GainTableName(), ZorFFTreeItem::kOtherFile}};
  for (auto& o : others) {
    auto* item = static_cast<ZorFFTreeItem*>(GetNewItem(o.kind));
    item->topNode = 2;
    item->path = o.path;
    item->treePath = o.title;
    Place(item, ctrl);
  }
}

ZorFFTreeWorkFrm::ZorFFTreeWorkFrm() { m_bFolderBar = 0; }

CSize ZorFFTreeWorkFrm::GetDefSize(int row, int col) {
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  // The upper pane gets all but 75 pixels of the height: 325 of 400.
  if (row == 0 && col == 0) return CSize(10, client.Height() - 75);
  if (row == 1 && col == 0) return CSize(10, 1);
  return CSize(10, 10);
}

int ZorFFTreeWorkFrm::OnCreate(LPCREATESTRUCT cs) {
  if (ATreeWorkFrame::OnCreate(cs) == -1) return -1;
  const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY;
  if (!workBar.CreateEx(this, TBSTYLE_FLAT, style, CRect(0, 0, 0, 0), IDW_WORK_BAR) ||
      !workBar.LoadToolBar(IDR_WORK_BAR)) {
    AfxMessageBox("Failed to create work toolbar\n");
    return -1;
  }
  workBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&workBar, AFX_IDW_DOCKBAR_TOP);
  // Set last, because SendSelectItem touches the buttons only when the toolbar has been loaded.
  hasWorkBar = 1;
  return 0;
}

void ZorFFTreeWorkFrm::SendSelectItem(ATreeItem* item) {
  ATreeWorkFrame::SendSelectItem(item);
  selected = item;
  if (!item && InfoWnd()->m_hWnd) InfoWnd()->SetWindowText("");
  if (!hasWorkBar) return;
  CToolBarCtrl& bar = workBar.GetToolBarCtrl();
  // All buttons go off first, so the early return below leaves them off for an empty selection or
  // a file that does not exist.
  for (int id : {ID_VIEW_MAP, ID_VIEW_TEXT, ID_SAVE_MAP_AS}) bar.EnableButton(id, FALSE);
  if (!item || item->path.IsEmpty() || !IsFileExists(item->path)) return;
  if (item->ItemType() == ZorFFTreeItem::kMapFile) {
    bar.EnableButton(ID_VIEW_MAP, TRUE);
    bar.EnableButton(ID_SAVE_MAP_AS, TRUE);
  } else if (item->ItemType() == ZorFFTreeItem::kTextFile) {
    bar.EnableButton(ID_VIEW_TEXT, TRUE);
  }
}

void ZorFFTreeWorkFrm::OnViewMap() { ViewMap(selected); }

void ZorFFTreeWorkFrm::ViewMap(ATreeItem* item) {
  if (!item || item->ItemType() != ZorFFTreeItem::kMapFile || item->path.IsEmpty()) return;
  ZorFFMapViewDlg dlg(item->GetPresentStr(), item->path, GetParent(), maps);
  dlg.DoModal();
}

void ZorFFTreeWorkFrm::OnViewTextFile() {
  if (!selected || selected->path.IsEmpty()) return;
  ZorFFTextViewDlg dlg(selected->GetPresentStr(), selected->path, GetParent());
  dlg.DoModal();
}

void ZorFFTreeWorkFrm::OnSaveMapAs() { SaveMapAs(selected); }

int ZorFFTreeWorkFrm::CreateInPlace(CWnd* dialog, UINT id) {
  CWnd* place = dialog->GetDlgItem((int)id);
  if (!place) return 0;
  CRect r;
  place->GetWindowRect(&r);
  // The placeholder's rectangle must be taken, in the dialog's client coordinates, before the
  // control is destroyed.
  dialog->ScreenToClient(&r);
  place->DestroyWindow();
  SetSplitterdWnd(&splitter);
  SetTreeCtrl(&treeCtrl);
  if (!Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, r, dialog)) return 0;
  // The frame takes over the placeholder's id, so GetDlgItem with that id now finds the frame. If
  // Create fails, the placeholder is already gone.
  SetDlgCtrlID((int)id);
  return 1;
}

void ZorFFTreeWorkFrm::RefreshSelection() {
  if (!treeCtrl.m_hWnd) return;
  HTREEITEM h = treeCtrl.GetSelectedItem();
  // Without a selection this passes null, which clears the information pane and disables the
  // buttons.
  SendSelectItem(h ? tree.FindItem(h) : nullptr);
}

void ZorFFTreeWorkFrm::Rebuild(const ZorFFProject& project, const CString& path) {
  parPath = path;
  // Fill frees the old items, so the pointer is dropped first; without a tree control
  // RefreshSelection returns early and would not replace it.
  selected = nullptr;
  tree.Fill(project, treeCtrl.m_hWnd ? &treeCtrl : nullptr);
  RefreshSelection();
}

// Loads the whole record first, so that everything except the path is stored back as it was.
// Cancelling the dialog, a path that is too long or a failed copy returns 0 before the record is
// changed.
int ZorFFTreeWorkFrm::SaveMapAs(ATreeItem* item) {
  auto* map = dynamic_cast<ZorFFTreeItem*>(item);
  if (!map || map->ItemType() != ZorFFTreeItem::kMapFile || map->record < 0) return 0;
  ZorFFParFile f;
  ZorFFInitModelPar rec;
  if (parPath.IsEmpty() || !f.Open(parPath, 0) || !f.SeekRecord(sfp::kInitModel, map->record) || !rec.Load(f))
    return 0;
  CString chosen = rec.path;
  if (!fnFileDialog1(chosen, "Qel external map files (*exm)|*.exm|All files (*.*)|*.*||", "", false, "exm", 0))
    return 0;
  // One byte is kept for the closing zero: 127 characters pass, 128 are refused. The test comes
  // before the copy, so a refused path leaves no file behind.
  if (chosen.GetLength() > (int)sizeof(rec.path) - 1) {
    AfxMessageBox("Path too long for the model record");
    return 0;
  }
  {
    // Taken after the file dialog has closed, so the map files are not locked while the user
    // chooses; the block releases it before the record is written.
    ZorFFMapsLock lock(maps);
    if (!lock.Locked() || !fCopy(map->path, chosen, nullptr, nullptr)) return 0;
  }
  rec.SetPath(chosen);
  // The record is sought again so that Store writes over the one that was loaded.
  return f.SeekRecord(sfp::kInitModel, map->record) && rec.Store(f);
}
