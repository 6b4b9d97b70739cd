/*
 * Keeps a list of map files and runs three steps on it: editing areas on one map, then showing
 * every map's area statistics as a table or as fitted spectra. Adding or deleting a path refreshes
 * the common range, which the area step uses for its axes. The areas and options set in OnSelect
 * feed OnTable and OnGraph, which read the files afresh through AreaStatistics. Both need at least
 * two maps, and without areas they treat the whole map as one area.
 */
#include "views/AMapSelDlg.h"

#include <platgui/CFileDialog.h>
#include <interaction/trackers/ATrackerArrayInAxis.h>

#include "engine/MultibandMaps.h"
#include "res/resource.h"
#include "views/AFQSGraph.h"
#include "views/AGraphDlg.h"
#include "views/AMeanSigmaTbl.h"
#include "views/AreaStatistics.h"

BEGIN_MESSAGE_MAP(AMapSelDlg, CDialog)
  ON_BN_CLICKED(IDC_MS_ADD, OnAdd)
  ON_BN_CLICKED(IDC_MS_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_MS_SELECT, OnSelect)
  ON_BN_CLICKED(IDC_MS_TABLE_BTN, OnTable)
  ON_BN_CLICKED(IDC_MS_GRAPH, OnGraph)
END_MESSAGE_MAP()

AMapSelDlg::AMapSelDlg(CWnd* parent) : CDialog(IDD, parent) { Recompute(); }

// Defined here, where ATrackerArrayInAxis is complete: the header only declares it, and unique_ptr
// needs the full type to delete it.
AMapSelDlg::~AMapSelDlg() = default;

void AMapSelDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MS_LIST, m_list);
}

BOOL AMapSelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Inversion is chosen in the area dialog instead and comes back through options.
  if (CWnd* w = GetDlgItem(IDC_MS_INVERT)) w->ShowWindow(SW_HIDE);
  for (const CString& p : paths) m_list.AddString(p);
  if (!paths.empty()) m_list.SetCurSel(current);
  return TRUE;
}

// Reads every listed map again; an empty list gives the unbounded range of -1e38 to 1e38.
void AMapSelDlg::Recompute() { common = CommonMapRange(paths); }

// Before the list window exists, current stands in for the selection. The result is a valid index
// into paths or -1, so callers test only the sign.
int AMapSelDlg::Selected() {
  const int s = m_list.m_hWnd ? m_list.GetCurSel() : current;
  return s >= 0 && s < (int)paths.size() ? s : -1;
}

int AMapSelDlg::AddMap(const CString& path) {
  for (size_t i = 0; i < paths.size(); ++i)
    if (paths[i] == path) {
      if (m_list.m_hWnd) m_list.SetCurSel((int)i);
      return 1;
    }
  // A file counts as a map when its header, ranges and pixels read.
  AMapHeader h;
  TMinMax r;
  AMatrix<float> m;
  if (!ReadMultibandMap(path, h, r, m)) return 0;
  paths.push_back(path);
  if (m_list.m_hWnd) m_list.SetCurSel(m_list.AddString(path));
  Recompute();
  return 1;
}

void AMapSelDlg::DeleteSelected() {
  const int s = Selected();
  if (s < 0) return;
  paths.erase(paths.begin() + s);
  if (m_list.m_hWnd) {
    m_list.DeleteString(s);
    // The entry that moved into the freed place is selected, or the last one: deleting index 2 of
    // three selects index 1.
    if (!paths.empty()) m_list.SetCurSel(s < (int)paths.size() ? s : (int)paths.size() - 1);
  }
  // Areas outlive a change of map but not the last map; OnSelect makes a new array when needed.
  if (paths.empty()) areas.reset();
  if (current >= (int)paths.size()) current = paths.empty() ? 0 : (int)paths.size() - 1;
  Recompute();
}

