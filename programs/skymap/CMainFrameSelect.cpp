// The current work folder, ZID file, source and frequency selector, and the lists of folders and files.
#include <algorithm>

#include <foundation/FilePath.h>
#include <viewer/ViewerEntries.h>
#include <platcore/uihooks.h>
#include <platgui/CCJMDIFrameWnd.h>
#include <platgui/CFileDialog.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXPosition.h>
#include <zid/AUVXTable.h>

#include "AIListEditDlg.h"
#include "CMainFrame.h"
#include "res/resource.h"

namespace {

// Puts the entry at the top of the combo (newest first) unless the list has it; selects it either way.
void chooseInList(std::vector<CString>& list, CComboBox& combo, const CString& entry) {
  // The list is kept oldest first while the combo shows newest first, so an entry is appended to
  // the one and inserted at row 0 of the other. A known entry keeps its place in both.
  int k = indexOf(list, entry);
  if (k < 0) {
    list.push_back(entry);
    if (combo.m_hWnd) combo.InsertString(0, entry);
    k = (int)list.size() - 1;
  }
  // Turns a list index into a combo row: in a list of 4, index 1 is row 4 - 1 - 1 = 2. Each
  // handler that selects a row by list index uses the same formula.
  if (combo.m_hWnd) combo.SetCurSel((int)list.size() - 1 - k);
}

void fillNewestFirst(const std::vector<CString>& list, CComboBox& combo) {
  if (!combo.m_hWnd) return;
  combo.ResetContent();
  for (auto it = list.rbegin(); it != list.rend(); ++it) combo.AddString(*it);
}

CString trimmedName(const AUVXSourceItem& item) {
  // The name field has a fixed size and may lack a terminating zero, so its length is bounded by
  // the field; the blanks that pad it are then cut.
  CString name(item.name, (int)strnlen(item.name, sizeof item.name));
  name.TrimRight(' ');
  return name;
}

}  // namespace

// Adds a separator unless one is there. An empty folder stays empty, since a lone "/" would mean
// the root.
CString CMainFrame::FolderPrefix(const CString& folder) {
  if (folder.IsEmpty() || folder.Right(1) == "/" || folder.Right(1) == "\\") return folder;
  return folder + "/";
}

CString CMainFrame::WorkFolderPrefix() const { return FolderPrefix(m_strWorkFolder); }

// Turns the chosen row into the source's number in the table, which need not equal the row.
// Without a source list or with a row out of range it gives -1.
int CMainFrame::CurrentSourceID() const {
  if (!m_pSources || m_nSource < 0 || m_nSource >= m_pSources->count()) return -1;
  return (*m_pSources)(m_nSource).ID;
}

int CMainFrame::CurrentFreqSelID() const {
  if (!m_pFreqSels || m_nFreqSel < 0 || m_nFreqSel >= m_pFreqSels->count()) return -1;
  return (*m_pFreqSels)(m_nFreqSel);
}

void CMainFrame::FillDirCombo() { fillNewestFirst(m_arrDirs, m_cbDir); }
void CMainFrame::FillZIDCombo() { fillNewestFirst(m_arrZIDs, m_cbZID); }

int CMainFrame::SelectWorkFolder(const CString& folder) {
  chooseInList(m_arrDirs, m_cbDir, folder);
  // The member must be set before the refresh, which scans the folder named by it.
  m_strWorkFolder = folder;
  RefreshWorkspace();
  return 1;
}

// Rescans the folder, rebuilds the tree from the result and then sets the map buttons from the
// tree's selection. The order matters, since the buttons must reflect the rebuilt tree.
void CMainFrame::RefreshWorkspace() {
  m_Work.ScanFolder(m_strWorkFolder);
  if (m_wndTree.m_hWnd) m_Work.BuildTree(m_wndTree);
  SetMapButtons(m_wndTree.m_hWnd ? m_wndTree.GetSelection() : -1);
}

void CMainFrame::OnRefreshWorkspace() { RefreshWorkspace(); }

