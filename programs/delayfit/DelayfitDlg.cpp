/*
 * Collects the settings of a run over one ZID file and starts it. InitFromFile has to succeed
 * before the dialog is shown, because it fills the sources, antennas and default names that
 * OnInitDialog and InitControls then put into the controls. The click, selection and edit handlers
 * write to m_params or to the current source item, and the Show and Update methods bring the
 * controls back in line. m_row, m_setup and m_model select the item being edited. OnRun makes the
 * last checks, copies m_params into a request and passes it to RunWork.
 */
#include "DelayfitDlg.h"

#include <cmath>
#include <memory>

#include <colour/HLS.h>
#include <foundation/Convert.h>
#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <interaction/dialogs/AMapViewDlg.h>
#include <maps/AMapFile.h>
#include <platcore/uihooks.h>
#include <platgui/CComboBox.h>
#include <platgui/CMenu.h>
#include <platgui/winapi.h>
#include <viewer/ViewerEntries.h>
#include <zid/AUVXBaseLines.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXHeader.h>
#include <zid/AUVXStokes.h>
#include <zid/AUVXTable.h>

#include "DelayfitTimeDlg.h"
#include "DelayfitWorkDlg.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(DelayfitDlg, CDialog)
  ON_WM_SYSCOMMAND()
  ON_BN_CLICKED(IDC_INFO, OnInfo)
  ON_BN_CLICKED(IDC_INPUT_BROWSE, OnBrowseInput)
  ON_BN_CLICKED(IDC_OUTPUT_BROWSE, OnBrowseOutput)
  ON_BN_CLICKED(IDC_MODEL_BROWSE, OnBrowseModel)
  ON_BN_CLICKED(IDC_SAVE_MODEL_BROWSE, OnBrowseSaveModel)
  ON_BN_CLICKED(IDC_GAIN_BROWSE, OnBrowseGain)
  ON_BN_CLICKED(IDC_MAP_BROWSE, OnBrowseMap)
  ON_BN_CLICKED(IDC_VIEW_MAP, OnViewMap)
  ON_BN_CLICKED(IDC_SET_TIME, OnSetTime)
  ON_BN_CLICKED(IDC_STEP_TO_ALL, OnStepToAll)
  ON_CBN_SELCHANGE(IDC_SETUPS, OnSetup)
  ON_CBN_SELCHANGE(IDC_MODEL_ITEMS, OnModelItem)
  ON_CBN_SELCHANGE(IDC_MODEL_TYPE, OnModelType)
  ON_CBN_SELCHANGE(IDC_TIME_SIZE, OnSizes)
  ON_CBN_SELCHANGE(IDC_TIME_OVERSAMPLING, OnSizes)
  ON_CBN_SELCHANGE(IDC_FREQ_OVERSAMPLING, OnSizes)
  ON_CBN_SELCHANGE(IDC_MAX_CLOSINGS, OnSizes)
  ON_BN_CLICKED(IDC_GLOBAL, OnGlobal)
  ON_BN_CLICKED(IDC_APPLY_PHASE, OnApply)
  ON_BN_CLICKED(IDC_APPLY_RATE, OnApply)
  ON_BN_CLICKED(IDC_APPLY_DELAY, OnApply)
  ON_BN_CLICKED(IDC_WRITE_GAIN, OnWriteGain)
  ON_BN_CLICKED(IDC_WRITE_OUTPUT, OnWriteOutput)
  ON_BN_CLICKED(IDC_USE_MODEL, OnModelChecks)
  ON_BN_CLICKED(IDC_SAVE_MODEL, OnModelChecks)
  ON_EN_CHANGE(IDC_OUTPUT, OnEditOutput)
  ON_EN_CHANGE(IDC_GAIN, OnEditGain)
  ON_EN_CHANGE(IDC_SAVE_MODEL_PATH, OnEditModel)
  ON_BN_CLICKED(IDC_RUN, OnRun)
END_MESSAGE_MAP()

