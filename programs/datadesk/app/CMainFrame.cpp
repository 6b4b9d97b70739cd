/*
 * Runs the editor's main window: builds its bars and combo boxes, keeps the chosen file, source
 * and frequency setup in step, and hands them to the tools. The choices depend on each other in
 * one direction: OpenEditedFile sets the file, SelectSource reloads the sources,
 * FillFrequencySetups lists the setups of the source, and UpdateCommandStates then greys what
 * cannot run. They open the file afresh for a short read instead of sharing a handle. The
 * remembered state is read in the constructor, shown by FillFromState once the combos exist, and
 * written back at close and exit.
 */
#include "CMainFrame.h"

#include <cstring>
#include <memory>

#include <platcore/CWinApp.h>
#include <platcore/dragdrop.h>
#include <platcore/uihooks.h>
#include <platgui/CMenu.h>
#include <platgui/winapi.h>

#include "AOpenDlg.h"
#include "colour/APalette.h"
#include "export/ExportEntries.h"
#include "foundation/FileDialog.h"
#include "foundation/FilePath.h"
#include "import/ToolEntries.h"
#include "res/resource.h"
#include "time/AETimeSelection.h"
#include "viewer/ViewerEntries.h"
#include "windows/AProgressCtrl.h"
#include "windows/SuiteDocs.h"
#include "zid/AUVXFile.h"
#include "zid/AUVXPosition.h"
#include "zid/AUVXSources.h"
#include "zid/AUVXTable.h"

namespace {

constexpr UINT kFileBarId = AFX_IDW_TOOLBAR + 1;
constexpr int kViewHeight = 4;
constexpr const char* kTitleTail = " - Zararazav";

// The order fixes the pane numbers used elsewhere: 0 takes the message text, 3 is the pane that
// CreateStatusProgress covers.
const UINT kIndicators[] = {ID_SEPARATOR, 59137, 59138, 59139};

}  // namespace

