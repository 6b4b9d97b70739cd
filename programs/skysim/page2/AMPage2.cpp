/*
 * Runs the page that combines a source model with a UV file. The model comes from the component
 * table, one map or a folder of maps, as useExt selects; the input file supplies frequencies and
 * UV extremes, from which the resolution and a fitting field of view follow. TakeInput and a timer
 * keep the file data current through RefreshFromInput, and Apply checks the chosen model before
 * starting the work dialog. The table and the page share the component list and the modified flag,
 * which QuerySaveModel consults before changes could be lost.
 */
#include "page2/AMPage2.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <colour/HLS.h>
#include <foundation/Convert.h>
#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <interaction/dialogs/AMapViewDlg.h>
#include <maps/AMapFile.h>
#include <maps/AMapHeader.h>
#include <platcore/uihooks.h>
#include <platgui/CFileDialog.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTable.h>

#include "app/SkysimText.h"
#include "fill/AMModelRun.h"
#include "page2/AMModelViewDlg.h"
#include "page2/AMSIMapDlg.h"
#include "pages/AMFillWorkDlg.h"
#include "res/resource.h"

namespace {
const char kZidFilter[] = "Qel ZID-file (*.ZID)|*.zid|All files (*.*)|*.*||";
const char kMdlFilter[] = "Qel source model file (*.MDL)|*.mdl|All files (*.*)|*.*||";
const char kMapFilter[] = "Qel map files (*.EXM, *.AMAP)|*.amap;*.exm|All files (*.*)|*.*||";
const UINT kStaticIds[10] = {1021, 1022, 1023, 1024, 1025, 1027, 1028, 1029, 1032, 1034};
constexpr double kArcsecPerRadian = 206264.80624709636;

// The count is good only for comparing with an earlier one; 0 stands for a time that cannot be
// read.
long long WriteTime(const CString& path) {
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(path.GetString(), ec);
  return ec ? 0 : (long long)t.time_since_epoch().count();
}

// Source numbers and names of the file's "SU" table.
AUVXSources SourcesOf(AUVXFile& f) {
  std::unique_ptr<AUVXTable> su(f.GetTable("SU"));
  return su ? AUVXSources(*su) : AUVXSources();
}
}  // namespace

BEGIN_MESSAGE_MAP(AMPage2, CDialog)
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_CBN_SELCHANGE(IDC_KIND, OnKind)
  ON_BN_CLICKED(IDC_FOLDER_BROWSE, OnFolderBrowse)
  ON_BN_CLICKED(IDC_MAP_BROWSE, OnMapBrowse)
  ON_BN_CLICKED(IDC_MAP_VIEW, OnMapView)
  ON_BN_CLICKED(IDC_INSERT, OnInsert)
  ON_BN_CLICKED(IDC_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_VIEW, OnView)
  ON_BN_CLICKED(IDC_IN_BROWSE, OnInBrowse)
  ON_BN_CLICKED(IDC_OUT_BROWSE, OnOutBrowse)
  ON_CBN_SELCHANGE(IDC_ADD_TYPE, OnAddType)
  ON_BN_CLICKED(IDC_FAST, OnFast)
  ON_BN_CLICKED(IDC_USE_MFS, OnUseMFS)
  ON_BN_CLICKED(IDC_MFS_SET, OnMFSSet)
  ON_BN_CLICKED(IDC_APPLY, OnApply)
  ON_BN_CLICKED(IDC_MODEL_FOV, OnModelFOV)
END_MESSAGE_MAP()

double AMPage2::RoundResolution(double r) {
  // Rounds down to a multiple of 5 in the second significant digit. For 0.0187 the text is
  // 1.87000E-02, its exponent gives a step of 0.001, 18.7 * 0.2 is cut to 3, and 3 * 5 * 0.001 is
  // 0.015.
  CString s;
  s.Format("%.5E", r);
  const int e = s.Find('E');
  const double step = std::atof((CString("0.1") + (e >= 0 ? s.Mid(e) : CString())).GetString());
  if (!(step > 0)) return r;
  return (int)(r / step * 0.2) * 5 * step;
}