namespace {

// The position here is the index into m_statics, so the order has to match the one described at
// that member.
const int kStaticIds[7] = {IDC_INPUT, IDC_MODEL_PATH, IDC_INTERVAL, IDC_FREQ_SIZE, IDC_FREQ_FFT, IDC_TIME_FFT, IDC_MAP_PATH};
// Parallel to m_combos: Combo() finds an id here and uses its position as the index. The assertion
// below catches an id added without raising kCombos.
const int kComboIds[] = {IDC_SETUPS,           IDC_MODEL_ITEMS,       IDC_MODEL_TYPE,  IDC_TIME_SIZE,
                         IDC_TIME_OVERSAMPLING, IDC_FREQ_OVERSAMPLING, IDC_MAX_CLOSINGS, IDC_REFERENCE};
static_assert(sizeof kComboIds / sizeof kComboIds[0] == DelayfitDlg::kCombos);
const char kZidFilter[] = "Qel file (*.ZID)|*.zid|All files (*.*)|*.*||";

// Rounds the base-2 logarithm down by counting doublings: 128 gives 7, 100 gives 6, and 1 or less
// gives 0.
int log2i(int v) {
  int k = 0;
  while ((1 << (k + 1)) <= v) ++k;
  return k;
}

// Doubles p until it reaches n: 120 gives 128, and 128 stays 128. The 1 << 30 bound stops the
// shift before it would overflow a signed int.
int pow2AtLeast(int n) {
  int p = 1;
  while (p < n && p < (1 << 30)) p <<= 1;
  return p;
}

// The format has to consume exactly one int.
CString number(const char* fmt, int v) {
  CString s;
  s.Format(fmt, v);
  return s;
}

class DelayfitAboutDlg : public CDialog {
public:
  explicit DelayfitAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SendDlgItemMessage(IDC_ABOUT_ICON, STM_SETICON, (WPARAM)::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME)), 0);
    return TRUE;
  }
};

}  // namespace

DelayfitDlg::DelayfitDlg(CWnd* parent) : CDialog(IDD_DELAYFIT_DIALOG, parent) {
  m_hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
}

DelayfitDlg::~DelayfitDlg() = default;

// Binds the control members to their windows. CDialog::OnInitDialog triggers this exchange, so
// Combo() gives a usable box only after that base call.
void DelayfitDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  for (int i = 0; i < 7; ++i) DDX_Control(pDX, kStaticIds[i], m_statics[i]);
  for (int i = 0; i < kCombos; ++i) DDX_Control(pDX, kComboIds[i], m_combos[i]);
}

// An id that is not in kComboIds falls back to the first box, the setups, so the result is always
// a valid reference.
CComboBox& DelayfitDlg::Combo(int id) {
  for (int i = 0; i < kCombos; ++i)
    if (kComboIds[i] == id) return m_combos[i];
  return m_combos[0];
}

// Runs before the window exists and again for each newly browsed file, so it touches members only
// and leaves the controls to InitControls. The mixes have to be built first, because
// m_sources.Init takes them as input.
int DelayfitDlg::InitFromFile(const CString& path) {
  m_params.input = path;
  AUVXFile file;
  if (!file.Open(path, 0)) return 0;
  AUVXStokes stokes(file);
  toListMixRL_LR(stokes, m_mixes);
  if (!m_sources.Init(file, m_mixes)) return 0;
  // Starting from a fresh object keeps the antennas of an earlier file from surviving when the new
  // one has no "AN" table.
  m_antennas = AUVXAntenns();
  if (std::unique_ptr<AUVXTable> an(file.GetTable("AN")); an) m_antennas.Init(*an);
  AUVXHeader h;
  if (!h.load(file)) return 0;
  m_channels = h.channels;
  m_IFs = h.IFs;
  const CString folder = getfPath(path), name = getfName(path);
  m_params.output = folder + name + "_gft.zid";
  m_params.model = folder + name + "_mdl.zid";
  m_params.gain = folder + name + "_G.gnd";
  // The frequency axis runs over the channels when there is more than one, otherwise over the IFs:
  // 64 channels give 64, while 1 channel with 4 IFs gives 4.
  if (m_channels > 1) m_params.freqSize = m_channels;
  else if (m_IFs > 0) m_params.freqSize = m_IFs;
  else return 0;
  return 1;
}

