/*
 * Keeps a list of ZID files with their marked frequency setups, and turns them into maps, a joint
 * CLEAN and a spectral index. Each file has one entry at the same index in paths, tables,
 * selections, mixes and sources, so adding or deleting must touch all five. UpdateRanges derives
 * the frequency range and UV extents from the marks and passes the extents to the map parameters.
 * OnRun validates the fields, makes the maps, runs the CLEAN in its own dialog and commits the
 * results last. Settings are loaded when the dialog opens and saved when it closes.
 */
#include "CMultibandDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <foundation/AFile.h>
#include <foundation/Convert.h>
#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <imaging/AMakeParDlg.h>
#include <interaction/trackers/ATrackerArrayInAxis.h>
#include <interaction/dialogs/AThreadDialog.h>
#include <platcore/CWinApp.h>
#include <platcore/files.h>
#include <platcore/uihooks.h>
#include <platgui/CFileDialog.h>
#include <platgui/CMenu.h>
#include <platgui/CPaintDC.h>
#include <platgui/gdi.h>
#include <platgui/winapi.h>
#include <viewer/ViewerEntries.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXTable.h>

#include "CAboutDlg.h"
#include "MultibandCleanDlg.h"
#include "MultibandUVPlaneDlg.h"
#include "engine/MultibandMakeWork.h"
#include "engine/MultibandRun.h"
#include "engine/MultibandSettings.h"
#include "res/resource.h"
#include "views/AFQSGraph.h"
#include "views/AGraphDlg.h"
#include "views/AMapSelDlg.h"
#include "views/AMeanSigmaTbl.h"
#include "views/ASelAreaDlg.h"
#include "views/AreaStatistics.h"

namespace {

const char kSection[] = "MULTIBAND-FILES";
const char* const kPriorities[] = {"Idle", "Low", "Below", "Normal", "Above", "High", "Timecritical"};
// These controls need at least one listed file and are disabled while the list is empty.
const UINT kFileControls[] = {IDC_DELETE, IDC_ZID_INFO, IDC_MAKE_PAR, IDC_RUN, IDC_UV_PLANE, IDC_REREAD, IDC_CENTER,
                              IDC_FQCENTER};

// The largest distance from 0 on either side: -5 to 3 gives 5. An empty or non-finite range gives
// 0, so it can't spoil the maximum taken over the files.
double extentOf(const TMnMx& r) {
  if (r.isEmpty() || !std::isfinite(r.min) || !std::isfinite(r.max)) return 0;
  return std::max(std::fabs(r.min), std::fabs(r.max));
}

CString Fmt(const char* format, double v) {
  CString s;
  s.Format(format, v);
  return s;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMultibandDlg, CDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_BN_CLICKED(IDC_ADD, OnAdd)
  ON_BN_CLICKED(IDC_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_REREAD, OnReRead)
  ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
  ON_BN_CLICKED(IDC_ZID_INFO, OnZIDInfo)
  ON_BN_CLICKED(IDC_MAKE_PAR, OnMakePar)
  ON_BN_CLICKED(IDC_CENTER, OnCenter)
  ON_BN_CLICKED(IDC_UV_PLANE, OnUVPlane)
  ON_BN_CLICKED(IDC_MAP_AREAS, OnMapAreas)
  ON_BN_CLICKED(IDC_GRAPH_BTN, OnGraph)
  ON_BN_CLICKED(IDC_TABLE, OnTable)
  ON_BN_CLICKED(IDC_RUN, OnRun)
END_MESSAGE_MAP()

CMultibandDlg::CMultibandDlg(CWnd* parent) : CDialog(IDD_MULTIBAND_DIALOG, parent), programFolder(getExePath()) {
  m_hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
}

// The areas outlive a single analysis and are freed here or at the start of a run.
CMultibandDlg::~CMultibandDlg() { delete areas; }

void CMultibandDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FILES, m_list);
  DDX_Control(pDX, IDC_BAR_RECORDS, m_barRecords);
  DDX_Control(pDX, IDC_BAR_PASSES, m_barPasses);
  DDX_Control(pDX, IDC_BAR_FILES, m_barFiles);
  DDX_Control(pDX, IDC_PRIORITY, m_priority);
  DDX_CBIndex(pDX, IDC_PRIORITY, priority);
  DDX_Text(pDX, IDC_ITER, iterations);
  DDV_MinMaxInt(pDX, iterations, 1, 1000000);
  DDX_Text(pDX, IDC_POROG, threshold);
  DDV_MinMaxDouble(pDX, threshold, 0, 1);
  DDX_Text(pDX, IDC_MINRANGE, minIndex);
  DDX_Text(pDX, IDC_MAXRANGE, maxIndex);
  DDX_Text(pDX, IDC_ORDER, order);
  // Checked just when values are read back with files listed. With no frequency marked the allowed
  // range for order would be 1 to 0, so that case gets its own message first.
  if (pDX->m_bSaveAndValidate && paths.count() > 0) {
    if (freqCount < 1) {
      AfxMessageBox("No frequency selected.", MB_OK);
      pDX->Fail();
      return;
    }
    DDV_MinMaxInt(pDX, order, 1, freqCount);
  }
  DDX_Text(pDX, IDC_GAIN, gain);
  DDV_MinMaxDouble(pDX, gain, 1e-10, 2);
  DDX_Text(pDX, IDC_FQCENTER, refFreq);
  // The field is in MHz and the bounds in Hz, hence the factor: 4.8e9 becomes 4800.
  if (paths.count() > 0) DDV_MinMaxDouble(pDX, refFreq, lowestFreq * 1e-6, highestFreq * 1e-6);
  DDX_Text(pDX, IDC_PREFIX, prefix);
  DDX_Check(pDX, IDC_NONREG, nonNegative);
  DDX_Check(pDX, IDC_VARGAIN, variableGain);
}