CString ResString(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_TIMER()
ON_WM_SIZE()
ON_WM_SIZING()
ON_WM_EXITSIZEMOVE()
ON_WM_INITMENUPOPUP()
ON_WM_DROPFILES()
ON_WM_CLOSE()
ON_MESSAGE(WM_FITS_CONVERTED, OnFitsConverted)
ON_CBN_SELCHANGE(IDC_FILE_COMBO, OnFileSelChange)
ON_CBN_SELCHANGE(IDC_SOURCE_COMBO, OnSourceSelChange)
ON_CBN_SELCHANGE(ID_SETUP_COMBO, OnSetupSelChange)
ON_COMMAND(ID_FILE_OPEN_ZID, OnOpen)
ON_COMMAND(ID_FILE_SAVE_SQ, OnSaveSq)
ON_COMMAND(ID_FILE_SAVE_SQ_MOD, OnSaveSqMod)
ON_COMMAND(ID_FREQ_AVERAGE, OnFreqAverage)
ON_COMMAND(ID_TIME_AVERAGE, OnTimeAverage)
ON_COMMAND(ID_MERGE_FILES, OnMerge)
ON_COMMAND(ID_CONVERT_IDI, OnConvertIdi)
ON_COMMAND(ID_FITS_IMPORT, OnFitsImport)
ON_COMMAND(ID_FITS_EXPORT, OnFitsExport)
ON_COMMAND(ID_APP_EXIT, OnExit)
ON_COMMAND(ID_TIME_DELETE, OnTimeDelete)
ON_COMMAND(ID_WEIGHT_FLAG, OnWeightFlag)
ON_COMMAND(ID_TIME_GRAPH, OnTimeGraph)
ON_COMMAND(ID_TIME_TABLE, OnTimeTable)
ON_COMMAND(ID_TLSC_BASELINES, OnBaselines)
ON_COMMAND(ID_TLSC_TELESCOPES, OnTelescopes)
ON_COMMAND(ID_FREQ_DIFFPHASE, OnDiffPhase)
ON_COMMAND(ID_EDIT_SOURCES, OnEditSources)
ON_COMMAND(ID_FREQ_CHANNELS, OnFreqChannels)
ON_COMMAND(ID_FILE_INFO, OnFileInfo)
ON_COMMAND(ID_HELP_HELP, OnHelp)
ON_COMMAND(ID_HELP_WEB, OnWeb)
ON_COMMAND(ID_SPATIAL_UVPLANE, OnSpatialUVPlane)
ON_COMMAND(ID_SPATIAL_RADIUS, OnSpatialRadius)
ON_COMMAND(ID_SPATIAL_UVW, OnSpatialUVW)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() {
  // No window exists yet, so this only fills the inherited state; OnCreate shows it later through
  // FillFromState.
  ReadEditorState(StateFilePath(), *this);
}

CMainFrame::~CMainFrame() {
  delete sourceTable;
  delete frequencySetups;
}

bool CMainFrame::IsCommandBuilt(int id) {
  switch (id) {
    default: return true;
  }
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  // The whole screen's width; the height is fitted to the bars.
  cs.x = 0;
  cs.y = 0;
  cs.cx = GetSystemMetrics(SM_CXSCREEN);
  cs.cy = GetSystemMetrics(SM_CYSCREEN);
  cs.style &= ~WS_MAXIMIZEBOX;
  return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CFrameWnd::OnCreate(cs) == -1) return -1;
  suitedocs::FitHelpItem(::GetMenu(m_hWnd), ID_HELP_WEB);
  const DWORD barStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY;
  if (!toolsBar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_CUSTOMERASE, barStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
      !toolsBar.LoadToolBar(IDR_MAINFRAME))
    return -1;
  if (!fileBar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_CUSTOMERASE, barStyle, CRect(0, 0, 0, 0), kFileBarId) ||
      !fileBar.LoadToolBar(IDR_FILEBAR))
    return -1;
  if (!statusBar.Create(this) || !statusBar.SetIndicators(kIndicators, 4)) return -1;
  statusBar.GetStatusBarCtrl().SetMinHeight(32);
  statusBar.m_crBkColor = RGB(0xD6, 0xD6, 0xD6);
  statusBar.SetPaneInfo(3, 59139, SBPS_NOBORDERS, 160);
  // The current id and width are read first because SetPaneInfo sets all three values, and only
  // the border style is to change.
  for (int k : {2, 1}) {
    UINT id, style;
    int width;
    statusBar.GetPaneInfo(k, id, style, width);
    statusBar.SetPaneInfo(k, id, SBPS_NOBORDERS, width);
  }
  for (AToolBar* bar : {&toolsBar, &fileBar}) {
    bar->m_bBkBitmap = 1;
    bar->SetSizes(CSize(34, 32), CSize(19, 18));
    bar->SetBorders(2, 2, 0, 3);
  }
  // The combos are placed by the item rectangles of the file bar, so its buttons must be loaded
  // and its sizes set before this. FillFromState in turn needs the combos, and UpdateCommandStates
  // needs the setup list that FillFromState reads.
  if (!CreateCombos()) return -1;
  FillFromState();
  // Fires once: OnTimer kills it and sets the window title. The framework writes a title of its
  // own while the frame is being started, after OnCreate has returned.
  SetTimer(1, 500, nullptr);
  if (HICON icon = AfxGetApp()->LoadIcon(IDR_MAINFRAME)) {
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);
  }
  UpdateCommandStates();
  RecalcLayout();
  return 0;
}