BOOL DelayfitDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString about;
  if (CMenu* sys = GetSystemMenu(FALSE); sys && plat::LoadResourceString(IDS_ABOUTBOX, about) && !about.IsEmpty()) {
    sys->AppendMenu(MF_SEPARATOR);
    sys->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
  }
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  for (AStatic& s : m_statics) s.SetBkColor(HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 50, 0));
  CComboBox* ts = &Combo(IDC_TIME_SIZE);
  // The list positions carry the values: index k holds 2^(k+1) here and 2^k in the oversampling
  // lists below. ShowSizes and OnSizes convert by that rule, so a changed start value has to be
  // changed there too.
  for (int v = 2; v <= 65536; v *= 2) ts->AddString(number("%4d", v));
  for (int id : {IDC_TIME_OVERSAMPLING, IDC_FREQ_OVERSAMPLING}) {
    CComboBox* c = &Combo(id);
    for (int v = 1; v <= 32; v *= 2) c->AddString(number("%2d", v));
  }
  CComboBox* mc = &Combo(IDC_MAX_CLOSINGS);
  for (int v = 1; v <= 9; ++v) mc->AddString(number("%d", v));
  CComboBox* mt = &Combo(IDC_MODEL_TYPE);
  mt->AddString("Single delta-function");
  mt->AddString("External map");
  // The table needs its sources and callbacks before InitControls creates its window and shows the
  // first source.
  m_table.sources = &m_sources;
  m_table.onCheck = [this] { UpdateTimeSize(); };
  m_table.onRow = [this](int index) { ShowSource(index); };
  return InitControls();
}

void DelayfitDlg::OnSysCommand(UINT id, LPARAM lParam) {
  // Windows uses the low four bits of a system command internally, so they are masked off before
  // comparing. IDM_ABOUTBOX must therefore have those bits clear to match.
  if ((id & 0xFFF0) == IDM_ABOUTBOX) {
    DelayfitAboutDlg about(this);
    about.DoModal();
    return;
  }
  CDialog::OnSysCommand(id, lParam);
}