BOOL CMultibandDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString about;
  if (CMenu* sys = GetSystemMenu(FALSE); sys && plat::LoadResourceString(IDS_ABOUTBOX, about) && !about.IsEmpty()) {
    sys->AppendMenu(MF_SEPARATOR);
    sys->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
  }
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  for (const char* p : kPriorities) m_priority.AddString(p);
  m_priority.SetCurSel(1);
  for (AProgressCtrl* bar : {&m_barRecords, &m_barPasses, &m_barFiles}) {
    bar->Set_XP_StyleBar();
    bar->SetWindowText("%d%%");
  }
  if (CWnd* w = GetDlgItem(IDC_INVERT)) w->ShowWindow(SW_HIDE);
  // The table gets the addresses of the dialog's own arrays, so both work on the same marks. This
  // comes before the window is created, and LoadSettings follows because it fills the list and the
  // table.
  m_table.SetData(&tables, &selections);
  m_table.UpDateControl("", this, IDC_FQID_TABLE, WS_CHILD | WS_VISIBLE | WS_BORDER);
  LoadSettings();
  m_table.Invalidate(FALSE);
  return TRUE;
}

void CMultibandDlg::EnableFileControls() {
  for (UINT id : kFileControls)
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(paths.count() > 0);
}

void CMultibandDlg::Status(const CString& text) { SetDlgItemText(IDC_STATUS, text); }

// Returns 1 when the path is listed already, and just selects it. The comparison is exact, so two
// spellings of one path count as two files.
int CMultibandDlg::FindOrAddFile(const CString& path) {
  for (int k = 0; k < paths.count(); ++k)
    if (paths(k).Compare(path) == 0) {
      m_list.SetCurSel(k);
      return 1;
    }
  return AddZIDFile(path);
}

