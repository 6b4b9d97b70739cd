// The main frame's "Make...": the make-map sheet over the current ZID file, the run on a worker thread, and the
// project the four maps and the project file become.
#include <vector>

#include <foundation/AFile.h>
#include <foundation/FilePath.h>
#include <platcore/files.h>
#include <zid/AUVXFile.h>

#include "CMainFrame.h"
#include "make/AIMMWorkDlg.h"
#include "make/AIMakeMapDlg.h"

namespace {

CString InvalidFolderText(const CString& folder) {
  return "Invalid work directory - " + folder + ". Please select correct work directory and Make again.";
}

// Exclusive empty files in the folder for the four maps; the engine moves each map over its name when done.
bool MakeScratchNames(const CString& folder, std::vector<CString>& names) {
  // On failure the names made so far stay in the vector, so the caller can remove them.
  for (int k = 0; k < 4; ++k) {
    AFile f;
    CString name;
    if (!OpenScratchFile(folder + "map", f, name)) return false;
    f.Close();
    names.push_back(name);
  }
  return true;
}

// An emptied name marks a file that has already been moved to its final place.
void RemoveFiles(const std::vector<CString>& names) {
  for (const CString& n : names)
    if (!n.IsEmpty()) plat::removeFile(n);
}

}  // namespace

void CMainFrame::OnMake() {
  if (m_strWorkFolder.IsEmpty() || m_strZIDFile.IsEmpty()) return;
  AFile probe;
  CString scratch;
  // Creating a file is the test that the folder exists and can be written to.
  if (!OpenScratchFile(WorkFolderPrefix() + "probe", probe, scratch)) {
    AfxMessageBox(InvalidFolderText(m_strWorkFolder), MB_OK);
    return;
  }
  probe.Close();
  plat::removeFile(scratch);
  MakeProject(m_strZIDFile, m_strWorkFolder, m_MMPar, AIMakeMapDlg::kDefaultSlot);
}

// The current slot resolves to the selected project if its number lies from 0 up to
// kExternalGroupNumber - 1; without such a selection it is treated like a new slot.
int CMainFrame::ProjectNumberForSlot(int slot) {
  if (slot == AIMakeMapDlg::kDefaultSlot) return 0;
  if (slot == AIMakeMapDlg::kCurrentSlot && m_wndTree.m_hWnd) {
    const int code = m_wndTree.GetSelection();
    const int main = code >= 0 ? SelectionMain(code) : -1;
    if (main >= 0 && main < m_Work.count() && m_Work(main).number >= 0 && m_Work(main).number < kExternalGroupNumber)
      return m_Work(main).number;
  }
  return m_Work.NextFreeNumber();
}

// Returns true once the sheet was confirmed, even if the run was then stopped or failed; false
// means that no run was started.
bool CMainFrame::MakeProject(const CString& zidPath, const CString& workFolder, AIMMPar& par, int slot) {
  AUVXFile file;
  if (!file.Open(zidPath, 0) || !m_pSources || workFolder.IsEmpty()) return false;
  const CString folder = FolderPrefix(workFolder);
  const int src = CurrentSourceID(), freqSel = CurrentFreqSelID() > 0 ? CurrentFreqSelID() : 1;

  par.Update(file, src, freqSel);
  par.SetZIDFile(&file);
  // The sheet edits its parameters in place, so it gets a copy: Cancel drops the edits, while what
  // Update did to par stays.
  AIMMPar edit(par);
  {
    AIMakeMapDlg sheet(this);
    sheet.SetParameters(edit, freqSel, slot);
    if (sheet.DoModal() != IDOK) {
      // The file is local to this function, so par must not keep a pointer to it after the return.
      par.SetZIDFile(nullptr);
      return false;
    }
    slot = sheet.slot;
  }
  par = edit;

  std::vector<CString> scratch;
  if (MakeScratchNames(folder, scratch)) {
    AIMMWorkDlg work(this);
    work.SetParameters(par, freqSel);
    work.gridMapName = scratch[0];
    work.gridBeamName = scratch[1];
    work.beamMapName = scratch[2];
    work.dirtyMapName = scratch[3];
    work.workFolder = folder;
    if (work.DoModal() == IDOK) CommitProject(folder, zidPath, par, ProjectNumberForSlot(slot), scratch);
  } else {
    AfxMessageBox(InvalidFolderText(workFolder), MB_OK);
  }
  // Deletes the maps that did not get a final name, which is all of them after a stopped or failed
  // run.
  RemoveFiles(scratch);
  par.SetZIDFile(nullptr);  // the file closes here
  return true;
}

int CMainFrame::CommitProject(const CString& folder, const CString& zidPath, const AIMMPar& par, int number,
                              std::vector<CString>& maps) {
  // The maps are complete; the project file is written and checked before anything old goes.
  const CString project = folder + ProjectFileName(number, 0);
  CString parScratch;
  if (!WriteProjectParScratch(project, zidPath, par, parScratch) || plat::renameFile(parScratch, project) != 0) {
    // A name is left here when the rename was what failed, as the writer leaves nothing behind on
    // failure.
    if (!parScratch.IsEmpty()) plat::removeFile(parScratch);
    AfxMessageBox("Can`t write project file: " + project, MB_OK);
    return 0;
  }
  // The old project's own maps go (from the disk and the tree), then the new ones take their names.
  m_wndTree.AddProjectToTree(project, number, FALSE);
  // File number 0 is the project file, so maps[0] to maps[3] take the numbers 1 to 4; one that
  // cannot be renamed keeps its scratch name for the caller to delete.
  for (int k = 1; k <= 4; ++k) {
    const CString target = folder + ProjectFileName(number, k);
    if (plat::renameFile(maps[(size_t)k - 1], target) != 0) continue;
    maps[(size_t)k - 1].Empty();
    m_wndTree.AddMapToTree(target, TRUE);
  }
  CloseProjectWindows(number);
  return 1;
}

void CMainFrame::CloseProjectWindows(int number) {
  if (!m_hWndMDIClient) return;
  CString prefix;
  prefix.Format("[%d]", number);
  // Handles are gathered first, because destroying a window during the walk would break the chain
  // of siblings.
  std::vector<HWND> found;
  for (CWnd* w = CWnd::FromHandle(m_hWndMDIClient)->GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT)) {
    CString title;
    w->GetWindowText(title);
    // The closing bracket in the prefix keeps [1] from matching [12].
    if (title.Left(prefix.GetLength()) == prefix) found.push_back(w->m_hWnd);
  }
  for (auto it = found.rbegin(); it != found.rend(); ++it)
    if (::IsWindow(*it))
      if (CWnd* w = CWnd::FromHandlePermanent(*it)) w->DestroyWindow();
}

int CMainFrame::OpenMakeWithParameters(const CString& projectFile) {
  CString zid;
  AIMMPar par;
  // Reading into locals leaves m_MMPar as it was when the file does not load.
  if (!ReadProjectParFile(projectFile, zid, par)) {
    AfxMessageBox("Can`t read project file: " + projectFile, MB_OK);
    return 0;
  }
  m_MMPar = par;
  return MakeProject(zid, m_strWorkFolder, m_MMPar, AIMakeMapDlg::kCurrentSlot) ? 1 : 0;
}
