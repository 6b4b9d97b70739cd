// The main frame's analysis commands: the maximum-entropy image of the selected project.
#include <maps/AMapFile.h>
#include <platcore/uihooks.h>
#include <foundation/FilePath.h>

#include "CMainFrame.h"
#include "analysis/AIMMEDlg.h"
#include "make/AIMMPar.h"
#include "workspace/AIWorkArray.h"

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
  dlg.job.fqId = CurrentFreqSelID() >= 0 ? CurrentFreqSelID() : 1;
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
      std::unique_ptr<AMatrix<float>> m(comp.GetMatrix());
      double sum = 0;
      if (m)
        for (uint64_t j = 0; j < m->size(); ++j) sum += m->lpMatrix()[j];
      dlg.job.flux = sum;
    }
  }
  dlg.DoModal();
}