int CMainFrame::CreateCombos() {
  // For a separator the last argument is its width in pixels, so items 0, 6 and 8 become gaps that
  // the combo boxes are laid over, and item 7 is plain space between two of them.
  fileBar.SetButtonInfo(0, IDC_FILE_COMBO, TBBS_SEPARATOR, 300);
  fileBar.SetButtonInfo(6, IDC_SOURCE_COMBO, TBBS_SEPARATOR, 105);
  fileBar.SetButtonInfo(7, ID_SEPARATOR, TBBS_SEPARATOR, 12);
  fileBar.SetButtonInfo(8, ID_SETUP_COMBO, TBBS_SEPARATOR, 95);
  struct Place {
    CComboBox* box;
    int item;
    UINT id;
  } places[] = {{&fileCombo, 0, IDC_FILE_COMBO}, {&sourceCombo, 6, IDC_SOURCE_COMBO}, {&setupCombo, 8, ID_SETUP_COMBO}};
  HFONT font = (HFONT)fileBar.SendMessage(WM_GETFONT);
  for (const Place& p : places) {
    CRect item;
    fileBar.GetItemRect(p.item, &item);
    // The height of a drop-down combo includes its list, so this rectangle is only provisional;
    // the box is moved to its real place once its closed height is known.
    CRect r(item.left, -32, item.right, 168);
    BOOL made = p.box == &fileCombo
                    ? fileCombo.Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, r, &fileBar, p.id)
                    : p.box->Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, r, &fileBar, p.id);
    if (!made) return 0;
    // The font comes before the measuring, since the closed height follows from it.
    if (font) p.box->SendMessage(WM_SETFONT, (WPARAM)font, TRUE);
    CRect closed;
    p.box->GetWindowRect(&closed);
    // A measured height outside 1 to 59 is not believed and 22 is used. With an item 32 high and h
    // = 22 the box starts (32 - 22) / 2 = 5 pixels below the item's top, and the 200 added below
    // are room for the list.
    int h = closed.Height() > 0 && closed.Height() < 60 ? closed.Height() : 22;
    p.box->MoveWindow(item.left + 2, item.top + (item.Height() - h) / 2, item.Width() - 4, h + 200);
  }
  return 1;
}

void CMainFrame::FillFromState() {
  fileCombo.ResetContent();
  if (currentFile.IsEmpty() || editedFiles->count() == 0) return;
  for (int k = editedFiles->count() - 1; k >= 0; --k) fileCombo.AddString((*editedFiles)(k));
  int at = 0;
  fileCombo.SetCurSel(FindEdited(currentFile, at) ? editedFiles->count() - 1 - at : 0);
  AUVXFile f;
  if (!f.Open(currentFile, 0)) return;
  delete sourceTable;
  std::unique_ptr<AUVXTable> su(f.GetTable("SU"));
  sourceTable = su ? new AUVXSources(*su) : new AUVXSources;
  sourceCombo.ResetContent();
  for (int k = 0; k < sourceTable->count(); ++k) sourceCombo.AddString((*sourceTable)(k).Name());
  // The remembered index may come from a file whose sources have changed since, so one out of
  // range falls back to the first source.
  if (sourceIndex < 0 || sourceIndex >= sourceTable->count()) sourceIndex = 0;
  sourceCombo.SetCurSel(sourceIndex);
  f.Close();
  // FillFrequencySetups sets setupIndex back to 0 when keep is 0, so the remembered value is put
  // aside and then limited to the new list. With three setups a stored 5 becomes 2 and -1 becomes
  // 0; with none the result is 0.
  int stored = setupIndex;
  FillFrequencySetups(CurrentSourceNumber(), 0);
  int n = frequencySetups ? frequencySetups->count() : 0;
  setupIndex = stored < 0 ? 0 : (stored > n - 1 ? std::max(n - 1, 0) : stored);
  setupCombo.SetCurSel(setupIndex);
}

int CMainFrame::CurrentSourceNumber() const {
  if (!sourceTable || sourceIndex < 0 || sourceIndex >= sourceTable->count()) return 0;
  return (*sourceTable)(sourceIndex).ID;
}

int CMainFrame::CurrentSetupId() const {
  if (!frequencySetups || setupIndex < 0 || setupIndex >= frequencySetups->count()) return 0;
  return (*frequencySetups)(setupIndex);
}

int CMainFrame::OpenEditedFile(const CString& path) {
  {
    // Only a test, made before any state changes; the inner block ends the file object before the
    // later steps open the path again.
    AUVXFile f;
    if (!f.Open(path, 0)) {
      AfxMessageBox("Can`t open file: " + path, MB_OK);
      return 0;
    }
  }
  int at = 0;
  if (FindEdited(path, at)) {
    fileCombo.SetCurSel(editedFiles->count() - 1 - at);
  } else {
    editedFiles->Add(path);
    fileCombo.InsertString(0, path);
    fileCombo.SetCurSel(0);
  }
  // Must be set before SelectSource and UpdateCommandStates, which both read currentFile. A call
  // with the path that is already current is useful too: it rereads the lists after the file was
  // rewritten.
  currentFile = path;
  DeleteTimeRecords();
  SetWindowText(path + kTitleTail);
  SelectSource(-1);
  UpdateCommandStates();
  return 1;
}