// Both checks, that the file opens and that it has exactly one source, come before the first Add.
// A refused file therefore returns 0 and leaves the parallel arrays at equal length.
int CMultibandDlg::AddZIDFile(const CString& path) {
  AUVXFile file;
  if (!file.Open(path, 0)) return 0;
  int source = 0;
  {
    std::unique_ptr<AUVXTable> su(file.GetTable("SU"));
    AUVXSources list;
    if (su) list = AUVXSources(*su);
    if (list.count() != 1) {
      AfxMessageBox("Sorry. Source must be 1 (one).", MB_OK);
      return 0;
    }
    source = list(0).ID;
  }
  // The first file of an empty list starts over with fresh map parameters and makes its own folder
  // the work folder.
  if (paths.count() == 0) {
    params = ABMakeParameters();
    workFolder = getfPath(path);
    SetDlgItemText(IDC_WORK_FOLDER, workFolder);
  }
  paths.Add(path);
  m_list.SetCurSel(m_list.AddString(path));
  sources.Add(source);
  AUVXFqTbl fq(file, source);
  tables.Add(fq);
  ABitArray bits(fq.GetFreqSels());
  // A new file starts with each of its setups marked.
  for (int k = 0; k < bits.count(); ++k) bits(k, 1);
  selections.Add(bits);
  m_table.SetData(&tables, &selections);
  {
    AUVXStokes stokes(file);
    std::unique_ptr<AArray<AStokesMix>> list(toListMix(stokes));
    // A file that lists no mix still gets an entry, otherwise mixes would fall out of step with
    // paths.
    mixes.Add(list && list->count() > 0 ? (*list)(0) : AStokesMix(0, AStokesItem(0, 1), AStokesItem(-1, 0)));
  }
  file.Close();
  UpdateRanges();
  EnableFileControls();
  return 1;
}

// Starts from an inverted range (1e38 down to -1e38), so the first marked frequency sets both
// ends. With nothing marked the bounds stay like that and freqCount stays 0, which is what other
// methods test before using them.
void CMultibandDlg::UpdateRanges() {
  lowestFreq = 1e38;
  highestFreq = -1e38;
  uExtent = vExtent = -1e38;
  freqCount = 0;
  for (int i = 0; i < paths.count(); ++i) {
    const AUVXFqTbl& fq = tables(i);
    const ABitArray& bits = selections(i);
    double lo = 1e38, hi = -1e38;
    for (int j = 0; j < std::min(bits.count(), fq.GetFreqSels()); ++j) {
      if (!bits(j)) continue;
      for (int k = 0; k < fq.GetIFs(); ++k) {
        // Counts one frequency per IF of each marked setup: two marked setups of 4 IFs give 8.
        // This is also the upper limit for order.
        ++freqCount;
        // Channel 0 stands for the whole IF here; the other channels don't widen the range.
        const double f = fq.GetFreq(0, k, j);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
      }
    }
    // A file with no marked frequency adds nothing, and is not opened.
    if (hi < lo) continue;
    AUVXFile file;
    if (file.Open(paths(i), 0)) {
      AUVXHeader header(file);
      // The header's extent is scaled by this file's own highest marked frequency: 0.02 at 5e9
      // gives 1e8. The maximum is taken after scaling, because a file with smaller u but a higher
      // frequency can reach further.
      uExtent = std::max(uExtent, extentOf(header.mnmx.u()) * hi);
      vExtent = std::max(vExtent, extentOf(header.mnmx.v()) * hi);
    }
    lowestFreq = std::min(lowestFreq, lo);
    highestFreq = std::max(highestFreq, hi);
  }
  params.uMax = uExtent;
  params.vMax = vExtent;
  params.ovrX = params.ovrY = 0;
  ShowRanges();
}

void CMultibandDlg::ShowRanges() {
  // Nothing selected: no range to show (the bounds are the empty range's sentinels).
  SetDlgItemText(IDC_FREQ_MIN, freqCount > 0 ? Fmt("%g", lowestFreq * 1e-6) : CString());
  SetDlgItemText(IDC_FREQ_MAX, freqCount > 0 ? Fmt("%g", highestFreq * 1e-6) : CString());
  CString n;
  n.Format("%d", freqCount);
  SetDlgItemText(IDC_FREQ_COUNT, n);
}

void CMultibandDlg::OnAdd() {
  char buffer[1024] = "*.zid";
  CFileDialog dlg(TRUE, ".zid", buffer, OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                  "Qel file (*.ZID)|*.zid|All files (*.*)|*.*||", this);
  // The dialog works in this buffer for both the initial pattern and the result, so the folder and
  // names of a multiple selection have to fit into its 1024 bytes.
  dlg.m_ofn.lpstrFile = buffer;
  dlg.m_ofn.nMaxFile = sizeof(buffer);
  if (dlg.DoModal() != IDOK) return;
  CFileDialog::POSITION pos = dlg.GetStartPosition();
  while (pos) FindOrAddFile(dlg.GetNextPathName(pos));
}