// Takes the largest baseline in wavelengths and gives arcseconds: 1e8 yields 0.00103, rounded to
// 0.001.
double AMPage2::Resolution(double largest) { return RoundResolution(kArcsecPerRadian / (2 * largest)); }

void AMPage2::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  for (int i = 0; i < 10; ++i) DDX_Control(pDX, (int)kStaticIds[i], statics[i]);
}

BOOL AMPage2::OnInitDialog() {
  CDialog::OnInitDialog();
  // The statics can be coloured here because the base OnInitDialog has already attached them
  // through DoDataExchange.
  for (AStatic& s : statics) s.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
  // The list position is stored as useExt, and for the next list as addType, so the order of these
  // names is fixed.
  for (const char* k : {"components", "one map file", "Variable (many map files)"})
    SendDlgItemMessage(IDC_KIND, CB_ADDSTRING, 0, (LPARAM)k);
  for (const char* k : {"Add", "Overwrite"}) SendDlgItemMessage(IDC_ADD_TYPE, CB_ADDSTRING, 0, (LPARAM)k);
  table.SetParameters(comps, &modified);
  table.UpDateControl("", this, IDC_COMPS, WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL);
  RefreshControls();
  SetTimer(kTimer, 1000, nullptr);
  return TRUE;
}

void AMPage2::OnDestroy() {
  KillTimer(kTimer);
  CDialog::OnDestroy();
}

void AMPage2::SetTitle() {
  CWnd* top = m_hWnd ? GetTopLevelParent() : nullptr;
  // A hidden page must not change the title, since the top-level window is shared with whatever is
  // shown instead.
  if (top && top != this && IsWindowVisible()) top->SetWindowText(skysim::TaskTitle(modelPath, IDS_TASK2));
}

void AMPage2::RefreshControls() {
  RefreshFromInput();
  if (!m_hWnd) return;
  SetDlgItemText(IDC_MAP, extMdl);
  SetDlgItemText(IDC_FOLDER, extMdlPath);
  SetDlgItemText(IDC_TSTEP, valToStr(extMdlTStep));
  SendDlgItemMessage(IDC_KIND, CB_SETCURSEL, (WPARAM)(useExt >= 0 && useExt <= 2 ? useExt : 0), 0);
  EnableForKind();
}

void AMPage2::EnableForKind() {
  if (!m_hWnd) return;
  const struct {
    UINT id;
    int kind;
  } ids[] = {{1032, 1}, {1018, 1}, {1033, 1}, {1034, 2}, {1040, 2}, {1041, 2},
             {1000, 2}, {1037, 2}, {1020, 0}, {1026, 0}, {1030, 0}};
  // A control is enabled just for the model kind it belongs to, while the component table is
  // hidden for the other kinds.
  for (const auto& c : ids)
    if (CWnd* w = GetDlgItem((int)c.id)) w->EnableWindow(c.kind == useExt);
  if (table.m_hWnd) table.ShowWindow(useExt == 0 ? SW_SHOW : SW_HIDE);
}