// Makes a ZID file current and returns 1, or returns 0 with a message if it does not open. The
// test comes first, so a failure leaves the lists, the current file and its source as they were.
int CMainFrame::SelectZIDFile(const CString& path) {
  {
    // The block ends this file object's life before SelectSource opens the same file again.
    AUVXFile file;
    if (!file.Open(path, 0)) {
      AfxMessageBox("Can`t open file: " + path);
      return 0;
    }
  }
  chooseInList(m_arrZIDs, m_cbZID, path);
  // What was chosen for the previous file does not describe this one.
  m_VisParam.mix = AIVisParam().mix;  // not chosen: the file's first choice at the next use
  m_VisParam.freqMask.reSize(0);
  if (path != m_strZIDFile) m_MMPar.ClearAll();
  // Has to follow the comparison above and precede SelectSource, which reads its tables from this
  // path.
  m_strZIDFile = path;
  SelectSource(-1);
  return 1;
}

// A negative index reloads the source list of the current file and chooses its first entry;
// another index only switches within the list already loaded. Both ways drop the baselines and the
// per-source parameters and refill the frequency selectors. Without an SU table there is no list
// and the title has no source name.
void CMainFrame::SelectSource(int index) {
  if (index < 0) {
    if (m_cbSource.m_hWnd) m_cbSource.ResetContent();
    m_pSources.reset();
    AUVXFile file;
    if (file.Open(m_strZIDFile, 0)) {
      std::unique_ptr<AUVXTable> su(file.GetTable("SU"));
      if (su) m_pSources = std::make_unique<AUVXSources>(*su);
    }
    if (m_pSources)
      for (int i = 0; i < m_pSources->count(); ++i)
        if (m_cbSource.m_hWnd) m_cbSource.AddString(trimmedName((*m_pSources)(i)));
    if (m_cbSource.m_hWnd) m_cbSource.SetCurSel(0);
    index = 0;
  }
  m_VisParam.baselines.Free();  // the baselines of another source
  m_MMPar.ClearForSrc();
  m_nSource = index;
  // CurrentSourceID reads m_nSource, so the index must be stored first.
  FillFreqSelectors(CurrentSourceID());
  CString title = m_pSources && index < m_pSources->count() ? trimmedName((*m_pSources)(index)) : CString();
  SetWindowText(title + " - QelImage");
}

// Rebuilds the selector list for one source from the file's NX table and chooses the first. The
// old list is dropped before the file is opened, so a return of 0 leaves no selectors. m_nFreqSel
// is a row, not a selector number: with selectors 1 and 3, row 1 stands for number 3.
int CMainFrame::FillFreqSelectors(int sourceNumber) {
  m_pFreqSels.reset();
  m_nFreqSel = 0;
  if (m_cbFreqSel.m_hWnd) m_cbFreqSel.ResetContent();
  AUVXFile file;
  if (!file.Open(m_strZIDFile, 0)) return 0;
  std::unique_ptr<AUVXTable> nx(file.GetTable("NX"));
  AUVXPosition index;
  if (nx) index.Init(*nx);
  m_pFreqSels.reset(index.GetFreqSels(sourceNumber));
  if (m_pFreqSels && m_cbFreqSel.m_hWnd) {
    for (int i = 0; i < m_pFreqSels->count(); ++i) {
      CString s;
      s.Format("Fq. Sel. %d", (*m_pFreqSels)(i));
      m_cbFreqSel.AddString(s);
    }
    m_cbFreqSel.SetCurSel(0);
  }
  return 1;
}

// ---------------------------------------------------------------- combos
void CMainFrame::OnSelChangeZID() {
  int i = m_cbZID.GetCurSel();
  if (i < 0) return;
  CString text;
  m_cbZID.GetLBText(i, text);
  // The combo has already moved to the new row. If that file does not open, the row of the file
  // still in use is selected again, or no row when it is not in the list.
  if (text != m_strZIDFile && !SelectZIDFile(text)) {
    int k = indexOf(m_arrZIDs, m_strZIDFile);  // the previous file stays chosen
    m_cbZID.SetCurSel(k < 0 ? -1 : (int)m_arrZIDs.size() - 1 - k);
  }
}

void CMainFrame::OnSelChangeSource() {
  int i = m_cbSource.GetCurSel();
  // Choosing the same source again does nothing, which keeps its baselines and parameters.
  if (i >= 0 && i != m_nSource) SelectSource(i);
}

