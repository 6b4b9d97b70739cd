/*
 * Runs a frame whose tool bar lists work folders and whose splitter shows one folder's tree above
 * an information pane. Browsing, picking in the box and LoadData lead to SetWorkFolder, which
 * records the folder and has SendNewFolder reload the tree. The tree control reports back through
 * the Tvn, ChangeState and OnDeleteTreeItem calls. The list in folders has the latest addition
 * last and the box shows it reversed, so whatever changes one must change the other. The splitter
 * and tree control are supplied by the caller and must be set before the window is created.
 */
#include "tree/ATreeWorkFrame.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include <colour/HLS.h>
#include <foundation/Convert.h>
#include <foundation/FileDialog.h>
#include <platcore/CWinApp.h>
#include <platcore/uihooks.h>
#include <platgui/winapi.h>

#include "tree/ATWFolderListEditDlg.h"
#include "tree/ATree.h"

IMPLEMENT_DYNCREATE(ATreeWorkFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(ATreeWorkFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_COMMAND(ATreeWorkFrame::ID_BROWSE_FOLDER, OnBrowseFolder)
  ON_CBN_SELCHANGE(ATreeWorkFrame::IDR_TREE_WORK, OnFolderChange)
  ON_COMMAND(ATreeWorkFrame::ID_EDIT_FOLDERS, OnFolderListEdit)
END_MESSAGE_MAP()

// Info tips are asked for; the tree control gives none yet.
#ifndef TVS_INFOTIP
#define TVS_INFOTIP 0x0800
#endif

namespace {

const char* const kTitle = "Select work folder";
const int kDroppedList = 200;  // height the folder box adds for its list
const int kMaxFolders = 4096;  // a stored count above this is not believed

// A profile number: the default when the value is missing or is not one whole number.
int profileNumber(const CString& section, const CString& key, int def) {
  CWinApp* app = AfxGetApp();
  if (!app) return def;
  if (app->m_pszRegistryKey) return (int)app->GetProfileInt(section, key, def);
  CString text = app->GetProfileString(section, key, "");
  text.TrimLeft();
  text.TrimRight();
  int v = def;
  return !text.IsEmpty() && strToVal(text, v, 10) ? v : def;
}

// Stored folders may have been written with either separator; they are kept as POSIX paths.
CString storedPath(const CString& section, const CString& key) {
  CWinApp* app = AfxGetApp();
  CString s = app ? app->GetProfileString(section, key, "") : CString();
  s.Replace('\\', '/');
  return s;
}

void writeNumber(const CString& section, const CString& key, int v) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(section, key, v);
}

void writeText(const CString& section, const CString& key, const CString& v) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString(section, key, v);
}

CString indexed(const char* key, int i) {
  CString s;
  s.Format("%s%d", key, i);
  return s;
}

HFONT guiFont() { return (HFONT)::GetStockObject(DEFAULT_GUI_FONT); }

}  // namespace

void ATreeInfoStatic::SetWordBreak() {
  measureFormat = DT_WORDBREAK;
  tip.SetTextFormat(DT_WORDBREAK);
  tip.SetBkColor(HLS_TRANSFORM(GetBkColor(), 25, 0));
  if (m_hWnd) CalculateTipVisible();
}

ATreeWorkFrame::ATreeWorkFrame() = default;
ATreeWorkFrame::~ATreeWorkFrame() = default;

// Subclasses that change the grid must keep the cells of GetTreeRowCol and GetInfoRowCol inside it
// and distinct, as OnCreate turns them into pane ids without a check.
void ATreeWorkFrame::GetSplitterRowCol(int& rows, int& cols) {
  rows = 2;
  cols = 1;
}

void ATreeWorkFrame::GetTreeRowCol(int& row, int& col) { row = col = 0; }

void ATreeWorkFrame::GetInfoRowCol(int& row, int& col) {
  row = 1;
  col = 0;
}

CSize ATreeWorkFrame::GetDefSize(int row, int col) {
  if (row == 0 && col == 0) return CSize(10, 500);
  if (row == 1 && col == 0) return CSize(10, 1);
  return CSize(10, 10);
}

BOOL ATreeWorkFrame::PreTranslateMessage(MSG* msg) { return CFrameWnd::PreTranslateMessage(msg); }

int ATreeWorkFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CFrameWnd::OnCreate(cs) == -1) return -1;
  ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
  if (m_bFolderBar) {
    const DWORD barStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
    if (!toolbar.CreateEx(this, TBSTYLE_FLAT, barStyle, CRect(0, 0, 0, 0), IDW_FOLDER_BAR) ||
        !toolbar.LoadToolBar(IDR_TREE_WORK))
      return -1;
    toolbar.SetBorders(0, 1, 0, 1);
    CRect client;
    GetClientRect(&client);
    // Button 0 becomes a gap that holds the folder box, leaving 50 pixels for the rest of the bar:
    // a client width of 400 gives 350, one of 60 gives the minimum of 20.
    toolbar.SetButtonInfo(0, IDR_TREE_WORK, TBBS_SEPARATOR, std::max(20, client.Width() - 50));
    CRect place;
    toolbar.GetItemRect(0, &place);
    // A combo box's height counts its dropped list, so a 24 pixel place makes a 224 pixel window.
    place.bottom = place.top + place.Height() + kDroppedList;
    if (!folderBox.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, place, &toolbar,
                          IDR_TREE_WORK))
      return 0;
    folderBox.SendMessage(WM_SETFONT, (WPARAM)guiFont(), TRUE);
    toolbar.EnableDocking(CBRS_ALIGN_TOP);
    EnableDocking(CBRS_ALIGN_TOP);
  }

  int rows = 0, cols = 0, treeRow = 0, treeCol = 0, infoRow = 0, infoCol = 0;
  GetSplitterRowCol(rows, cols);
  GetTreeRowCol(treeRow, treeCol);
  GetInfoRowCol(infoRow, infoCol);
  if (!splitter) return 0;
  splitter->SetFlags(ASplitterWnd::sfFlatBorders | ASplitterWnd::sfProportional);
  if (!splitter->CreateStatic(this, rows, cols, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return -1;
  if (!treeCtrl) return 0;

  const DWORD treeStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_INFOTIP | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP |
                          TVS_LINESATROOT | TVS_HASLINES | TVS_HASBUTTONS;
  // Being a child of the splitter puts the tree two levels below the frame, which is the distance
  // ATreeWorkCtrl::Frame climbs.
  if (!treeCtrl->Create(treeStyle, CRect(0, 0, 10, 10), splitter, (UINT)splitter->IdFromRowCol(treeRow, treeCol)))
    return -1;
  treeCtrl->SendMessage(WM_SETFONT, (WPARAM)guiFont(), TRUE);
  if (!info.Create("", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 10, 10), splitter,
                   (UINT)splitter->IdFromRowCol(infoRow, infoCol)))
    return -1;
  info.SendMessage(WM_SETFONT, (WPARAM)guiFont(), TRUE);
  info.SetWordBreak();
  splitter->SetExistsWnd(treeRow, treeCol, treeCtrl, GetDefSize(treeRow, treeCol));
  splitter->SetExistsWnd(infoRow, infoCol, &info, GetDefSize(infoRow, infoCol));
  return 0;
}