void CMultibandDlg::OnDelete() {
  const int i = m_list.GetCurSel();
  if (i < 0 || i >= paths.count()) return;
  paths.DeleteItems(i, 1);
  tables.DeleteItems(i, 1);
  selections.DeleteItems(i, 1);
  mixes.DeleteItems(i, 1);
  sources.DeleteItems(i, 1);
  m_list.DeleteString(i);
  // The table must drop the rows of the deleted file before anything maps a row to a file again.
  m_table.SetData(&tables, &selections);
  // Selects the file that moved into the gap, or the new last one: deleting index 4 of 5 selects
  // 3.
  if (paths.count() > 0) m_list.SetCurSel(std::min(i, paths.count() - 1));
  if (paths.count() == 0) {
    uExtent = vExtent = 0;
    params.uMax = params.vMax = 0;
    params.ovrX = params.ovrY = 0;
  } else {
    UpdateRanges();
  }
  EnableFileControls();
}

void CMultibandDlg::OnReRead() { UpdateRanges(); }

void CMultibandDlg::OnBrowse() {
  CString path;
  if (!BrowseForFolder(this, path, workFolder, "Select work folder")) return;
  // A folder picked as /data/maps is stored as /data/maps/.
  if (path.IsEmpty() || path[path.GetLength() - 1] != '/') path += "/";
  workFolder = path;
  SetDlgItemText(IDC_WORK_FOLDER, workFolder);
}

void CMultibandDlg::OnZIDInfo() {
  const int i = m_list.GetCurSel();
  if (i >= 0 && i < paths.count()) Peekfile(paths(i));
}

// Takes the map parameters from the first file and its source, so the list must not be empty;
// OnRun checks that first.
int CMultibandDlg::SetupParameters() {
  AUVXFile file;
  if (!file.Open(paths(0), 0)) return 0;
  const int ok = params.Setup(file, sources(0));
  file.Close();
  // The bound file lives only for the call.
  params.SetZIDFile(nullptr);
  return ok;
}

void CMultibandDlg::OnMakePar() {
  if (paths.count() == 0) return;
  AUVXFile file;
  if (!file.Open(paths(0), 0)) return;
  params.Setup(file, sources(0));
  params.SetZIDFile(&file);
  AMakeParDlg dlg(nullptr);
  dlg.SetParameters(params);
  dlg.DoModal();
  // The parameters point to the local file while the dialog is open, so the pointer is cleared
  // before the file is closed and goes out of scope.
  params.SetZIDFile(nullptr);
  file.Close();
}

void CMultibandDlg::OnCenter() {
  // The mean of the two bounds, rounded down to a whole kHz: 4.6e9 and 5.0e9 give 9.6e9 * 5e-7 =
  // 4800 MHz, then 4800000 kHz, shown as 4800.
  const double kHz = std::floor((lowestFreq + highestFreq) * 5e-7 * 1000);
  SetDlgItemText(IDC_FQCENTER, Fmt("%g", kHz * 0.001));
}

void CMultibandDlg::OnUVPlane() {
  MultibandUVPlaneDlg dlg(this);
  dlg.handOffFolder = programFolder;
  dlg.SetParameters(paths, tables, selections, sources, lowestFreq, highestFreq, uExtent, vExtent);
  dlg.DoModal();
}

void CMultibandDlg::OnMapAreas() {
  AMapSelDlg dlg(this);
  dlg.traceFolder = workFolder;
  dlg.DoModal();
}

void CMultibandDlg::OnGraph() {
  // Reads this one field instead of calling UpdateData, so an invalid value elsewhere doesn't keep
  // the user from looking at results.
  GetDlgItemText(IDC_PREFIX, prefix);
  AnalyseResults(1);
}

void CMultibandDlg::OnTable() {
  GetDlgItemText(IDC_PREFIX, prefix);
  AnalyseResults(0);
}