int CMainFrame::SelectSource(int index) {
  // A choice from the combo needs no new source table; only the setups depend on the source, and
  // the current setup is kept if the new source has it as well.
  if (index >= 0) {
    sourceIndex = index;
    FillFrequencySetups(CurrentSourceNumber(), 1);
    return 1;
  }
  sourceCombo.ResetContent();
  AUVXFile f;
  delete sourceTable;
  // The table is created before the file is tried, so sourceTable is an empty list, not null, when
  // the file or its "SU" table cannot be read.
  sourceTable = new AUVXSources;
  if (f.Open(currentFile, 0)) {
    if (std::unique_ptr<AUVXTable> su(f.GetTable("SU")); su) sourceTable->Init(*su);
    f.Close();
  }
  for (int k = 0; k < sourceTable->count(); ++k) sourceCombo.AddString((*sourceTable)(k).Name());
  sourceCombo.SetCurSel(0);
  sourceIndex = 0;
  FillFrequencySetups(CurrentSourceNumber(), 0);
  return 1;
}

int CMainFrame::FillFrequencySetups(int number, int keep) {
  AUVXFile f;
  if (!f.Open(currentFile, 0)) return 0;
  // Read before the list is deleted, because CurrentSetupId looks the id up in it. With keep,
  // going from setup 3 to a source that lists 1 and 3 selects index 1; where 3 is not listed,
  // index 0 stays. A file that does not open leaves the old list and combo alone.
  int wanted = keep && frequencySetups ? CurrentSetupId() : -1;
  delete frequencySetups;
  frequencySetups = new AArray<int>;
  if (std::unique_ptr<AUVXTable> nx(f.GetTable("NX")); nx) AUVXPosition(*nx).GetFreqSels(number, *frequencySetups);
  setupCombo.ResetContent();
  setupIndex = 0;
  for (int k = 0; k < frequencySetups->count(); ++k) {
    CString s;
    s.Format("Fq. Sel. %d", (*frequencySetups)(k));
    setupCombo.AddString(s);
    if ((*frequencySetups)(k) == wanted) setupIndex = k;
  }
  setupCombo.SetCurSel(setupIndex);
  return 1;
}

void CMainFrame::UpdateCommandStates() {
  int ok = 0, channels = 0;
  {
    AUVXFile f;
    if (!currentFile.IsEmpty() && f.Open(currentFile, 0)) {
      ok = 1;
      channels = f.channels();
    }
  }
  // The 12 is repeated in the loop below and in the size of availability in the header; a command
  // added here needs all three changed.
  static const int kTable[12] = {ID_TLSC_BASELINES, ID_TLSC_TELESCOPES, ID_TIME_TABLE,    ID_TIME_GRAPH,
                                 ID_SPATIAL_UVW,    ID_SPATIAL_RADIUS,  ID_SPATIAL_UVPLANE, ID_FREQ_CHANNELS,
                                 ID_FREQ_DIFFPHASE, ID_FILE_SAVE_SQ,    ID_FILE_INFO,     ID_FITS_EXPORT};
  for (int k = 0; k < 12; ++k) {
    int id = kTable[k];
    int on = ok && IsCommandBuilt(id);
    // This command also asks for at least two channels: a file with one leaves it grey although
    // the file opens.
    if (id == ID_FREQ_DIFFPHASE) on = on && channels >= 2;
    availability[k] = {on, id};
  }
  for (int id : {ID_TLSC_BASELINES, ID_TLSC_TELESCOPES, ID_TIME_TABLE, ID_TIME_GRAPH, ID_SPATIAL_UVW,
                 ID_SPATIAL_RADIUS, ID_SPATIAL_UVPLANE, ID_FREQ_CHANNELS, ID_FREQ_DIFFPHASE, ID_EDIT_SOURCES})
    toolsBar.GetToolBarCtrl().EnableButton(id, CommandState(id) == 1);
  for (int id : {ID_FILE_SAVE_SQ, ID_FILE_INFO}) fileBar.GetToolBarCtrl().EnableButton(id, CommandState(id) == 1);
  // With fewer than two setups there is nothing to choose.
  setupCombo.EnableWindow(ok && frequencySetups && frequencySetups->count() >= 2);
}