// Loads the controls from the members, both at start-up and after another input was opened, so
// each step has to work on a dialog that is already filled. Returns 0 when there is no source with
// a model item or when there are too few telescopes.
int DelayfitDlg::InitControls() {
  m_table.SetParameters(m_sources.count(), 6, 1);
  // On a repeated call the table window already exists and only needs repainting with the new row
  // count.
  if (!m_table.m_hWnd) m_table.UpDateControl("", this, IDC_SOURCE_TABLE, WS_CHILD | WS_BORDER | WS_TABSTOP);
  else m_table.Invalidate(FALSE);
  if (m_sources.count() < 1 || m_sources(0).models.count() < 1) {
    AfxMessageBox("Not found stokes L/R", MB_OK);
    // Posted rather than sent, so the dialog closes only after the current handler has returned.
    PostMessage(WM_CLOSE);
    return 0;
  }
  // ShowSource ignores a row that is already current; without this reset, source 0 of a new file
  // would not be displayed.
  m_row = -1;
  ShowSource(0);

  SetDlgItemText(IDC_INPUT, m_params.input);
  SetDlgItemText(IDC_OUTPUT, m_params.output);
  SetDlgItemText(IDC_GAIN, m_params.gain);
  SetDlgItemText(IDC_MODEL_PATH, m_params.model);
  SetDlgItemText(IDC_SAVE_MODEL_PATH, m_params.model);
  CheckDlgButton(IDC_USE_MODEL, m_params.useModel);
  CheckDlgButton(IDC_SAVE_MODEL, m_params.saveModel);
  CheckDlgButton(IDC_WRITE_GAIN, m_params.writeGain);
  UpdateModelControls();
  GetDlgItem(IDC_GAIN)->EnableWindow(m_params.writeGain);
  GetDlgItem(IDC_GAIN_BROWSE)->EnableWindow(m_params.writeGain);

  // With a single frequency point there is nothing to oversample. The factor has to be set before
  // UpdateTimeSize below, which displays the sizes through ShowSizes.
  if (m_channels == 1 && m_IFs < 2) {
    m_params.freqOversampling = 1;
    GetDlgItem(IDC_FREQ_OVERSAMPLING)->EnableWindow(FALSE);
  }
  // The list starts at 1, so the default of 3 closings sits at index 2.
  Combo(IDC_MAX_CLOSINGS).SetCurSel(m_params.maxClosings - 1);
  CheckDlgButton(IDC_APPLY_PHASE, m_params.applyPhase);
  CheckDlgButton(IDC_APPLY_RATE, m_params.applyRate);
  CheckDlgButton(IDC_APPLY_DELAY, m_params.applyDelay);
  CheckDlgButton(IDC_FRINGE_ACC, m_params.fringeAcc);
  CheckDlgButton(IDC_MIXED_DRV, m_params.mixedDrv);
  CheckDlgButton(IDC_DELAY_ACC, m_params.delayAcc);
  // Replaces the names InitFromFile chose with ones that show the apply switches, and rewrites
  // both edit fields.
  UpdateOutputNames();
  CheckDlgButton(IDC_STAGE_SEARCH, 1);
  CheckDlgButton(IDC_STAGE_FITTING, 1);
  CheckDlgButton(IDC_WRITE_OUTPUT, m_params.writeOutput);
  GetDlgItem(IDC_OUTPUT)->EnableWindow(m_params.writeOutput);
  GetDlgItem(IDC_OUTPUT_BROWSE)->EnableWindow(m_params.writeOutput);
  UpdateTimeSize();

  // Telescopes of the "BL" table with a valid baseline.
  int telescopes = 0;
  {
    AUVXFile file;
    if (file.Open(m_params.input, 0))
      if (std::unique_ptr<AUVXTable> bl(file.GetTable("BL")); bl) {
        AUVXBaseLines baselines(*bl);
        AArray<char> ants, flags;
        const int n = baselines.getScopeMap(ants, flags);
        // A flag of 0 marks a telescope that counts. If the file does not open or has no "BL"
        // table, the count stays 0 and the branch for too few telescopes is taken.
        for (int i = 0; i < n && i < flags.count(); ++i) telescopes += flags(i) == 0;
      }
  }
  CComboBox* ref = &Combo(IDC_REFERENCE);
  ref->ResetContent();
  // Global fitting needs at least three telescopes. Returning here leaves the reference list
  // empty, which OnRun turns into reference -1, the same as "auto".
  if (telescopes <= 2) {
    m_params.global = 0;
    CheckDlgButton(IDC_GLOBAL, 0);
    SetGlobalControls(0);
    AfxMessageBox("ERROR> Telescopes must be > 2", MB_OK);
    return 0;
  }
  SetGlobalControls(1);
  m_params.global = 1;
  CheckDlgButton(IDC_GLOBAL, 1);
  ref->AddString("auto");
  for (int i = 0; i < m_antennas.count(); ++i) {
    CString e = m_antennas(i).Name();
    // OnRun reads the antenna number back from the text after the last '#', so this format and
    // that parsing have to change together.
    e.AppendFormat("(#%d)", m_antennas(i).number);
    ref->AddString(e);
  }
  // Index 0 is "auto", so 1 preselects the first antenna; without antennas "auto" remains.
  ref->SetCurSel(m_antennas.count() > 0 ? 1 : 0);
  return 1;
}

// Inverse of OnSizes: turns the sizes into list positions and shows the resulting transform
// lengths. A time size of 128 is index 6, and with oversampling 4 the time transform is 512. The
// frequency length is rounded up to a power of two: 4 times 30 channels is 120, shown as 128.
void DelayfitDlg::ShowSizes() {
  Combo(IDC_TIME_SIZE).SetCurSel(log2i(m_params.timeSize) - 1);
  Combo(IDC_TIME_OVERSAMPLING).SetCurSel(log2i(m_params.timeOversampling));
  Combo(IDC_FREQ_OVERSAMPLING).SetCurSel(log2i(m_params.freqOversampling));
  SetDlgItemText(IDC_TIME_FFT, number("%d", m_params.timeSize * m_params.timeOversampling));
  SetDlgItemText(IDC_FREQ_SIZE, number("%d", m_params.freqSize));
  SetDlgItemText(IDC_FREQ_FFT, number("%d", pow2AtLeast(m_params.freqOversampling * m_params.freqSize)));
}