// Works in two halves: the file data are read even without a window, because ModelFOV needs maxU
// and maxV, and the controls are filled only when the window exists. If the file does not open,
// the extremes and the frequency table are reset.
void AMPage2::RefreshFromInput() {
  AUVXFile f;
  const bool open = uvx && !uvx->zidIn.IsEmpty() && f.Open(uvx->zidIn, 0);
  maxU = maxV = 0;
  int ifs = 0, channels = 0;
  if (open) {
    AUVXSources su = SourcesOf(f);
    fq.Init(f, su.count() ? su(0).ID : 0);
    AUVXHeader h(f);
    double fmax = 0;
    // A count of 0 IFs or channels is taken as 1, so that a frequency is still asked for.
    for (int j = 0; j < fq.GetFreqSels(); ++j)
      for (int n = 0; n < std::max(1, fq.GetIFs()); ++n)
        for (int c = 0; c < std::max(1, fq.GetChannels()); ++c) fmax = std::max(fmax, fq.GetFreq(c, n, j));
    AUVXMinMax m = h.mnmx;
    // The larger absolute extreme times the highest frequency gives wavelengths: u from -0.02 to
    // 0.01 at 5e9 gives 1e8.
    maxU = std::max(std::fabs(m.u().min), std::fabs(m.u().max)) * fmax;
    maxV = std::max(std::fabs(m.v().min), std::fabs(m.v().max)) * fmax;
    ifs = fq.GetIFs();
    channels = fq.GetChannels();
  } else {
    fq = AUVXFqTbl();
  }
  if (!m_hWnd) return;
  SetDlgItemText(IDC_IN, uvx ? uvx->zidIn : CString());
  SetDlgItemText(IDC_OUT, uvx ? uvx->zidOut : CString());
  CString n;
  n.Format("%d", ifs);
  SetDlgItemText(IDC_IN_IFS, n);
  n.Format("%d", channels);
  SetDlgItemText(IDC_IN_CHANNELS, n);
  n.Format("%d", open ? fq.GetFreqSels() : 0);
  SetDlgItemText(IDC_SETUPS, n);
  ShowResolution();
  SetDlgItemText(IDC_SOURCE, uvx ? uvx->source : CString());
  SendDlgItemMessage(IDC_ADD_TYPE, CB_SETCURSEL, (WPARAM)(uvx && uvx->addType == 1 ? 1 : 0), 0);
  GetDlgItem(IDC_APPLY)->EnableWindow(open);
  GetDlgItem(IDC_MODEL_FOV)->EnableWindow(open);
  GetDlgItem(IDC_ADD_TYPE)->EnableWindow(open && channels > 0);
  // Needs more than one combination of IF and setup: one IF in one setup gives 1 and stays
  // disabled, two IFs give 2.
  const bool mfs = open && channels > 0 && std::max(1, ifs) * fq.GetFreqSels() > 1;
  CheckDlgButton(IDC_USE_MFS, uvx && uvx->useMFS ? BST_CHECKED : BST_UNCHECKED);
  GetDlgItem(IDC_USE_MFS)->EnableWindow(mfs);
  GetDlgItem(IDC_MFS_SET)->EnableWindow(mfs && uvx && uvx->useMFS);
  CheckDlgButton(IDC_FAST, uvx && uvx->fast ? BST_CHECKED : BST_UNCHECKED);
}

void AMPage2::ShowResolution() {
  if (!m_hWnd) return;
  if (maxU > 0) {
    SetDlgItemText(IDC_RES_RA, valToStr(Resolution(maxU)) + " [as]");
    SetDlgItemText(IDC_RES_DEC, valToStr(Resolution(maxV)) + " [as]");
  } else {
    SetDlgItemText(IDC_RES_RA, "");
    SetDlgItemText(IDC_RES_DEC, "");
  }
}

void AMPage2::ModelFOV() {
  if (!(maxU > 0) || !(maxV > 0)) return;
  // The preview map has 255 steps across, so one step equals the finer of the two resolutions:
  // 0.001 gives a field of 0.255. Using one value for both directions keeps the pixels square.
  fovRA = fovDec = 255 * std::min(Resolution(maxU), Resolution(maxV));
}

void AMPage2::OnModelFOV() { ModelFOV(); }

void AMPage2::OnTimer(UINT_PTR id) {
  if (id != kTimer || !uvx || uvx->zidIn.IsEmpty() || !IsFileExists(uvx->zidIn)) return;
  const long long t = WriteTime(uvx->zidIn);
  // Tests for a different time, not a later one, so replacing the input by an older file also
  // refreshes the page.
  if (t != inputTime) {
    inputTime = t;
    RefreshFromInput();
  }
}

int AMPage2::TakeInput(const CString& path) {
  if (!uvx) return 0;
  AUVXFile f;
  if (!f.Open(path, 0)) return 0;
  AUVXSources su = SourcesOf(f);
  // Refused before anything in uvx is changed, so the previous input stays in force.
  if (su.count() > 1) return AfxMessageBox(IDS_MANY_SOURCES, MB_OK), 0;
  uvx->source = su.count() ? su(0).Name() : CString();
  // The output starts out as the input file itself; OnOutBrowse can choose another afterwards.
  uvx->zidIn = uvx->zidOut = path;
  uvx->siMap.FitTo(f, comps ? comps->count() : 0);
  f.Close();
  // Noted here so that the next timer tick does not read the same file again.
  inputTime = WriteTime(path);
  RefreshFromInput();
  return 1;
}

