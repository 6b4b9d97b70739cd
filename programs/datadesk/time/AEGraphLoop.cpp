/*
 * Drives the two interactive time editors, one working on a graph and one on a table of cells. A
 * run opens the current file once and keeps its selection record in the main frame, so the
 * settings survive into the next run. Each pass shows the sheet, loads points into local arrays,
 * lets a modal dialog change them in memory and stores them after a confirmation. The "last" value
 * filled by the load goes unchanged to the store, so the two calls belong to the same pass. The
 * selection is refreshed after each pass, before the sheet is shown again.
 */
#include "AEGraphLoop.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <platcore/uihooks.h>
#include <platgui/CPaintDC.h>

#include "AEGraphWnd.h"
#include "AETablePoints.h"
#include "AETimeDialogs.h"
#include "AETimeDlg.h"
#include "AETimeGraph.h"
#include "AETimePoints.h"
#include "AETimeSelection.h"
#include "AETimeTables.h"
#include "AETimeWriteBack.h"
#include "app/CMainFrame.h"
#include "foundation/ABitArray.h"
#include "res/resource.h"
#include "windows/AProgressCtrl.h"
#include "zid/AUVXAntenns.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXHeader.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"

// The static local is built on the first call and handed out by reference, so assigning to the
// result replaces the sheet for later runs.
AETimeSheet& GraphTimeSheet() {
  static AETimeSheet sheet = DefaultTimeSheet;
  return sheet;
}

AETimeSheet& TableTimeSheet() {
  static AETimeSheet sheet = DefaultTimeSheet;
  return sheet;
}

// LoadSheet fills the dialog before it opens. A cancelled sheet returns before StoreSheet, so its
// entries are dropped.
bool DefaultTimeSheet(CWnd* parent, AETimeSelection& s, AUVXAntenns& antennas, AUVXFile&, const CString& title,
                      int) {
  AETimeDlg sheet(s.mode, parent);
  sheet.m_strCaption = title;
  LoadSheet(sheet, s, &antennas);
  if (sheet.DoModal() != IDOK) return false;
  StoreSheet(sheet);
  return true;
}

// The caller's value is the dialog's starting value and is overwritten only after OK.
bool AskGraphOffset(CWnd* parent, double& offset) {
  AEOfsDlg dlg(parent);
  dlg.offset = offset;
  if (dlg.DoModal() != IDOK) return false;
  offset = dlg.offset;
  return true;
}

// The dialog gets pointers to the indices, the local approximation copy and the graph's own
// points. The copy lives until DoModal returns. An empty approximation is passed as null, not as
// an empty array.
void ShowPointTable(CWnd* parent, AEGraphWnd& graph, AESelectedPoints& selected) {
  const AEMemGTime* curve = graph.Curve(graph.current);
  if (!curve || !graph.points) return;
  AArray<double> approximation(0, 0, 1024);
  for (double v : selected.approximation) approximation.Add(v);
  AETBLDLG dlg(&selected.indices, selected.approximation.empty() ? nullptr : &approximation, graph.points,
               curve->part, parent);
  dlg.DoModal();
}

CString GraphUnitText(AUVXFile& file) {
  AUVXHeader h(file);
  // One byte longer than the header field and zeroed, so the text is terminated even when the
  // field is filled to its end.
  char unit[sizeof h.info.bunit + 1] = {};
  std::copy(h.info.bunit, h.info.bunit + sizeof h.info.bunit, unit);
  CString u(unit);
  u.MakeUpper();
  // The %s stays in the returned text as a placeholder. A unit of "Jy/beam" becomes "JY/BEAM" and
  // gives "[%sJy]"; "K" gives an empty string.
  return u.Find("JY") >= 0 ? CString("[%sJy]") : CString();
}