// Derives the time size from the longest step, counted in units of TDI, among all intervals of the
// checked sources. It replaces whatever size was picked by hand in OnSizes, and it runs whenever a
// check mark, the shown interval or a step changes.
void DelayfitDlg::UpdateTimeSize() {
  double x = 0;
  for (int s = 0; s < m_sources.count(); ++s) {
    if (!m_sources(s).check) continue;
    for (int k = 0; k < m_sources(s).intervals.count(); ++k) {
      const AUVXTIntervalPM& pm = m_sources(s).intervals(k);
      // Intervals without a positive TDI are left out, which also avoids dividing by zero.
      if (pm.TDI > 0) x = std::max(x, std::round(pm.TD / pm.TDI));
    }
  }
  int a = 2;
  if (x >= 1) {
    // Rounding the logarithm may land below x, so the result is doubled once if needed: 300 gives
    // 2^8 = 256 and then 512, while 400 gives 512 at once. The clamp below keeps the value within
    // the 2 to 65536 offered by the list; no checked source gives 2.
    const double l = std::round(std::log2(x));
    a = l > 16 ? 65536 : (int)std::lround(std::pow(2.0, l));
    if (a < x) a *= 2;
  }
  m_params.timeSize = std::min(65536, std::max(2, a));
  // The size is also valid without a window, but the controls can only be updated once one exists.
  if (m_hWnd) ShowSizes();
}

void DelayfitDlg::SetGlobalControls(int on) {
  GetDlgItem(IDC_CLOSINGS_LABEL)->EnableWindow(on);
  GetDlgItem(IDC_MAX_CLOSINGS)->EnableWindow(on);
  if (on) {
    GetDlgItem(IDC_WRITE_GAIN)->EnableWindow(TRUE);
    // Enabling the group does not open the gain path unconditionally: it still follows the gain
    // switch, as in OnWriteGain.
    GetDlgItem(IDC_GAIN)->EnableWindow(m_params.writeGain);
    GetDlgItem(IDC_GAIN_BROWSE)->EnableWindow(m_params.writeGain);
  } else {
    for (int id : {IDC_WRITE_GAIN, IDC_GAIN, IDC_GAIN_BROWSE, IDC_STAGE_FITTING}) GetDlgItem(id)->EnableWindow(FALSE);
  }
  CheckDlgButton(IDC_STAGE_FITTING, 0);
}

// Builds the names from the input name and the apply switches, keeping the folders currently set.
// Phase and rate together give "_ff_pr.zid" and "_g_pr.gnd". File names typed or browsed earlier
// are replaced.
void DelayfitDlg::UpdateOutputNames() {
  CString flags;
  if (m_params.applyPhase) flags += "p";
  if (m_params.applyRate) flags += "r";
  if (m_params.applyDelay) flags += "d";
  // With nothing selected the name still gets a suffix, although OnRun refuses to start in that
  // state.
  if (flags.IsEmpty()) flags = "d";
  const CString name = getfName(m_params.input);
  m_params.output = getfPath(m_params.output) + name + "_ff_" + flags + ".zid";
  m_params.gain = getfPath(m_params.gain) + name + "_g_" + flags + ".gnd";
  if (!m_hWnd) return;
  SetDlgItemText(IDC_OUTPUT, m_params.output);
  SetDlgItemText(IDC_GAIN, m_params.gain);
}

// Using an existing model and saving a new one exclude each other, since both paths are the one
// m_params.model. The state is read from the buttons, so they have to be set before this call.
void DelayfitDlg::UpdateModelControls() {
  const int use = IsDlgButtonChecked(IDC_USE_MODEL), save = IsDlgButtonChecked(IDC_SAVE_MODEL);
  GetDlgItem(IDC_MODEL_PATH)->EnableWindow(use);
  GetDlgItem(IDC_MODEL_BROWSE)->EnableWindow(use);
  GetDlgItem(IDC_SAVE_MODEL)->EnableWindow(!use);
  GetDlgItem(IDC_SAVE_MODEL_PATH)->EnableWindow(!use && save);
  GetDlgItem(IDC_SAVE_MODEL_BROWSE)->EnableWindow(!use && save);
}