// Loads the results named by the work folder and prefix, lets the user choose areas, computes a
// spectrum per area, and shows them as curves or as a table. It returns 0 when a step fails, when
// the area step is not completed or when there is no curve to draw.
int CMultibandDlg::AnalyseResults(int graph) {
  RunSpectra s;
  s.folder = workFolder;
  s.prefix = prefix;
  s.lo = lowestFreq;
  s.hi = highestFreq;
  if (!s.Load()) {
    AfxMessageBox(s.message, MB_OK);
    return 0;
  }
  // Kept between calls, so the next graph or table starts with the areas chosen last.
  if (!areas) areas = new ATrackerArrayInAxis;
  // The step works on a copy of the view options, which are stored back below once it has
  // succeeded.
  AreaViewOptions o{points, xScale, yScale, invert};
  if (!RunAreaStep(this, s.c0, s.range, s.range, s.header.Unit(), *areas, o)) return 0;
  points = o.points;
  xScale = o.xScale;
  yScale = o.yScale;
  invert = o.invert;
  if (!s.Compute(areas, points)) {
    AfxMessageBox(s.message, MB_OK);
    return 0;
  }
  // Empty areas just cause a message here; the analysis goes on with the rest.
  if (s.emptyAreas) AfxMessageBox(s.message, MB_OK);
  if (graph) {
    const int P = (int)s.freqs.size();
    auto* axis = new AMSD2DAxisMulti(xScale, yScale, invert);
    axis->setNameOX(SpectrumAxisTitle("Frequency [%sHz]", xScale));
    axis->setNameOY(SpectrumAxisTitle("Flux Density [%sJy]", yScale));
    int curves = 0;
    for (unsigned i = 0; i < s.model.rows(); ++i) {
      if (!std::isfinite(s.alpha[i])) continue;  // no index: no curve
      // The curve gets addresses of rows inside s, which lives until this method returns and so
      // outlasts the dialog that shows them.
      new AFQSGraph(axis, s.freqs.data(), &s.model(i, 0), &s.error(i, 0), P, s.header.freq, s.flux[i], s.alpha[i]);
      ++curves;
    }
    if (curves == 0) {
      // No dialog is opened on this path, so the axis is deleted here. Otherwise it is handed to
      // AGraphDlg and not deleted in this method.
      delete axis;
      return 0;
    }
    AGraphDlg dlg(axis, this);
    dlg.DoModal();
    return 1;
  }
  AMeanSigmaTblDlg dlg(&s.model, &s.error, &s.freqs, this);
  dlg.DoModal();
  return 1;
}

void CMultibandDlg::OnRun() {
  // cleanDlg is set while a CLEAN is open, so a second Run during it does nothing.
  if (cleanDlg) return;
  if (!UpdateData(TRUE)) return;
  // The areas were chosen on the earlier maps and are dropped for the new ones. This comes after
  // the validation, so a rejected field leaves them in place.
  delete areas;
  areas = nullptr;
  MultibandRun run;
  run.folder = workFolder;
  run.prefix = prefix;
  run.order = order;
  run.threshold = threshold;
  run.minIndex = minIndex;
  run.maxIndex = maxIndex;
  run.refFreqMHz = refFreq;
  run.lowestFreq = lowestFreq;
  run.highestFreq = highestFreq;
  run.clean.gain = gain;
  run.clean.iterations = iterations;
  run.clean.nonNegative = nonNegative;
  run.clean.variableGain = variableGain;
  if (paths.count() == 0) return;
  if (!SetupParameters()) {
    Status("Can`t set up the map parameters from " + paths(0));
    return;
  }
  // The work gets the address of a copy, not of the dialog's own parameters.
  ABMakeParameters copy(params);
  MultibandMakeWork work(order);
  work.SetParameters(&copy, paths, tables, selections, mixes, sources);
  run.NameOutputs(work);
  // The new results go into the run's set and replace the old ones only when all of them are written; a
  // failed write is told once, naming the file and the system's reason.
  if (!work.Run(nullptr, GetDlgItem(IDC_STATUS), &m_barRecords, &m_barPasses, &m_barFiles)) {
    if (!work.Error().IsEmpty()) Status(work.Error());
    if (run.maps->Failed()) AfxMessageBox(run.maps->Error(), MB_OK);
    return;
  }
  if (RunClean(run, work)) {
    // The order counts: the frequency range is written first, the spectral index after it, and
    // Commit is reached when both succeeded.
    if (!run.WriteFreqRange() || !run.MakeSpectralIndex()) {
      Status(run.Error());
      // When the user has already asked to close, the box is held back unless writing a map
      // failed; the status line is set in either case.
      if (!closeAfterRun || run.maps->Failed()) AfxMessageBox(run.Error(), MB_OK);
    } else if (!run.Commit()) {
      Status(run.Error());
      AfxMessageBox(run.Error(), MB_OK);
    } else {
      Status("Success");
    }
  } else if (run.maps->Failed()) {
    AfxMessageBox(run.maps->Error(), MB_OK);
  }
  // OnCancel set this flag during the CLEAN. cleanDlg is null again by now, so this second call
  // saves the settings and closes the dialog.
  if (closeAfterRun) {
    closeAfterRun = 0;
    OnCancel();
  }
}