void AMPage2::OnInBrowse() {
  const CString cur = uvx ? uvx->zidIn : CString();
  CFileDialog dlg(TRUE, nullptr, cur.IsEmpty() ? CString("*.zid") : getfPath(cur) + "*.zid", 4100, kZidFilter, this);
  if (dlg.DoModal() == IDOK) TakeInput(dlg.GetPathName());
}

void AMPage2::OnOutBrowse() {
  if (!uvx) return;
  CFileDialog dlg(FALSE, "zid", uvx->zidOut.IsEmpty() ? CString("*.zid") : uvx->zidOut, OFN_HIDEREADONLY, kZidFilter,
                  this);
  if (dlg.DoModal() != IDOK) return;
  uvx->zidOut = dlg.GetPathName();
  SetDlgItemText(IDC_OUT, uvx->zidOut);
}

void AMPage2::OnMapBrowse() {
  CFileDialog dlg(TRUE, nullptr, extMdl.IsEmpty() ? CString("*.exm;*.amap") : getfPath(extMdl) + "*.exm;*.amap", 4100,
                  kMapFilter, this);
  if (dlg.DoModal() != IDOK) return;
  extMdl = dlg.GetPathName();
  SetDlgItemText(IDC_MAP, extMdl);
}

void AMPage2::OnMapView() {
  AMapFile f;
  if (extMdl.IsEmpty() || !f.AFile::Open(extMdl, 0x8000)) return;  // read only
  AMapHeader header;
  CString unit = header.Load(f) ? header.Unit() : CString();
  TMinMax range = f.GetMinMax();
  // Declared before the dialog, so the matrix outlives it. An unreadable header only costs the
  // unit, but without a matrix nothing is shown.
  std::unique_ptr<AMatrix<float>> map(f.GetMatrix());
  f.Close();
  if (!map) return;
  unit.Replace("%", "%%");  // the axis puts its unit prefix at "%s"
  AMapViewDlg dlg(this);
  dlg.title = "Map file: " + extMdl;
  dlg.SetParameters(*map, range, unit.IsEmpty() ? CString() : "%s" + unit, 256);
  dlg.DoModal();
}

void AMPage2::OnFolderBrowse() {
  CString path;
  if (!BrowseForFolder(this, path, extMdlPath, "Select folder with map(s)")) return;
  extMdlPath = path;
  SetDlgItemText(IDC_FOLDER, extMdlPath);
}

void AMPage2::OnKind() {
  const int k = (int)SendDlgItemMessage(IDC_KIND, CB_GETCURSEL, 0, 0);
  // With nothing selected the combo box reports -1, and the former kind is kept.
  if (k >= 0 && k <= 2) useExt = k;
  EnableForKind();
}

void AMPage2::OnAddType() {
  if (uvx) uvx->addType = SendDlgItemMessage(IDC_ADD_TYPE, CB_GETCURSEL, 0, 0) == 1 ? 1 : 0;
}
void AMPage2::OnFast() {
  if (uvx) uvx->fast = IsDlgButtonChecked(IDC_FAST) == BST_CHECKED ? 1 : 0;
}
void AMPage2::OnUseMFS() {
  if (uvx) uvx->useMFS = IsDlgButtonChecked(IDC_USE_MFS) == BST_CHECKED ? 1 : 0;
  // Whether the settings button is enabled depends on the value just stored.
  RefreshFromInput();
}

void AMPage2::OnMFSSet() {
  if (!uvx) return;
  AUVXFile f;
  if (!f.Open(uvx->zidIn, 0)) return;
  // Fitted again because components may have been inserted or deleted since the input was taken.
  // The file is closed before the dialog opens.
  uvx->siMap.FitTo(f, comps ? comps->count() : 0);
  f.Close();
  AMSIMapDlg dlg(&uvx->siMap, &fq, this);
  dlg.DoModal();
}

void AMPage2::OnInsert() { table.Insert(); }
void AMPage2::OnDelete() { table.Delete(); }

void AMPage2::OnView() {
  if (!comps) return;
  AMModelViewDlg dlg(comps, fovRA, fovDec, this);
  dlg.DoModal();
  // Copied back however the dialog was closed, so the next preview starts with the same fields.
  fovRA = dlg.fovRA;
  fovDec = dlg.fovDec;
}