void ATreeWorkFrame::OnSize(UINT type, int cx, int cy) {
  CFrameWnd::OnSize(type, cx, cy);
  // There is no bar when m_bFolderBar is 0, and a size message can also arrive before the bar is
  // made.
  if (!toolbar.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int width = std::max(20, client.Width() - 50);
  UINT id = 0, style = 0;
  int image = 0;
  toolbar.GetButtonInfo(0, id, style, image);
  toolbar.SetButtonInfo(0, id, style, width);
  if (folderBox.m_hWnd) {
    CRect place;
    toolbar.GetItemRect(0, &place);
    folderBox.MoveWindow(place.left, place.top, width, place.Height() + kDroppedList);
  }
  RecalcLayout();
}

bool ATreeWorkFrame::IsUsableFolder(const CString& path) {
  std::error_code ec;
  // The error_code form makes a missing or unreachable path count as unusable instead of throwing.
  return !path.IsEmpty() && std::filesystem::is_directory(std::filesystem::path((const char*)path), ec);
}

CString ATreeWorkFrame::GetWorkFolder() const {
  if (workFolder.IsEmpty()) return workFolder;
  CString s = workFolder;
  if (s.Right(1) != "/") s += "/";
  return s;
}

int ATreeWorkFrame::FindFolder(const CString& path) const {
  // The comparison is exact: "/maps" and "/maps/" are two different folders here.
  for (int i = 0; i < folders.count(); ++i)
    if (folders(i) == path) return i;
  return -1;
}

int ATreeWorkFrame::FindBoxEntry(const CString& path) {
  if (!folderBox.m_hWnd) return -1;
  for (int i = 0, n = folderBox.GetCount(); i < n; ++i) {
    CString text;
    folderBox.GetLBText(i, text);
    if (text == path) return i;
  }
  return -1;
}

void ATreeWorkFrame::RemoveFolder(int index) {
  // The box entry is found by text, so it must go while folders still holds the path. workFolder
  // is not touched; callers deal with a removed current folder.
  int entry = FindBoxEntry(folders(index));
  if (entry >= 0) folderBox.DeleteString(entry);
  folders.DeleteItems(index, 1);
}

void ATreeWorkFrame::RefillBox() {
  if (!folderBox.m_hWnd) return;
  folderBox.ResetContent();
  // The box has no sorting style, so adding from the end puts the newest first: A, B, C become C,
  // B, A, and folder i is entry count - 1 - i.
  for (int i = folders.count() - 1; i >= 0; --i) folderBox.AddString(folders(i));
}

// Checks, records, then loads. A folder that is already current is not reloaded, but it is still
// refused once it has vanished from the disk, because the usability test comes first.
int ATreeWorkFrame::SetWorkFolder(const CString& path) {
  if (!IsUsableFolder(path)) return 0;
  if (path == workFolder) return 1;
  int i = FindFolder(path);
  if (i >= 0) {
    if (folderBox.m_hWnd) folderBox.SetCurSel(folders.count() - 1 - i);
  } else {
    // A new folder goes to the end of the list and the top of the box, which keeps the two
    // mirrored.
    folders.Add(path);
    if (folderBox.m_hWnd) {
      folderBox.InsertString(0, path);
      folderBox.SetCurSel(0);
    }
  }
  // Set before the reload, so that an override of SendNewFolder sees the new folder in
  // GetWorkFolder.
  workFolder = path;
  SendNewFolder(path);
  return 1;
}

void ATreeWorkFrame::SendNewFolder(const CString& folder) {
  ATree* tree = GetTree();
  if (!tree) return;
  if (info.m_hWnd) info.SetWindowText("");
  tree->LoadFromFolder(folder);
  if (treeCtrl && treeCtrl->m_hWnd) tree->ShowInTreeCtl(treeCtrl);
}

void ATreeWorkFrame::SendSelectItem(ATreeItem* item) {
  if (item && info.m_hWnd) info.SetWindowText(item->GetInfoText());
}

void ATreeWorkFrame::SendChangeStateItem(ATreeItem* item) {
  if (!item || !item->hItem || !treeCtrl || !treeCtrl->m_hWnd) return;
  // The control's mark is the one that counts; the item and its descendants are brought into line
  // with it, while parents stay as they are.
  int check = treeCtrl->GetCheck(item->hItem) ? 1 : 0;
  item->SetCheck(check);
  // firstChild is passed because SetCheckAllLinkItem also walks siblings; given item itself it
  // would mark the items after it too.
  if (item->firstChild) SetCheckAllLinkItem(item->firstChild, check);
}

void ATreeWorkFrame::SetCheckAllLinkItem(ATreeItem* item, int check) {
  for (ATreeItem* c = item; c; c = c->next) {
    c->SetCheck(check);
    if (c->hItem && treeCtrl && treeCtrl->m_hWnd) treeCtrl->SetCheck(c->hItem, check);
    if (c->firstChild) SetCheckAllLinkItem(c->firstChild, check);
  }
}

void ATreeWorkFrame::ChangeState(HTREEITEM h) {
  ATree* tree = GetTree();
  if (ATreeItem* item = tree ? tree->FindItem(h) : nullptr) SendChangeStateItem(item);
}

void ATreeWorkFrame::TvnItemexpanding(NMTREEVIEW* nm) {
  ATree* tree = GetTree();
  ATreeItem* item = tree && nm ? tree->FindItem(nm->itemNew.hItem) : nullptr;
  if (!item || !treeCtrl) return;
  // The notification arrives before the node opens or closes, so the action tells the state to
  // come. Normal and selected image are set alike, so selecting a node keeps its picture.
  if (nm->action == TVE_COLLAPSE) treeCtrl->SetItemImage(item->hItem, item->GetNormalImage(), item->GetNormalImage());
  else if (nm->action == TVE_EXPAND) treeCtrl->SetItemImage(item->hItem, item->GetOpenImage(), item->GetOpenImage());
}

void ATreeWorkFrame::TvnSelchanging(NMTREEVIEW* nm) {
  ATree* tree = GetTree();
  if (ATreeItem* item = tree && nm ? tree->FindItem(nm->itemNew.hItem) : nullptr) SendSelectItem(item);
}

void ATreeWorkFrame::OnTreeMenu(CPoint) {}

void ATreeWorkFrame::OnDeleteTreeItem() {
  ATree* tree = GetTree();
  if (!tree || !treeCtrl || !treeCtrl->m_hWnd) return;
  HTREEITEM h = treeCtrl->GetSelectedItem();
  ATreeItem* prev = nullptr;
  ATreeItem* item = h ? tree->FindItemAndParent(h, prev) : nullptr;
  if (!item) return;
  CString question;
  question.Format("Delete %d file(s)?", ATree::CountFiles(item));
  if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  int failed = tree->DeleteOneItem(prev, item, workFolder);
  // h was taken before the tree data changed, so the control's entry can be removed without
  // touching item again.
  treeCtrl->DeleteItem(h);
  if (failed > 0) {
    CString text;
    text.Format("%d file(s) could not be deleted.", failed);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  }
}

void ATreeWorkFrame::OnBrowseFolder() {
  CString path;
  if (BrowseForFolder(this, path, workFolder, kTitle)) SetWorkFolder(path);
}

void ATreeWorkFrame::OnFolderChange() {
  int sel = folderBox.GetCurSel();
  if (sel < 0) return;
  CString path;
  folderBox.GetLBText(sel, path);
  if (SetWorkFolder(path)) return;
  AfxMessageBox("Can't use folder: " + path, MB_OK);
  // The box already shows the refused entry, so the selection goes back to the folder still in
  // use.
  if (!workFolder.IsEmpty()) folderBox.SetCurSel(FindBoxEntry(workFolder));
}

void ATreeWorkFrame::OnFolderListEdit() {
  ATWFolderListEditDlg dlg(this);
  dlg.folders = folders;
  if (dlg.DoModal() != IDOK) return;
  const AObjArray<CString>& edited = dlg.folders;
  std::vector<bool> used((size_t)edited.count(), false);
  // Matches old folders against the edited list, each edited entry counting once. Going from the
  // end keeps the remaining indices valid when RemoveFolder shifts later ones. Kept folders stay
  // in their old order and unmatched edited ones follow: A, B, C edited to C, A, D becomes A, C,
  // D.
  for (int i = folders.count() - 1; i >= 0; --i) {
    int k = 0;
    while (k < edited.count() && (used[(size_t)k] || !(edited(k) == folders(i)))) ++k;
    if (k < edited.count()) used[(size_t)k] = true;
    else RemoveFolder(i);
  }
  for (int k = 0; k < edited.count(); ++k) {
    if (used[(size_t)k]) continue;
    folders.Add(edited(k));
    if (folderBox.m_hWnd) folderBox.InsertString(0, edited(k));
  }
  if (!workFolder.IsEmpty() && FindFolder(workFolder) < 0) {
    if (folderBox.m_hWnd) folderBox.SetCurSel(-1);
    workFolder.Empty();
    SendNewFolder("");
  } else if (folderBox.m_hWnd) {
    // Entries may have moved, so the selection is found again by text; a result of -1 selects
    // nothing.
    folderBox.SetCurSel(FindBoxEntry(workFolder));
  }
}

void ATreeWorkFrame::LoadData(const char* name) {
  const CString panels = CString(name) + "_TW-PANELS";
  int rows = 0, cols = 0;
  GetSplitterRowCol(rows, cols);
  // Sizes reach the splitter only once its window exists, so LoadData belongs after the frame's
  // creation.
  const bool split = splitter && splitter->m_hWnd;
  for (int i = 0; i < rows; ++i) {
    // -1 stands for a missing value; any negative one is replaced below, a size by 300 and a
    // minimum by 1.
    int size = profileNumber(panels, indexed("PANEL ROW_size_", i), -1);
    int min = profileNumber(panels, indexed("PANEL ROW_min_", i), -1);
    if (split && i < splitter->GetRowCount()) splitter->SetRowInfo(i, size < 0 ? 300 : size, min < 0 ? 1 : min);
  }
  for (int j = 0; j < cols; ++j) {
    int size = profileNumber(panels, indexed("PANEL COL_size_", j), -1);
    int min = profileNumber(panels, indexed("PANEL COL_min_", j), -1);
    if (split && j < splitter->GetColumnCount()) splitter->SetColumnInfo(j, size < 0 ? 100 : size, min < 0 ? 1 : min);
  }
  if (split) {
    splitter->ResetInsideRect();
    splitter->RecalcLayout();
  }

  const CString section = CString(name) + "_TW-WFOLDERS";
  folders.Free();
  // A stored 10000 is cut to 4096, and a negative count reads no folders.
  int n = std::min(profileNumber(section, "No. FOLDERS", 0), kMaxFolders);
  for (int i = 0; i < n; ++i) {
    CString path = storedPath(section, indexed("FOLDER", i));
    if (!path.IsEmpty() && FindFolder(path) < 0) folders.Add(path);
  }
  CString current = storedPath(section, "CURRENT FOLDER");
  // The box must mirror folders before SetWorkFolder, which selects by mirrored index.
  RefillBox();

  if (SetWorkFolder(current)) {
    // SetWorkFolder returns early when the folder was current already, and the refilled box would
    // then show no selection.
    if (folderBox.m_hWnd) folderBox.SetCurSel(FindBoxEntry(workFolder));
    return;
  }
  int stale = current.IsEmpty() ? -1 : FindFolder(current);
  if (stale >= 0) RemoveFolder(stale);
  CString earliest;
  // Reached only when the stored folder can't be used; otherwise unusable folders stay listed. The
  // walk goes from the end, so removals don't disturb it and the last hit has the lowest index:
  // with A gone and B, C present, B is chosen.
  for (int i = folders.count() - 1; i >= 0; --i) {
    if (IsUsableFolder(folders(i))) earliest = folders(i);
    else RemoveFolder(i);
  }
  if (!earliest.IsEmpty()) SetWorkFolder(earliest);
}

void ATreeWorkFrame::SaveData(const char* name) {
  const CString panels = CString(name) + "_TW-PANELS";
  int rows = 0, cols = 0;
  GetSplitterRowCol(rows, cols);
  // The sizes come from the live splitter, so saving has to happen before its window is destroyed.
  const bool split = splitter && splitter->m_hWnd;
  for (int i = 0; i < rows; ++i) {
    int cur = 0, min = 0;
    if (split && i < splitter->GetRowCount()) splitter->GetRowInfo(i, cur, min);
    writeNumber(panels, indexed("PANEL ROW_size_", i), cur);
    writeNumber(panels, indexed("PANEL ROW_min_", i), min);
  }
  for (int j = 0; j < cols; ++j) {
    int cur = 0, min = 0;
    if (split && j < splitter->GetColumnCount()) splitter->GetColumnInfo(j, cur, min);
    writeNumber(panels, indexed("PANEL COL_size_", j), cur);
    writeNumber(panels, indexed("PANEL COL_min_", j), min);
  }

  const CString section = CString(name) + "_TW-WFOLDERS";
  // Keys of a longer list saved before must not outlive it.
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString(section, nullptr, nullptr);
  writeNumber(section, "No. FOLDERS", folders.count());
  for (int i = 0; i < folders.count(); ++i) writeText(section, indexed("FOLDER", i), folders(i));
  writeText(section, "CURRENT FOLDER", workFolder);
}