namespace {

// Asked twice in a graph pass: before the save question, and after the store, where a point still
// waiting means that not everything was written.
bool AnyToWrite(const AEBFXYArray& points) {
  for (int k = 0; k < points.count(); ++k)
    if (NeedsWrite(points(k).flags)) return true;
  return false;
}

// The status bar's progress and pane 0 for one pass.
class PassStatus {
public:
  // The bar may be null, so the methods test it and bar() can hand out null. The destructor
  // restores the idle text on whichever path the pass ends.
  explicit PassStatus(CMainFrame& f) : m_frame(f), m_bar(f.CreateStatusProgress(2, false)) {}
  ~PassStatus() { Ready(); }
  void Text(UINT id) { m_frame.statusBar.SetPaneText(0, ResString(id)); }
  // Also called before a dialog opens, so that no reading text stays behind it. The bar is hidden
  // but kept, with its range and position reset, and Show brings it back for the store.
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

// Opens the current file with its antennas, and makes (on first use) and refreshes the loop's selection record
// for the current source and setup; false when there is no file or it cannot be opened.
bool BeginTimeEditing(CMainFrame& frame, AUVXFile& file, AUVXAntenns& antennas, int& source, int& setup,
                      AETimeSelection*& record, int mode) {
  if (frame.currentFile.IsEmpty()) return false;
  if (!file.Open(frame.currentFile, 0)) {
    AfxMessageBox("Can`t open file: " + frame.currentFile, MB_OK);
    return false;
  }
  // A file without an AN table still opens; the antennas then stay as constructed.
  if (std::unique_ptr<AUVXTable> an(file.GetTable("AN")); an) antennas.Init(*an);
  source = frame.CurrentSourceNumber();
  setup = frame.CurrentSetupId();
  // The record is a reference to the frame's own pointer, so the new object is kept there. The
  // refresh also runs for an existing record, which may date from another source or setup.
  if (!record) record = new AETimeSelection(file, source, setup, mode);
  RefreshSelection(*record, file, source, setup);
  return true;
}

}  // namespace

void RunGraphEditing(CMainFrame& frame) {
  AUVXFile file;
  AUVXAntenns antennas;
  int source, setup;
  // Source and setup have no value until this returns true.
  if (!BeginTimeEditing(frame, file, antennas, source, setup, frame.graphRecord, AETimeSelection::kGraph)) return;
  AETimeSelection& s = *frame.graphRecord;
  const CString name = SourceName(frame);
  const CString title = name + ",  Time editing parameters";
  const CString unit = GraphUnitText(file);

  for (int pass = 0; GraphTimeSheet()(&frame, s, antennas, file, title, pass); ++pass) {
    AEBFXYArray points;
    int last = 0;
    {
      // The inner block ends the status and the dialog before the points they worked with are
      // freed below.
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
        // Sorting comes before the graph is built, because the curves refer to elements of this
        // array and a later sort would move other points under them.
        SortPointsByBaseline(points);
        AEGraphDlg dlg(&frame);
        AEAxisMulti* axis = BuildTimeGraph(points, s, &antennas, unit);
        axis->title = name;
        // The window takes ownership of the axis, while the points stay here and must outlive the
        // dialog.
        dlg.graph.SetGraph(axis, &points, unit);
        dlg.graph.askOffset = AskGraphOffset;
        dlg.graph.showTable = ShowPointTable;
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
  // The record outlives the run but its antenna table does not; the null keeps the freed pointer
  // from being used or deleted again.
  delete[] s.antennaTable;
  s.antennaTable = nullptr;
}

// A telescope counts as used when its row or its column has a set cell, so one cell keeps both
// ends. With antennas 4, 7, 9 and only m(0,2) set, kept becomes 4, 9 and the result is 2. The
// caller provides room for the smaller matrix dimension.
int KeptTelescopes(const ABitMatrix& m, const uint8_t* antennas, uint8_t* kept) {
  const int n = std::min(m.Rows(), m.Columns());
  int count = 0;
  for (int i = 0; i < n; ++i) {
    bool used = false;
    for (int j = 0; j < n && !used; ++j) used = m(i, j) || m(j, i);
    if (used) kept[count++] = antennas[i];
  }
  return count;
}

void RunTableEditing(CMainFrame& frame) {
  AUVXFile file;
  AUVXAntenns antennas;
  int source, setup;
  if (!BeginTimeEditing(frame, file, antennas, source, setup, frame.tableRecord, AETimeSelection::kTable)) return;
  AETimeSelection& s = *frame.tableRecord;
  const CString title = SourceName(frame) + ",  Time editing parameters";

  for (int pass = 0; TableTimeSheet()(&frame, s, antennas, file, title, pass); ++pass) {
    AESBFXYArray elements;
    AERangeArray rows(0, 0, 256);
    int last = 0;
    {
      PassStatus status(frame);
      status.Text(IDS_READING);
      int loaded;
      {
        CWaitCursor wait;
        loaded = LoadTablePoints(s, file, source, setup, status.bar(), elements, rows, last);
      }
      status.Ready();
      if (loaded == kLoadNoMemory) {
        AfxMessageBox(kNotEnoughMemory, MB_OK | MB_ICONEXCLAMATION);
      } else if (loaded == kLoadFailed) {
        AfxMessageBox("The data could not be read from the file.", MB_OK | MB_ICONEXCLAMATION);
      } else if (s.matrix && s.antennaTable) {
        // Only the telescopes with a chosen cell are shown.
        std::vector<uint8_t> kept((size_t)std::max(s.matrix->Rows(), 1));
        // Without a matrix or an antenna table this branch is skipped and the loop goes back to
        // the sheet.
        const int shown = KeptTelescopes(*s.matrix, s.antennaTable, kept.data());
        std::sort(kept.begin(), kept.begin() + shown);  // the cell table looks numbers up in order
        AELRDlg dlg(&elements, &rows, kept.data(), shown, &antennas, &frame);
        if (dlg.DoModal() == IDOK && HasTableEdits(elements) &&
            AfxMessageBox("Are you sure you want to save the data?", MB_YESNO | MB_ICONQUESTION) == IDYES) {
          CWaitCursor wait;
          status.Show();
          status.Text(IDS_UPDATING);
          CString error;
          if (StoreTableEdits(elements, last, s, file, source, setup, status.bar(), error) != kWriteBackOK)
            AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        }
      }
    }
    elements.Free();
    RefreshSelection(s, file, source, setup);
  }
  delete[] s.antennaTable;
  s.antennaTable = nullptr;
}
