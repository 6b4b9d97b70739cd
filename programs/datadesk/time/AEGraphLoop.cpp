#include "AEGraphLoop.h"

#include <algorithm>
#include <memory>
#include <set>

#include <platcore/uihooks.h>
#include <platgui/CPaintDC.h>

#include "AEGraphWnd.h"
#include "AETimeGraph.h"
#include "AETimePoints.h"
#include "AETimeSelection.h"
#include "AETimeWriteBack.h"
#include "app/CMainFrame.h"
#include "foundation/ABitArray.h"
#include "res/resource.h"
#include "windows/AProgressCtrl.h"
#include "zid/ABaseLine.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"

AETimeSheet& GraphTimeSheet() {
  static AETimeSheet sheet = DefaultTimeSheet;
  return sheet;
}

bool DefaultTimeSheet(CWnd*, AETimeSelection& s, AUVXAntenns&, AUVXFile&, const CString&, int pass) {
  if (pass > 0) return false;
  SelectAllBaselines(s);
  return true;
}

void SelectAllBaselines(AETimeSelection& s) {
  if (s.matrix && s.antennaTable) return;
  std::set<int> antennas;
  if (s.baselines)
    for (int k = 0; k < s.baselines->count(); ++k) {
      antennas.insert((uint8_t)(*s.baselines)(k).ant1);
      antennas.insert((uint8_t)(*s.baselines)(k).ant2);
    }
  const int n = (int)antennas.size();
  delete[] s.antennaTable;
  s.antennaTable = new uint8_t[(size_t)std::max(n, 1)]();
  int k = 0;
  for (int a : antennas) s.antennaTable[k++] = (uint8_t)a;
  delete s.matrix;
  s.matrix = new ABitMatrix(n, n);
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      int at;
      if (s.baselines && s.baselines->hasBase(ABaseLineItem(s.antennaTable[i], s.antennaTable[j], false), at))
        (*s.matrix)(i, j, 1);
    }
  if (s.polarisation.A.pos < 1 && s.polarisation.B.pos < 1 && s.polarisations.count > 0)
    s.polarisation = s.polarisations.items[std::clamp((int)s.polarisations.selected, 0, s.polarisations.count - 1)];
}

CString GraphUnitText(AUVXFile& file) {
  AUVXHeader h(file);
  char unit[sizeof h.info.bunit + 1] = {};
  std::copy(h.info.bunit, h.info.bunit + sizeof h.info.bunit, unit);
  CString u(unit);
  u.MakeUpper();
  return u.Find("JY") >= 0 ? CString("[%sJy]") : CString();
}

namespace {

bool AnyToWrite(const AEBFXYArray& points) {
  for (int k = 0; k < points.count(); ++k)
    if (NeedsWrite(points(k).flags)) return true;
  return false;
}

// The status bar's progress and pane 0 for one pass.
class PassStatus {
public:
  explicit PassStatus(CMainFrame& f) : m_frame(f), m_bar(f.CreateStatusProgress(2, false)) {}
  ~PassStatus() { Ready(); }
  void Text(UINT id) { m_frame.statusBar.SetPaneText(0, ResString(id)); }
  void Ready() {
    m_frame.statusBar.SetPaneText(0, ResString(AFX_IDS_IDLEMESSAGE));
    if (m_bar) {
      m_bar->ShowWindow(SW_HIDE);
      m_bar->SetRange(0, 100);
      m_bar->SetPos(0);
    }
  }
  void Show() {
    if (m_bar) m_bar->ShowWindow(SW_SHOW);
  }
  CProgressCtrl* bar() { return m_bar.get(); }

private:
  CMainFrame& m_frame;
  std::unique_ptr<AProgressCtrl> m_bar;
};

CString SourceName(CMainFrame& frame) {
  if (!frame.sourceTable || frame.sourceIndex < 0 || frame.sourceIndex >= frame.sourceTable->count()) return CString();
  return (*frame.sourceTable)(frame.sourceIndex).Name();
}

}  // namespace

void RunGraphEditing(CMainFrame& frame) {
  if (frame.currentFile.IsEmpty()) return;
  AUVXFile file;
  if (!file.Open(frame.currentFile, 0)) {
    AfxMessageBox("Can`t open file: " + frame.currentFile, MB_OK);
    return;
  }
  AUVXAntenns antennas;
  if (std::unique_ptr<AUVXTable> an(file.GetTable("AN")); an) antennas.Init(*an);
  const int source = frame.CurrentSourceNumber(), setup = frame.CurrentSetupId();
  if (!frame.graphRecord) frame.graphRecord = new AETimeSelection(file, source, setup, AETimeSelection::kGraph);
  AETimeSelection& s = *frame.graphRecord;
  RefreshSelection(s, file, source, setup);
  const CString name = SourceName(frame);
  const CString title = name + ",  Time editing parameters";
  const CString unit = GraphUnitText(file);

  for (int pass = 0; GraphTimeSheet()(&frame, s, antennas, file, title, pass); ++pass) {
    AEBFXYArray points;
    int last = 0;
    {
      PassStatus status(frame);
      status.Text(IDS_READING);
      int loaded;
      {
        CWaitCursor wait;
        loaded = LoadGraphPoints(s, file, source, setup, s.part, status.bar(), points, last);
      }
      if (loaded == kLoadNoMemory) {
        AfxMessageBox(kNotEnoughMemory, MB_OK | MB_ICONEXCLAMATION);
      } else if (loaded == kLoadFailed) {
        AfxMessageBox("The data could not be read from the file.", MB_OK | MB_ICONEXCLAMATION);
      } else if (points.count() == 0) {
        AfxMessageBox("Not find data. Check input parameters.", MB_OK);
      } else {
        status.Text(IDS_SORTING);
        SortPointsByBaseline(points);
        AEGraphDlg dlg(&frame);
        AEAxisMulti* axis = BuildTimeGraph(points, s, &antennas, unit);
        axis->title = name;
        dlg.graph.SetGraph(axis, &points, unit);
        status.Ready();
        if (dlg.DoModal() == IDOK && AnyToWrite(points) &&
            AfxMessageBox("Are you sure you want to save the data?", MB_YESNO | MB_ICONQUESTION) == IDYES) {
          CWaitCursor wait;
          status.Show();
          status.Text(IDS_UPDATING);
          CString error;
          if (StoreGraphEdits(points, last, s, file, source, setup, s.part, status.bar(), error) != kWriteBackOK)
            AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
          if (AnyToWrite(points)) AfxMessageBox("Not all flags", MB_OK);
        }
      }
    }
    points.Free();
    RefreshSelection(s, file, source, setup);
  }
  delete[] s.antennaTable;
  s.antennaTable = nullptr;
}