// Makes a row current and refills everything that depends on it. Rows out of range are ignored,
// such as the -1 that the table reports for its heading row.
void DelayfitDlg::ShowSource(int row) {
  if (row == m_row || row < 0 || row >= m_sources.count()) return;
  const DelayfitSrcParItem& src = m_sources(row);
  CComboBox* setups = &Combo(IDC_SETUPS);
  setups->ResetContent();
  for (int k = 0; k < src.fq.GetFreqSels(); ++k) setups->AddString(number("Freq. ID %d", src.fq.GetFreqSelID(k)));
  setups->SetCurSel(0);
  setups->EnableWindow(src.fq.GetFreqSels() > 1);
  // These three have to be set before ShowInterval and ShowModelItem, which read them. Setup and
  // model go back to 0 because the old positions may not exist in the new source.
  m_row = row;
  m_setup = 0;
  m_model = 0;
  CComboBox* models = &Combo(IDC_MODEL_ITEMS);
  models->ResetContent();
  for (int k = 0; k < src.models.count(); ++k) {
    const DelayfitMdlItem& m = src.models(k);
    models->AddString(m.mix.asString() + ", " + number("Fq.ID %d", src.fq.GetFreqSelID(m.setup)));
  }
  models->SetCurSel(m_model);
  models->EnableWindow(src.models.count() > 1);
  ShowInterval();
  ShowModelItem();
}

void DelayfitDlg::ShowInterval() {
  if (m_row < 0 || m_setup >= m_sources(m_row).intervals.count()) {
    SetDlgItemText(IDC_INTERVAL, "");
    UpdateTimeSize();
    return;
  }
  const AUVXTIntervalPM& pm = m_sources(m_row).intervals(m_setup);
  // A last, shorter step counts as a whole one: a span of 10 with a step of 3 gives 4. A step of
  // zero or less shows 0 instead of dividing.
  const int n = pm.TD > 0 ? (int)std::ceil((pm.TE - pm.TS) / pm.TD) : 0;
  CString s = dateTimeToStr(pm.TS, 0) + " - " + dateTimeToStr(pm.TE, 0) + ", " + dateTimeToStr(pm.TD, 0);
  s.AppendFormat(" (%d)", n);
  SetDlgItemText(IDC_INTERVAL, s);
  UpdateTimeSize();
}

// Returns the address of the item inside m_sources, so the handlers change the stored settings
// directly. Null means no row is current or the index is out of range, and callers have to test
// for it.
DelayfitMdlItem* DelayfitDlg::CurrentModel() {
  if (m_row < 0 || m_model < 0 || m_model >= m_sources(m_row).models.count()) return nullptr;
  return &m_sources(m_row).models(m_model);
}

void DelayfitDlg::ShowModelItem() {
  DelayfitMdlItem* m = CurrentModel();
  // The type doubles as the list position: 0 is the delta function, 1 the external map. Without a
  // model, -1 clears the selection, and the map controls stay disabled.
  Combo(IDC_MODEL_TYPE).SetCurSel(m ? m->type : -1);
  SetDlgItemText(IDC_MAP_PATH, m ? m->map : CString());
  const bool map = m && m->type > 0;
  GetDlgItem(IDC_MAP_BROWSE)->EnableWindow(map);
  GetDlgItem(IDC_MAP_PATH)->EnableWindow(map);
  GetDlgItem(IDC_VIEW_MAP)->EnableWindow(map && !m->map.IsEmpty() && IsFileExists(m->map));
}

void DelayfitDlg::OnInfo() { Peekfile(m_params.input); }

// Replaces the sources, antennas and names in place and then refills the open dialog. Cancelling
// leaves the current input untouched.
void DelayfitDlg::OnBrowseInput() {
  CString path = getfPath(m_params.input) + ".zid";
  if (!fnFileDialog1(path, kZidFilter, "Open ZID file", true, "zid", 4100)) return;
  m_row = -1;
  m_setup = 0;
  InitFromFile(path);
  InitControls();
}

void DelayfitDlg::OnBrowseOutput() {
  CString path = getfPath(m_params.output) + ".zid";
  if (!fnFileDialog1(path, kZidFilter, "Save file", false, "zid", 4100)) return;
  m_params.output = path;
  SetDlgItemText(IDC_OUTPUT, path);
}

void DelayfitDlg::OnBrowseModel() {
  CString path = m_params.model;
  if (!fnFileDialog1(path, kZidFilter, "Open file", true, "zid", 4100 | 0x1000)) return;
  m_params.model = path;
  SetDlgItemText(IDC_MODEL_PATH, path);
}

void DelayfitDlg::OnBrowseSaveModel() {
  CString path = m_params.model;
  if (!fnFileDialog1(path, kZidFilter, "Save file", false, "zid", 4100)) return;
  m_params.model = path;
  SetDlgItemText(IDC_SAVE_MODEL_PATH, path);
}