// Loads the maps, gives their beams to the cleaner, runs the CLEAN dialog and writes the restored
// maps. Returning 0 keeps OnRun from writing the spectral index and committing.
int CMultibandDlg::RunClean(MultibandRun& run, MultibandMakeWork& work) {
  if (!run.LoadMaps(work)) {
    Status(run.Error());
    return 0;
  }
  if (!run.cleaner.SetBeams(run.beams)) {
    AfxMessageBox(run.cleaner.Error(), MB_OK);
    Status(run.cleaner.Error());
    return 0;
  }
  MultibandCleanDlg dlg(this);
  dlg.run = &run;
  dlg.owner = this;
  dlg.priority = GetPriorityConst(m_priority.GetCurSel());
  // Lets OnCancel reach the running CLEAN. It must be reset straight after DoModal, because dlg is
  // a local object.
  cleanDlg = &dlg;
  dlg.DoModal();
  cleanDlg = nullptr;
  SetWindowText("MFS");
  // Written however the CLEAN dialog ended, so a CLEAN that was stopped early also gives restored
  // maps.
  if (!run.WriteRestored()) {
    Status(run.Error());
    return 0;
  }
  return 1;
}

// During a CLEAN this just asks it to stop and leaves the closing to OnRun, whose local objects
// are still in use.
void CMultibandDlg::OnCancel() {
  if (cleanDlg) {
    // The run ends the dialog once the CLEAN has stopped and its maps are written.
    closeAfterRun = 1;
    cleanDlg->stopFlag = 1;
    return;
  }
  GetDlgItemText(IDC_PREFIX, prefix);
  CString s;
  GetDlgItemText(IDC_ITER, s);
  // The fields are read without range checks, so a bad value can't keep the dialog from closing.
  // Text that is no number is taken as 0.
  iterations = atoi(s);
  GetDlgItemText(IDC_POROG, s);
  threshold = atof(s);
  GetDlgItemText(IDC_GAIN, s);
  gain = atof(s);
  GetDlgItemText(IDC_MINRANGE, s);
  minIndex = atof(s);
  GetDlgItemText(IDC_MAXRANGE, s);
  maxIndex = atof(s);
  GetDlgItemText(IDC_ORDER, s);
  order = atoi(s);
  GetDlgItemText(IDC_FQCENTER, s);
  refFreq = atof(s);
  nonNegative = IsDlgButtonChecked(IDC_NONREG) ? 1 : 0;
  variableGain = IsDlgButtonChecked(IDC_VARGAIN) ? 1 : 0;
  SaveSettings();
  CDialog::OnCancel();
}