int CMainFrame::CommandState(int id) const {
  for (const ACommandState& s : availability)
    if (s.id == id) return s.enabled ? 1 : 0;
  return IsCommandBuilt(id) ? -1 : 0;
}

void CMainFrame::OnTimer(UINT_PTR id) {
  if (id == 1) {
    KillTimer(1);
    SetWindowText(currentFile + kTitleTail);
  }
  CFrameWnd::OnTimer(id);
}

// ---- height fitting: the bars plus a view of 4 pixels
void CMainFrame::FitHeight() {
  CWnd* view = GetActiveView();
  CRect frame, v;
  GetWindowRect(&frame);
  int viewHeight = 0;
  if (view) {
    view->GetWindowRect(&v);
    viewHeight = v.Height();
  }
  // Takes away the view's present height and puts kViewHeight in its place, leaving the bars as
  // they are: a bottom at 900 with a view 760 high gives 900 - 760 + 4 = 144.
  int bottom = frame.bottom - viewHeight + kViewHeight;
  if (bottom != frame.bottom) MoveWindow(frame.left, frame.top, frame.Width(), bottom - frame.top);
}

void CMainFrame::OnSize(UINT type, int cx, int cy) {
  CFrameWnd::OnSize(type, cx, cy);
  // The flag is set before FitHeight because MoveWindow there comes back into OnSize, which must
  // not fit a second time. The base has already laid out the view, whose height FitHeight
  // measures; a minimized frame has no useful height and waits for the next size.
  if (!fitted && type != SIZE_MINIMIZED) {
    fitted = true;
    FitHeight();
  }
}

void CMainFrame::OnSizing(UINT side, LPRECT rect) {
  CFrameWnd::OnSizing(side, rect);
  // Lets the next OnSize fit again, so the height springs back during a drag while the width
  // follows the mouse.
  fitted = false;
}

void CMainFrame::OnExitSizeMove() {
  fitted = true;
  FitHeight();
}

void CMainFrame::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
  CFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
  if (sysMenu || !popup) return;
  // Comes after the base call, which enables items that have a handler and would otherwise undo
  // the greying. Entries with id 0 have not been filled yet.
  for (const ACommandState& s : availability)
    if (!s.enabled && s.id) popup->EnableMenuItem(s.id, MF_BYCOMMAND | MF_GRAYED);
}

// ---- files arriving
int CMainFrame::RunOpenDialog(const CString& source) {
  AOpenDlg dlg(this);
  dlg.sourcePath = source;
  if (dlg.DoModal() != IDOK) return 0;
  // The output becomes the file being edited, not the source picked in the dialog.
  return OpenEditedFile(dlg.outputPath);
}

void CMainFrame::OnDropFiles(HDROP drop) {
  // Only the first of several dropped files is taken, and its name is fetched before DragFinish
  // releases the handle.
  CString path = plat::DroppedFile(drop, 0);
  DragFinish(drop);
  int zid;
  {
    AUVXFile f;
    zid = !path.IsEmpty() && f.Open(path, 0);
  }
  if (!zid) {
    AfxMessageBox("File " + path + " is not ZID file", MB_OK);
    return;
  }
  SetForegroundWindow();
  RunOpenDialog(path);
}

LRESULT CMainFrame::OnFitsConverted(WPARAM, LPARAM lParam) {
  // Only the import of this process sends it; the text lives during the call and is copied at once.
  if (!lParam) return 0;
  const char* text = reinterpret_cast<const char*>(lParam);
  // The length is bounded by kConvertPathRoom, so a text without a terminator is cut there instead
  // of being read on.
  CString path(text, (int)strnlen(text, kConvertPathRoom));
  {
    AUVXFile f;
    if (!f.Open(path, 0)) return 0;
  }
  RunOpenDialog(path);
  return 0;
}

// ---- the combos
void CMainFrame::OnFileSelChange() {
  int k = fileCombo.GetCurSel();
  if (k < 0) return;
  CString path;
  fileCombo.GetLBText(k, path);
  if (path != currentFile) OpenEditedFile(path);
}