void DelayfitDlg::OnBrowseGain() {
  CString path = m_params.gain;
  if (!fnFileDialog1(path, "Qel gain file (*.gnd)|*.gnd|All files (*.*)|*.*||", "Save file", false, "gnd", 4100))
    return;
  m_params.gain = path;
  SetDlgItemText(IDC_GAIN, path);
}

void DelayfitDlg::OnBrowseMap() {
  DelayfitMdlItem* m = CurrentModel();
  if (!m) return;
  CString path = m->map.IsEmpty() ? CString() : getfPath(m->map) + ".";
  if (!fnFileDialog1(path, "Qel map files (*exm, *.amap)|*.exm;*.amap|All files (*.*)|*.*||", "Open file", true, "exm",
                     4100 | 0x1000))
    return;
  m->map = path;
  ShowModelItem();
}

void DelayfitDlg::OnViewMap() {
  DelayfitMdlItem* m = CurrentModel();
  if (!m || m->map.IsEmpty()) return;
  AMapFile f;
  if (!f.Open(m->map, 0)) return;
  // The dialog owns the matrix through this pointer and keeps it until the modal view below has
  // closed.
  std::unique_ptr<AMatrix<float>> map(f.GetMatrix());
  if (!map) return;
  TMinMax range = f.GetMinMax();
  AMapViewDlg dlg(this);
  dlg.title = "External map file: " + m->map;
  dlg.SetParameters(*map, range, "", 0);
  dlg.DoModal();
}

void DelayfitDlg::OnSetTime() {
  if (m_row < 0 || m_setup >= m_sources(m_row).intervals.count()) return;
  DelayfitTimeDlg dlg;
  dlg.SetParameters(m_sources(m_row).intervals(m_setup));
  if (dlg.DoModal() != IDOK) return;
  // The edited interval reaches the source only after OK; any other way out leaves it unchanged.
  m_sources(m_row).intervals(m_setup) = dlg.params;
  ShowInterval();
  UpdateTimeSize();
}

// Copies only the step of the shown interval to every source and setup, checked or not. Start and
// end times stay as they are, and ShowInterval then recomputes the time size.
void DelayfitDlg::OnStepToAll() {
  if (m_row < 0 || m_setup >= m_sources(m_row).intervals.count()) return;
  const double td = m_sources(m_row).intervals(m_setup).TD;
  for (int s = 0; s < m_sources.count(); ++s)
    for (int k = 0; k < m_sources(s).intervals.count(); ++k) m_sources(s).intervals(k).TD = td;
  ShowInterval();
}

void DelayfitDlg::OnSetup() {
  // An empty selection reports -1, which is raised to 0 so that it can serve as an index.
  m_setup = std::max(0, Combo(IDC_SETUPS).GetCurSel());
  ShowInterval();
}

void DelayfitDlg::OnModelItem() {
  m_model = std::max(0, Combo(IDC_MODEL_ITEMS).GetCurSel());
  ShowModelItem();
}

void DelayfitDlg::OnModelType() {
  if (DelayfitMdlItem* m = CurrentModel()) m->type = std::max(0, Combo(IDC_MODEL_TYPE).GetCurSel());
  ShowModelItem();
}

// Reads all four lists whichever one changed. Index 6 of the time sizes gives 1 << 7 = 128, and
// index 2 of an oversampling list gives 4.
void DelayfitDlg::OnSizes() {
  auto sel = [this](int id) { return std::max(0, Combo(id).GetCurSel()); };
  m_params.timeSize = 1 << (sel(IDC_TIME_SIZE) + 1);
  m_params.timeOversampling = 1 << sel(IDC_TIME_OVERSAMPLING);
  m_params.freqOversampling = 1 << sel(IDC_FREQ_OVERSAMPLING);
  m_params.maxClosings = sel(IDC_MAX_CLOSINGS) + 1;
  ShowSizes();
}

void DelayfitDlg::OnGlobal() {
  m_params.global = IsDlgButtonChecked(IDC_GLOBAL) ? 1 : 0;
  SetGlobalControls(m_params.global);
}