// Adds the saved files first, then the plain values, then the marks and map parameters from the
// binary file. The later steps depend on the file list being complete.
void CMultibandDlg::LoadSettings() {
  CWinApp* app = AfxGetApp();
  const int n = (int)app->GetProfileInt(kSection, "NUVX", 0);
  int missing = 0;
  for (int i = 0; i < n; ++i) {
    CString key;
    key.Format("ZID%d", i);
    // One file that can't be added is enough to skip the binary settings: marks are matched by
    // position, and those after the gap would land on the wrong files.
    if (!FindOrAddFile(app->GetProfileString(kSection, key, ""))) missing = 1;
  }
  iterations = (int)app->GetProfileInt(kSection, "ITER", 1000);
  threshold = atof(app->GetProfileString(kSection, "POROG", "0.01"));
  minIndex = atof(app->GetProfileString(kSection, "MINRANGE", "-3"));
  maxIndex = atof(app->GetProfileString(kSection, "MAXRANGE", "3"));
  order = (int)app->GetProfileInt(kSection, "ORDER", 2);
  gain = atof(app->GetProfileString(kSection, "GAIN", "0.1"));
  refFreq = atof(app->GetProfileString(kSection, "FQCENTER", "0"));
  prefix = app->GetProfileString(kSection, "PREFIX", "MFS");
  nonNegative = (int)app->GetProfileInt(kSection, "NONREG", 0);
  variableGain = (int)app->GetProfileInt(kSection, "VARGAIN", 0);
  // Replaces the folder that adding the first file has just set.
  workFolder = app->GetProfileString(kSection, "FOLDER", "0");
  SetDlgItemText(IDC_WORK_FOLDER, workFolder);
  if (!missing) {
    AFile f;
    if (f.Open(BinPath(), 0x8000)) {
      MultibandSettingsRead got;
      LoadMultibandSettings(f, got);
      if (got.selectionsRead) {
        // Marks of the listed files only, each with the bits of its own setups.
        for (int k = 0; k < std::min(got.selections.count(), selections.count()); ++k)
          if (got.selections(k).count() == selections(k).count()) selections(k) = got.selections(k);
        m_table.SetData(&tables, &selections);
        // Must run before the saved parameters are taken over, as they receive the extents
        // computed here.
        UpdateRanges();
      }
      if (got.paramsRead) {
        // The extents and oversampling follow the marks.
        got.params.uMax = params.uMax;
        got.params.vMax = params.vMax;
        got.params.ovrX = params.ovrX;
        got.params.ovrY = params.ovrY;
        params = got.params;
      }
    }
  }
  // Brings the loaded values into the controls, which until now existed just in the members.
  UpdateData(FALSE);
  ShowRanges();
}

void CMultibandDlg::SaveSettings() {
  CWinApp* app = AfxGetApp();
  // The count decides how many ZID keys are read back, so keys left over from a longer list are
  // ignored.
  app->WriteProfileInt(kSection, "NUVX", paths.count());
  for (int i = 0; i < paths.count(); ++i) {
    CString key;
    key.Format("ZID%d", i);
    app->WriteProfileString(kSection, key, paths(i));
  }
  app->WriteProfileInt(kSection, "ITER", iterations);
  app->WriteProfileString(kSection, "POROG", valToStr(threshold));
  app->WriteProfileString(kSection, "MINRANGE", valToStr(minIndex));
  app->WriteProfileString(kSection, "MAXRANGE", valToStr(maxIndex));
  app->WriteProfileInt(kSection, "ORDER", order);
  app->WriteProfileString(kSection, "GAIN", valToStr(gain));
  app->WriteProfileString(kSection, "FQCENTER", valToStr(refFreq));
  app->WriteProfileString(kSection, "PREFIX", prefix);
  app->WriteProfileInt(kSection, "NONREG", nonNegative);
  app->WriteProfileInt(kSection, "VARGAIN", variableGain);
  app->WriteProfileString(kSection, "FOLDER", workFolder);

  // Through a scratch file, so that a failed write keeps the previous settings.
  const CString target = BinPath();
  AFile f;
  CString scratch;
  // Without a scratch file the binary settings stay as they were; the profile values above are
  // already written.
  if (!OpenScratchFile(target, f, scratch)) return;
  const int ok = StoreMultibandSettings(f, selections, params);
  f.Close();
  // The rename is tried just when the store succeeded, and if either fails the scratch file is
  // removed. The file is closed before that, so its content is complete when it takes the target's
  // name.
  if (!ok || plat::renameFile(scratch, target) != 0) plat::removeFile(scratch);
}

void CMultibandDlg::OnSysCommand(UINT id, LPARAM lParam) {
  // Windows uses the low four bits of a system command internally, so they are masked off before
  // the comparison.
  if ((id & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about(this);
    about.DoModal();
    return;
  }
  CDialog::OnSysCommand(id, lParam);
}

void CMultibandDlg::OnPaint() {
  // The base class paints when PaintIconic returns 0.
  if (!PaintIconic(this, m_hIcon)) CDialog::OnPaint();
}

HCURSOR CMultibandDlg::OnQueryDragIcon() { return (HCURSOR)m_hIcon; }
