// The main frame's analysis commands: the maximum-entropy image of the selected project, the frequency-time map
// of one baseline of the current file and the polarisation map of three maps.
#include <maps/AMapFile.h>
#include <zid/AUVXFile.h>
#include <platcore/uihooks.h>
#include <foundation/FilePath.h>

#include "CMainFrame.h"
#include "analysis/AFqTimeMap.h"
#include "analysis/AIAnalysisWnds.h"
#include "analysis/AIFqTimeDlg.h"
#include "analysis/AIMMEDlg.h"
#include "analysis/AIPolMapDlg.h"
#include "maps/AIBaseWnd.h"
#include "maps/AIMapTables.h"
#include "make/AIMMPar.h"
#include "workspace/AIWorkArray.h"

// Runs three analysis commands of the main frame, each of which checks its selection or file first
// and returns silently when there is none. Each then fills a parameter object, shows a modal
// dialog and, for the two map commands, builds a result file and opens it in a child window. The
// maximum-entropy command takes its start values from files of the selected project, while the
// frequency-time map works on the current ZID file and source. The two map commands keep their
// last settings in function-local statics, which are edited as copies and written back only after
// the dialog is accepted.
void CMainFrame::OnMME() {
  const int code = m_wndTree.GetSelection();
  const int main = SelectionMain(code);
  if (code < 0 || main < 0 || main >= m_Work.count()) return;
  const int number = m_Work(main).number;
  const CString folder = WorkFolderPrefix();
  const CString parPath = folder + ProjectFileName(number, 0);
  AIMMPar par;
  CString zid;
  if (!IsFileExists(parPath) || !ReadProjectParFile(parPath, zid, par)) {
    AfxMessageBox("Can`t open make parameters.", MB_OK);
    return;
  }
  AIMMEDlg dlg(this);
  dlg.job.zidPath = zid;
  dlg.job.workFolder = folder;
  dlg.job.par = &par;
  // CurrentFreqSelID gives -1 when no selector is chosen; the job then uses number 1.
  dlg.job.fqId = CurrentFreqSelID() >= 0 ? CurrentFreqSelID() : 1;
  // The range starts inverted, minimum above maximum, and stays so unless the project's map below
  // opens and supplies a real one.
  dlg.job.range.x = TMnMx(1e38, -1e38);
  dlg.job.range.y = TMnMx(1e38, -1e38);
  {
    AMapFile dirty;
    if (dirty.AFile::Open(folder + ProjectFileName(number, 4), 0x8000)) {
      dlg.job.range = dirty.GetMinMax();
      int rows = 0, cols = 0;
      if (dirty.GetDims(rows, cols)) dlg.job.rows = rows, dlg.job.columns = cols;
    }
  }
  {
    AMapFile comp;
    if (comp.AFile::Open(folder + ProjectFileName(number, 7), 0x8000)) {
      // The matrix returned by GetMatrix is owned here. A null one leaves the sum at 0, and the
      // float pixels are added in double so that small values are not lost in a large total.
      std::unique_ptr<AMatrix<float>> m(comp.GetMatrix());
      double sum = 0;
      if (m)
        for (uint64_t j = 0; j < m->size(); ++j) sum += m->lpMatrix()[j];
      dlg.job.flux = sum;
    }
  }
  dlg.DoModal();
}

// The frame's frequency-time parameters: one frame per process.
AIFqTimeParam& CMainFrame::FqTimeParam() {
  static AIFqTimeParam par;
  return par;
}

void CMainFrame::OnFqTimeMap() {
  AUVXFile file;
  if (m_strZIDFile.IsEmpty() || !m_pSources || !file.Open(m_strZIDFile, 0)) return;
  // The dialog edits a copy, so Cancel leaves the remembered settings as they were.
  AIFqTimeParam par = FqTimeParam();
  par.Init(file, CurrentSourceID());
  AIFqTimeDlg dlg(par, this);
  if (dlg.DoModal() != IDOK) return;
  // Remembered before the map is built, so the choices survive a build that fails.
  FqTimeParam() = par;
  SetStatusPane(0, "Create map...");
  m_wndProgress.SendMessage(PBM_SETPOS, 0, 0);
  m_wndProgress.ShowWindow(SW_SHOW);
  AFqTimeResult res;
  CString error;
  const int ok = MakeFqTimeMap(par, file, par.fqTable.GetFreqSelID(par.freqSetupIndex), WorkFolderPrefix(),
                               &m_wndProgress, res, error);
  // The progress bar is reset and hidden before the result is tested, so that success and failure
  // both leave the frame tidy.
  m_wndProgress.SendMessage(PBM_SETPOS, 0, 0);
  m_wndProgress.ShowWindow(SW_HIDE);
  SetStatusPane(0, "End build");
  if (!ok) {
    AfxMessageBox(error, MB_OK);
    return;
  }
  auto* w = new AIFqTimeWnd;
  // The two flags come from the map type: 0 gives false and false, 2 gives true and true, and
  // another nonzero type gives true and false.
  w->SetParameters(res.path, 0, par.mapType != 0, par.mapType == 2, &m_ColorOP,
                   MapWndText(par.axisX == 1 ? 15011 : 15013), MapWndText(par.axisY == 1 ? 15012 : 15009),
                   res.unit.IsEmpty() ? CString() : "[" + res.unit + "]");
  SetStatusPane(0, "Create child frame");
  // A window that got no child frame still belongs to this method and has to be deleted here.
  if (!OpenChildWindow(w, res.title)) delete w;
}

AIPolMapPar& CMainFrame::PolMapParam() {
  static AIPolMapPar par;
  return par;
}

void CMainFrame::OnPolMap() {
  const int code = m_wndTree.GetSelection();
  const int main = SelectionMain(code), fileIndex = SelectionFile(code);
  if (code < 0 || main < 0 || main >= m_Work.count() || fileIndex < 0 || fileIndex >= m_Work(main).FileCount())
    return;
  const int levels = GetContourCount(TRUE);
  if (levels < 1) return;
  AIPolMapDlg dlg(this);
  dlg.par = PolMapParam();
  // The first file is the one selected now, whatever the remembered parameters held.
  dlg.par.files(0) = m_Work(main).File(fileIndex).path;
  CString result;
  // After a failed build the message is shown and the same dialog object opens again with its
  // parameters kept; only Cancel or a successful build leaves the loop.
  for (;;) {
    if (dlg.DoModal() != IDOK) return;
    CString message;
    if (BuildPolMap(dlg.par, WorkFolderPrefix(), result, message)) break;
    AfxMessageBox(message, MB_OK);
  }
  auto* w = new AIPolMapWnd;
  w->SetParameters(dlg.par, result, levels, &m_LevelOP, &m_ColorOP);
  PolMapParam() = dlg.par;
  if (!OpenChildWindow(w, w->title)) delete w;
}