void AMapSelDlg::OnAdd() {
  char buffer[1024] = {0};
  CFileDialog dlg(TRUE, ".exm", buffer, OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                  "Qel map file (*.exm,*.amap)|*.exm;*.amap|All files (*.*)|*.*||", this);
  dlg.m_ofn.lpstrFile = buffer;
  dlg.m_ofn.nMaxFile = sizeof(buffer);
  if (dlg.DoModal() != IDOK) return;
  CFileDialog::POSITION pos = dlg.GetStartPosition();
  while (pos) AddMap(dlg.GetNextPathName(pos));
}

void AMapSelDlg::OnDelete() { DeleteSelected(); }

void AMapSelDlg::OnSelect() {
  const int s = Selected();
  if (s < 0) return;
  AMapHeader h;
  TMinMax r;
  AMatrix<float> m;
  if (!ReadMultibandMap(paths[(size_t)s], h, r, m)) {
    AfxMessageBox("Can`t read file: " + paths[(size_t)s], MB_OK);
    return;
  }
  // One array serves all maps, so an area drawn on one is measured on each. If the step is
  // cancelled, the new array stays empty, which Compute treats like having none.
  if (!areas) areas = std::make_unique<ATrackerArrayInAxis>();
  if (RunAreaStep(this, m, r, common, h.Unit(), *areas, options)) current = s;
}

void AMapSelDlg::OnTable() {
  if (paths.size() < 2) return;
  AreaStatistics st;
  if (!st.Compute(paths, areas.get())) {
    AfxMessageBox(st.error, MB_OK);
    return;
  }
  // The table dialog holds pointers into st, which must therefore live until DoModal returns.
  AMeanSigmaTblDlg dlg(&st.mean, &st.rms, &st.freq, this);
  dlg.DoModal();
}

void AMapSelDlg::OnGraph() {
  if (paths.size() < 2) return;
  AreaStatistics st;
  if (!st.Compute(paths, areas.get())) {
    AfxMessageBox(st.error, MB_OK);
    return;
  }
  const int n = st.Maps();
  // With equal frequencies every x = f / f0 is 1, so no slope can be fitted.
  if (st.freq.front() == st.freq.back()) {  // sorted: all maps at one frequency
    AfxMessageBox("The maps have one frequency: no spectral index", MB_OK);
    return;
  }
  std::vector<PowerLawFit> fits;
  for (int k = 0; k < st.Areas(); ++k) fits.push_back(FitAreaRow(st, k));
  if (!traceFolder.IsEmpty()) WriteSpectraTrace(traceFolder + "mfs_trace.txt", st, fits);

  auto* axis = new AMSD2DAxisMulti(options.xScale, options.yScale, options.invert);
  axis->setNameOX(SpectrumAxisTitle("Frequency [%sHz]", options.xScale));
  axis->setNameOY(SpectrumAxisTitle("FLUX ~[Jy]", options.yScale));
  // The graphs point into these rows while the dialog is open.
  std::vector<std::vector<double>> errors((size_t)st.Areas());
  int without = 0;
  for (int k = 0; k < st.Areas(); ++k) {
    // An area lacking a flux at some map, or whose fit failed, gets no curve but does not stop the
    // others; they are counted for one message.
    if (!RowHasFlux(st, k) || fits[(size_t)k].status != 0) {
      ++without;
      continue;
    }
    // Copies row k as n adjacent doubles, which relies on the matrix storing its rows
    // contiguously. The outer vector was sized beforehand, so the pointers handed to the graphs
    // stay valid.
    errors[(size_t)k].assign(&st.rms((unsigned)k, 0), &st.rms((unsigned)k, 0) + n);
    new AFQSGraph(axis, st.freq.data(), fits[(size_t)k].model.data(), errors[(size_t)k].data(), n, st.freq[0],
                  fits[(size_t)k].y[0], fits[(size_t)k].alpha);
  }
  if (without) AfxMessageBox(NoIndexMessage(without), MB_OK);
  // No graph was made, and the dialog that would take over the axis is never built, so the axis is
  // deleted here.
  if (without == st.Areas()) {
    delete axis;
    return;
  }
  AGraphDlg dlg(axis, this);
  dlg.DoModal();
}