void CMainFrame::OnSelChangeFreqSel() {
  int i = m_cbFreqSel.GetCurSel();
  if (i >= 0) m_nFreqSel = i;
}

void CMainFrame::OnSelChangeDir() {
  int i = m_cbDir.GetCurSel();
  if (i < 0) return;
  CString text;
  m_cbDir.GetLBText(i, text);
  if (text != m_strWorkFolder) SelectWorkFolder(text);
}

// ---------------------------------------------------------------- commands
void CMainFrame::OnFileOpen() {
  CString initial = m_strZIDFile.IsEmpty() ? CString(".zid") : getfPath(m_strZIDFile) + ".zid";
  CFileDialog dlg(TRUE, "*.zid", initial, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                  "Qel file (*.ZID)|*.zid|All files (*.*)|*.*||", this);
  if (dlg.DoModal() != IDOK) return;
  CString path = dlg.GetPathName();
  if (path != m_strZIDFile) SelectZIDFile(path);
}

void CMainFrame::OnBrowseDir() {
  CSHFileInfo info(m_strWorkFolder);
  info.m_strTitle = "Select working directory:";
  if (info.BrowseForFolder(this) == 1 && info.m_strPath != m_strWorkFolder) SelectWorkFolder(info.m_strPath);
}

void CMainFrame::OnZIDInfo() {
  if (!m_strZIDFile.IsEmpty()) Peekfile(m_strZIDFile);
}

void CMainFrame::OnEditDirList() {
  AIDirListDlg dlg(this);
  dlg.m_List = m_arrDirs;
  // A list of unchanged length counts as no change.
  if (dlg.DoModal() != IDOK || dlg.m_List.size() == m_arrDirs.size()) return;
  m_arrDirs = dlg.m_List;
  FillDirCombo();
  // Refilling the combo lost its selection. If the current folder is still listed, only its row is
  // restored and the workspace needs no rescan.
  int k = indexOf(m_arrDirs, m_strWorkFolder);
  if (k >= 0) {
    m_cbDir.SetCurSel((int)m_arrDirs.size() - 1 - k);
    return;
  }
  // The current folder was removed. It is cleared and the workspace refreshed first, so that an
  // empty list leaves no folder in use; otherwise the oldest entry is taken.
  m_strWorkFolder.Empty();
  RefreshWorkspace();
  if (!m_arrDirs.empty()) SelectWorkFolder(m_arrDirs.front());
}

void CMainFrame::OnEditZIDList() {
  AIUVXListDlg dlg(this);
  dlg.m_List = m_arrZIDs;
  if (dlg.DoModal() != IDOK || dlg.m_List.size() == m_arrZIDs.size()) return;
  m_arrZIDs = dlg.m_List;
  FillZIDCombo();
  int k = indexOf(m_arrZIDs, m_strZIDFile);
  if (k >= 0) {
    m_cbZID.SetCurSel((int)m_arrZIDs.size() - 1 - k);
    return;
  }
  // The current file was removed, so everything read from it is dropped before another is tried.
  // If the list is empty or none of its files opens, the frame stays without a file, sources and
  // selectors.
  m_strZIDFile.Empty();
  m_pSources.reset();
  m_pFreqSels.reset();
  m_nSource = -1;
  m_nFreqSel = 0;
  if (m_cbSource.m_hWnd) m_cbSource.ResetContent();
  if (m_cbFreqSel.m_hWnd) m_cbFreqSel.ResetContent();
  // The loop runs over a copy because SelectZIDFile takes the path by reference and can change
  // m_arrZIDs. The first file that opens ends the loop.
  const std::vector<CString> tries = m_arrZIDs;
  for (const CString& p : tries)
    if (SelectZIDFile(p)) break;
}

// ---------------------------------------------------------------- hand-offs
// The import of mapworks sends the new path in-process, valid during the call only.
LRESULT CMainFrame::OnZIDImported(WPARAM, LPARAM lParam) {
  const char* p = reinterpret_cast<const char*>(lParam);
  if (!p) return 0;
  CString path(p);
  if (!path.IsEmpty() && path != m_strZIDFile) SelectZIDFile(path);
  return 0;
}