void CMainFrame::OnSourceSelChange() {
  int k = sourceCombo.GetCurSel();
  // Choosing the same source again changes nothing. The command states are refreshed because the
  // number of setups, which decides whether the setup combo is enabled, depends on the source.
  if (k >= 0 && k != sourceIndex) SelectSource(k);
  UpdateCommandStates();
}

void CMainFrame::OnSetupSelChange() {
  setupIndex = setupCombo.GetCurSel();
  // Both time-editing records drop the range chosen under the former setup. Either may be null
  // when it has not been made.
  for (AETimeSelection* r : {graphRecord, tableRecord})
    if (r) {
      r->start = -1.0;
      r->stop = 1e38;
      r->interval = 0;
    }
}

// ---- ending
int CMainFrame::SaveState() { return WriteEditorState(StateFilePath(), *this); }

void CMainFrame::OnClose() {
  // Saved while the frame still exists, since the base's OnClose goes on to destroy it.
  SaveState();
  DeleteGlobalPalette();
  CFrameWnd::OnClose();
}

void CMainFrame::OnExit() {
  // DestroyWindow sends no WM_CLOSE, so OnClose does not run on this way out and the state has to
  // be saved here.
  SaveState();
  DestroyWindow();
}

// ---- commands
void CMainFrame::OnOpen() { RunOpenDialog(currentFile); }

void CMainFrame::OnFreqAverage() {
  // The path goes in as a folder with a pattern and comes back as the chosen file, which is then
  // averaged.
  CString path = getfPath(currentFile) + "*.zid";
  if (fnFileDialog1(path, "Qel files (*.ZID)|*.zid", "Input ZID file", true, "zid",
                    OFN_FILEMUSTEXIST | OFN_HIDEREADONLY))
    fnChannelsAverage(path);
}

void CMainFrame::StartBesideProgram(const char* name) {
  // The program is looked for in this program's own folder, and the message shows the full path
  // that was tried.
  CString path = getExePath() + name;
  if (!plat::StartProgram(path, {})) AfxMessageBox("Can`t start program: " + path, MB_OK);
}

void CMainFrame::OnTimeAverage() { StartBesideProgram("rebinner"); }
void CMainFrame::OnMerge() { StartBesideProgram("joiner"); }
void CMainFrame::OnConvertIdi() { StartBesideProgram("mapconv"); }

void CMainFrame::OnFitsImport() {
  CString path = lastFolder + ".fts";
  if (!fnFileDialog1(path, "FITS files (*.FTS,*.FITS,*.UVF,*.UVFITS)|*.fts;*.fits;*.uvf;*.uvfits",
                     "Input FITS file", true, "fts", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY))
    return;
  // The folder is remembered only after a conversion that reports more than 0, so a failed one
  // leaves the next dialog where it was.
  if (Convert_FITS_ZID(path, nullptr, this) > 0) lastFolder = getfPath(path);
}

void CMainFrame::OnFitsExport() {
  if (!currentFile.IsEmpty()) Convert_ZID_FITS(currentFile);
}

void CMainFrame::OnFileInfo() {
  if (!currentFile.IsEmpty()) Peekfile(currentFile);
}

void CMainFrame::OnHelp() {}

void CMainFrame::OnWeb() {
  suitedocs::OpenReadme();
}

AProgressCtrl* CMainFrame::CreateStatusProgress(int inset, bool xpStyle) {
  CRect r;
  statusBar.GetItemRect(3, &r);
  // The inset comes off every side: 2 makes a pane of 160 by 28 a bar of 156 by 24. The place is
  // computed once, so the bar does not follow a later change of the pane.
  r.DeflateRect(inset, inset);
  auto* bar = new AProgressCtrl;
  if (xpStyle) bar->Set_XP_StyleBar();
  // A bar that cannot be created gives null, and callers go on without progress display, so each
  // use of the result needs a check.
  if (!bar->Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, r, &statusBar, 1)) {
    delete bar;
    return nullptr;
  }
  bar->SetRange(0, 100);
  bar->SetPos(0);
  return bar;
}