// Returns 0 when a check stops the run and 1 once the work dialog has been shown, whatever its
// outcome.
int AMPage2::Apply() {
  if (!uvx || !comps) return 0;
  CString mapPath = extMdl;
  if (useExt == 1 && !IsFileExists(extMdl)) return 0;
  if (useExt == 2) {
    CString t;
    if (m_hWnd) GetDlgItemText(IDC_TSTEP, t);
    // Without a window the stored step is used instead of the edit box. The range test is negated
    // so that a NaN fails as well.
    const double step = m_hWnd ? std::atof(t.GetString()) : extMdlTStep;
    if (!(step >= 1 && step <= 100000)) return AfxMessageBox("Enter a number between 1 and 100000.", MB_OK), 0;
    extMdlTStep = step;
    std::vector<CString> maps;
    if (!ListMapFiles(extMdlPath, "exm", maps) || maps.empty())
      return AfxMessageBox(CString("Not found .exm map file(s) in folder: ") + extMdlPath, MB_OK), 0;
    mapPath = extMdlPath;
  }
  if (useExt == 0 && !table.Check()) return 0;
  {
    // The inner block ends the life of this file object before the work dialog starts on the same
    // path.
    AUVXFile f;
    if (!f.Open(uvx->zidIn, 0)) return 0;
    uvx->siMap.FitTo(f, comps->count());
  }
  AMP2WorkDlg dlg(comps, uvx, useExt, mapPath, extMdlTStep, this);
  dlg.DoModal();
  return 1;
}

void AMPage2::OnApply() { Apply(); }

// Returns 0 when the caller should stop: on Cancel, and also when the answer is Yes but saving
// fails or its file dialog is cancelled.
int AMPage2::QuerySaveModel() {
  if (!modified) return 1;
  switch (AfxMessageBox(skysim::Text(IDS_TASK2) + "\n\nDo you want save changes?", MB_YESNOCANCEL)) {
    case IDCANCEL: return 0;
    case IDNO: return 1;
    default: return SaveModel();
  }
}

void AMPage2::NewModel() {
  if (comps) comps->Free();
  modelPath.Empty();
  SetTitle();
  modified = 0;
  table.SetParameters(comps, &modified);
}

int AMPage2::OpenModel() {
  CFileDialog dlg(TRUE, nullptr, modelPath.IsEmpty() ? CString("*.mdl") : getfPath(modelPath) + "*.mdl", 4100,
                  kMdlFilter, this);
  if (dlg.DoModal() != IDOK) return 0;
  return LoadModel(dlg.GetPathName());
}

int AMPage2::LoadModel(const CString& path) {
  if (!comps) return 0;
  std::ifstream in(path.GetString());
  if (!in) return 0;
  // Read into a separate list and then assigned, so comps remains the same object and the pointers
  // to it held elsewhere stay valid.
  AComponents fresh;
  fresh.Load(in);
  *comps = fresh;
  modelPath = path;
  SetTitle();
  table.SetParameters(comps, &modified);
  modified = 0;
  return 1;
}

int AMPage2::WriteModel(const CString& path) {
  if (!comps) return 0;
  std::ofstream out(path.GetString(), std::ios::trunc);
  if (!out) return 0;
  comps->Store(out);
  // Closed before the second test because buffered text may fail to reach the disk only at this
  // point. The modified flag is cleared after that test, so a failed save still counts as unsaved.
  out.close();
  if (!out) return 0;
  modified = 0;
  return 1;
}

int AMPage2::SaveModel() {
  if (modelPath.IsEmpty()) return SaveModelAs();
  if (!WriteModel(modelPath)) return 0;
  SetTitle();
  return 1;
}

int AMPage2::SaveModelAs() {
  CFileDialog dlg(FALSE, "mdl", modelPath.IsEmpty() ? CString("*.mdl") : modelPath, OFN_HIDEREADONLY, kMdlFilter, this);
  if (dlg.DoModal() != IDOK) return 0;
  if (!WriteModel(dlg.GetPathName())) return 0;
  // Taken over only after a successful write; a failed save leaves the model tied to its former
  // file.
  modelPath = dlg.GetPathName();
  SetTitle();
  return 1;
}