void DelayfitDlg::OnApply() {
  m_params.applyPhase = IsDlgButtonChecked(IDC_APPLY_PHASE) ? 1 : 0;
  m_params.applyRate = IsDlgButtonChecked(IDC_APPLY_RATE) ? 1 : 0;
  m_params.applyDelay = IsDlgButtonChecked(IDC_APPLY_DELAY) ? 1 : 0;
  UpdateOutputNames();
}

void DelayfitDlg::OnWriteGain() {
  m_params.writeGain = IsDlgButtonChecked(IDC_WRITE_GAIN) ? 1 : 0;
  GetDlgItem(IDC_GAIN)->EnableWindow(m_params.writeGain);
  GetDlgItem(IDC_GAIN_BROWSE)->EnableWindow(m_params.writeGain);
}

void DelayfitDlg::OnWriteOutput() {
  m_params.writeOutput = IsDlgButtonChecked(IDC_WRITE_OUTPUT) ? 1 : 0;
  GetDlgItem(IDC_OUTPUT)->EnableWindow(m_params.writeOutput);
  GetDlgItem(IDC_OUTPUT_BROWSE)->EnableWindow(m_params.writeOutput);
}

void DelayfitDlg::OnModelChecks() {
  m_params.useModel = IsDlgButtonChecked(IDC_USE_MODEL) ? 1 : 0;
  m_params.saveModel = IsDlgButtonChecked(IDC_SAVE_MODEL) ? 1 : 0;
  UpdateModelControls();
}

void DelayfitDlg::OnEditOutput() { GetDlgItemText(IDC_OUTPUT, m_params.output); }

void DelayfitDlg::OnEditGain() { GetDlgItemText(IDC_GAIN, m_params.gain); }

// Both model fields show the same path, so text typed into the save field is copied to the other
// one.
void DelayfitDlg::OnEditModel() {
  GetDlgItemText(IDC_SAVE_MODEL_PATH, m_params.model);
  SetDlgItemText(IDC_MODEL_PATH, m_params.model);
}

// Refuses to start without a readable input, at least one apply switch and at least one checked
// source. The extra block ends the life of the test file object before the run begins.
void DelayfitDlg::OnRun() {
  {
    AUVXFile f;
    if (!f.Open(m_params.input, 0)) return;
  }
  if (!m_params.applyPhase && !m_params.applyRate && !m_params.applyDelay) {
    AfxMessageBox("Please select one or more <Apply parameters>.", MB_OK);
    return;
  }
  DelayfitRunRequest r;
  for (int s = 0; s < m_sources.count(); ++s)
    if (m_sources(s).check) r.sources.push_back(m_sources(s).sourceId);
  if (r.sources.empty()) {
    AfxMessageBox("Please select one or more source.", MB_OK);
    return;
  }
  // These three boxes have no click handler, so their state enters m_params only here, before the
  // copy into the request.
  m_params.fringeAcc = IsDlgButtonChecked(IDC_FRINGE_ACC) ? 1 : 0;
  m_params.mixedDrv = IsDlgButtonChecked(IDC_MIXED_DRV) ? 1 : 0;
  m_params.delayAcc = IsDlgButtonChecked(IDC_DELAY_ACC) ? 1 : 0;
  m_params.writeOutput = IsDlgButtonChecked(IDC_WRITE_OUTPUT) ? 1 : 0;
  CComboBox* ref = &Combo(IDC_REFERENCE);
  const int sel = ref->GetCurSel();
  CString text;
  if (sel >= 0) ref->GetLBText(sel, text);
  const int hash = text.ReverseFind('#');
  // For "EF(#7)" the text after the last '#' is "7)", and atoi stops at the bracket, giving 7. No
  // selection, "auto" or a text without '#' gives -1.
  r.reference = sel < 0 || text == "auto" || hash < 0 ? -1 : std::atoi(text.Mid(hash + 1).GetString());
  r.input = m_params.input;
  r.output = m_params.output;
  r.params = m_params;
  RunWork(r);
}

int DelayfitDlg::RunWork(const DelayfitRunRequest& request) {
  // The work dialog receives a pointer to m_sources, not a copy, so the array has to stay in place
  // until DoModal returns.
  DelayfitWorkDlg dlg(request.input, request.output, request.params, &m_sources, request.reference, this);
  return (int)dlg.DoModal();
}
