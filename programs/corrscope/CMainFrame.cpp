/*
 * Builds the main window of the viewer and turns its commands into changes of work_, which holds
 * the current file, source, tables and visibility kind. Control goes one way: a command changes
 * work_, then FillFileCombo and FillTables redraw the combos and tables from it. OnCreate makes
 * the bars and workspace pane before it restores their saved state, and OnClose saves that state
 * under the same section prefix. Commands on result windows work on m_ChildList, and their buttons
 * follow whether it has entries.
 */
#include "CMainFrame.h"

#include <algorithm>
#include <cstdlib>

#include <foundation/FilePath.h>
#include <frames/Framekit_Intersect.h>
#include <platcore/CWinApp.h>
#include <platgui/CDialog.h>
#include <platgui/CFileDialog.h>
#include <platgui/CMenu.h>
#include <platgui/gdi.h>
#include <platgui/winapi.h>
#include <print/AMDIPrintOut.h>
#include <print/APrinter.h>
#include <viewer/ViewerEntries.h>
#include <zid/AUVXAntenns.h>

#include "res/resource.h"

IMPLEMENT_DYNCREATE(CMainFrame, AMDIFrameWnd)
IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

// ---------------------------------------------------------------- the plain child
BOOL CChildView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.dwExStyle |= WS_EX_CLIENTEDGE;
  return CWnd::PreCreateWindow(cs);
}

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
  ON_WM_CREATE()
  ON_COMMAND(57602, OnFileClose)
END_MESSAGE_MAP()

int CChildFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CMDIChildWnd::OnCreate(cs) == -1) return -1;
  CRect r;
  GetClientRect(&r);
  // The id AFX_IDW_PANE_FIRST marks the view as the frame's main pane, so the frame's layout keeps
  // it fitted to the client area. Returning -1 makes the creation of the frame fail.
  if (!view.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, r, this, AFX_IDW_PANE_FIRST)) return -1;
  return 0;
}

// Goes through WM_CLOSE, so the menu command and the close box take the same path.
void CChildFrame::OnFileClose() { SendMessage(WM_CLOSE); }

// ---------------------------------------------------------------- the main frame
BEGIN_MESSAGE_MAP(CMainFrame, AMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_ACTIVATEAPP()
  ON_COMMAND(57601, OnFileOpen)
  ON_COMMAND(ID_REREAD, OnReread)
  ON_COMMAND(57600, OnNewChild)
  ON_COMMAND(57664, OnAppAbout)
  ON_COMMAND(ID_PRINT_WINDOWS, OnPrintWindows)
  ON_COMMAND(ID_INTERSECT, OnIntersect)
  ON_COMMAND(ID_RESULTS_DROP, OnResultsDrop)
  ON_CBN_SELCHANGE(IDC_FILE_COMBO, OnSelChangeFile)
  ON_CBN_SELCHANGE(IDC_SOURCE_COMBO, OnSelChangeSource)
  // the analysis commands of the menus and the work tool bar
  ON_COMMAND(ID_ZID_INFO, OnZidInfo)
  ON_COMMAND(ID_CROSS_SPECTRUM, OnCrossSpectrum)
  ON_COMMAND(ID_CORRELATION, OnCorrelation)
  ON_COMMAND(ID_DELAY_RATE, OnDelayRate)
  ON_COMMAND(ID_SHOW_BAND, OnShowBand)
  ON_COMMAND(ID_RRLL, OnRRLL)
  ON_COMMAND(ID_DROP_WEAK, OnDropWeak)
  ON_COMMAND_EX_RANGE(ID_RESULT_FIRST, ID_RESULT_LAST, OnResultCommand)
  ON_UPDATE_COMMAND_UI(ID_DELAY_RATE, OnUpdateLaterCommand)
  ON_COMMAND(ID_VIEW_WORKSPACE, OnViewWorkspace)
  ON_UPDATE_COMMAND_UI(ID_VIEW_WORKSPACE, OnUpdateViewWorkspace)
  ON_UPDATE_COMMAND_UI(ID_PRINT_WINDOWS, OnUpdateWindowsCommand)
  ON_UPDATE_COMMAND_UI(ID_INTERSECT, OnUpdateWindowsCommand)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

// The program's own profile path when the application has set one, otherwise a file beside the
// program. Loading and saving both ask here, so they use the same file.
CString CMainFrame::ProfilePath() {
  CWinApp* app = AfxGetApp();
  return app && app->m_pszProfileName ? CString(app->m_pszProfileName) : getExePath() + "Corrscope.ini";
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) { return AMDIFrameWnd::PreCreateWindow(cs); }

// Puts a combo box into a tool bar: the button at index becomes a separator of the given width,
// and the combo is created over the gap. The index must therefore be a place the bar's resource
// keeps free for it. Returns 0 when the combo cannot be created.
int CMainFrame::CreateBarCombo(AToolBar& bar, AComboBox& combo, int index, UINT id, int width) {
  bar.SetButtonInfo(index, id, TBBS_SEPARATOR, width);
  CRect r;
  bar.GetItemRect(index, &r);
  // For a drop-down combo the height given at creation includes the opened list, so 200 makes room
  // for the list and not for a taller box.
  r.bottom = r.top + 200;
  // The style has no sorting, so entries stay in the order they are added and a list index equals
  // the index in work_.
  if (!combo.Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_VISIBLE | WS_TABSTOP, r, &bar, id)) return 0;
  combo.SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
  CRect c, inside;
  combo.GetWindowRect(&c);
  // GetWindowRect gives screen coordinates, while a child window is moved in those of its parent.
  bar.ScreenToClient(&c);
  bar.GetClientRect(&inside);
  // Centres the combo in the bar, taking the bar as at least 26 high and never going above its top
  // edge. With a bar of 20 and a combo of 22 this gives (26 - 22) / 2 = 2.
  const int top = std::max(0, (std::max(26, (int)inside.Height()) - c.Height()) / 2);
  combo.SetWindowPos(nullptr, c.left, top, c.Width(), c.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  return 1;
}

// Makes the status bar, both tool bars and their combos, then the selection bar. Returns 0 at the
// first failure, on which OnCreate gives up the window.
int CMainFrame::CreateBars() {
  static const UINT indicators[] = {ID_SEPARATOR, ID_SEPARATOR, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
  if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4)) return 0;
  m_wndStatusBar.GetStatusBarCtrl().SetMinHeight(26);
  m_wndStatusBar.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH, 0);
  m_wndStatusBar.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 200);
  m_wndStatusBar.SetPaneInfo(2, ID_INDICATOR_NUM, SBPS_NORMAL, 160);
  m_wndStatusBar.SetPaneInfo(3, ID_INDICATOR_SCRL, SBPS_NORMAL, 50);

  LOGFONT lf{};
  ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  // Button size follows the height of the GUI font, in integer steps: a height of -12 gives 120 /
  // 8 = 15, doubled to 30, so buttons are 32 by 30. The sign is dropped because a font height
  // given as character height is negative.
  const int a = std::abs((int)lf.lfHeight) * 10 / 8 * 2;
  const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
  for (auto [bar, res] : {std::pair{&m_wndMainBar, (UINT)IDR_MAIN_BAR}, std::pair{&m_wndWorkBar, (UINT)IDR_WORK_BAR}}) {
    if (!bar->CreateEx(this, TBSTYLE_FLAT, style, CRect(2, 1, 4, 2), res) || !bar->LoadToolBar(res)) return 0;
    bar->SetSizes(CSize(a + 2, a), CSize(19, 18));
  }
  // The positions 0 and 5 here and 2 below refer to the button order in the tool bar resources;
  // moving a button there means changing them too.
  if (!CreateBarCombo(m_wndMainBar, m_cbFile, 0, IDC_FILE_COMBO, 300)) return 0;
  if (!CreateBarCombo(m_wndMainBar, m_cbSource, 5, IDC_SOURCE_COMBO, 130)) return 0;
  if (!CreateBarCombo(m_wndWorkBar, m_cbVisKind, 2, IDC_VISKIND_COMBO, 90)) return 0;
  // The order defines the meaning of work_.visKind, 0 to 3, which is saved in the profile.
  // Reordering the entries would change what old profiles select.
  for (const char* s : {"Re. part", "Im. part", "Amplitude", "Phase"}) m_cbVisKind.AddString(s);
  // Amplitude is the default; LoadWorkspace replaces it when the profile holds a valid kind.
  m_cbVisKind.SetCurSel(2);
  CToolBarCtrl& ctrl = m_wndWorkBar.GetToolBarCtrl();
  // Both settings are needed: this one lets the tool bar draw separate arrows, and the drop-down
  // style below gives the arrow to the results button.
  ctrl.SetExtendedStyle(ctrl.GetExtendedStyle() | TBSTYLE_EX_DRAWDDARROWS);
  const int drop = m_wndWorkBar.CommandToIndex(ID_RESULTS_DROP);
  m_wndWorkBar.SetButtonStyle(drop, m_wndWorkBar.GetButtonStyle(drop) | TBSTYLE_DROPDOWN);
  return CreateSelRectBar();
}

// The order matters: bars are created, then docked, then the workspace pane is built, and only
// then is saved state loaded, since loading acts on bars and tables that must already exist. Any
// failure returns -1 and the frame is not created.
int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
  if (AMDIFrameWnd::OnCreate(cs) == -1) return -1;
  HICON icon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
  SetIcon(icon, TRUE);
  SetIcon(icon, FALSE);
  if (!CreateBars()) return -1;
  m_wndMainBar.EnableDocking(CBRS_ALIGN_ANY);
  m_wndWorkBar.EnableDocking(CBRS_ALIGN_ANY);
  m_wndSelRectBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndMainBar);
  DockControlBar(&m_wndWorkBar);
  DockControlBar(&m_wndSelRectBar);
  ShowControlBar(&m_wndSelRectBar, FALSE, FALSE);
  {
    CRect frame, bar;
    GetWindowRect(&frame);
    m_wndSelRectBar.GetWindowRect(&bar);
    // Floats the selection bar with its right edge on the frame's right edge, 80 below the top.
    // For a frame ending at x = 1200 and a bar 300 wide, it starts at x = 900.
    FloatControlBar(&m_wndSelRectBar, CPoint(frame.right - bar.Width(), frame.top + 80));
    // Hidden once more, because floating a bar can bring it back into view.
    ShowControlBar(&m_wndSelRectBar, FALSE, FALSE);
  }
  EnableDockingSizeBar(CBRS_ALIGN_ANY);
  if (!m_wndWorkspace.Create(this, ID_VIEW_WORKSPACE, "Workspace", CSize(300, 500), CSize(200, 450), CBRS_LEFT))
    return -1;
  BaselineTable().SetParameters(nullptr, 0, 1);
  // The workspace pane is the parent, so it has to exist before this frame is made.
  if (!m_wndWorkFrame.Create(nullptr, "-", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 500), &m_wndWorkspace)) return -1;
  IFTable().SetFqTable(nullptr);
  // The tables are given the addresses of objects inside work_, not data of their own, so
  // FillTables has to refresh them whenever work_ changes.
  BaselineTable().SetAntennas(&work_.Antennas());
  BaselineTable().SetParameters(const_cast<ABaseLine*>(&work_.Baselines()), 0, 1);
  m_wndWorkspace.SetChild(&m_wndWorkFrame);
  m_wndWorkspace.EnableDockingOnSizeBar(CBRS_ALIGN_ANY);
  DockSizeBar(&m_wndWorkspace);

  const CString p = corrscope::CorrscopeWorkspace::SectionPrefix();
  LoadSizeBarState(p);
  LoadBarState(p);
  // The loaded bar state may have marked the selection bar visible; at start it is hidden whatever
  // was saved.
  ShowControlBar(&m_wndSelRectBar, FALSE, FALSE);
  // Comes after the state of the bars because it fills combos and tables and may show an error
  // box.
  LoadWorkspace(p);
  // There is no result window yet, so this puts the print and intersect buttons into their
  // disabled state.
  DeleteLastWnd();
  return 0;
}

// The list is emptied first, so repeated calls do not add entries twice. Setting the selection
// from code sends no CBN_SELCHANGE, so OnSelChangeFile is not called from here.
void CMainFrame::FillFileCombo() {
  m_cbFile.ResetContent();
  for (const CString& f : work_.ComboFiles()) m_cbFile.AddString(f);
  m_cbFile.SetCurSel(work_.ComboIndex());
}

// Shows the state of work_ after a file or source change. Source names go in by index order, which
// OnSelChangeSource relies on when it takes the list position as the source number.
void CMainFrame::FillTables() {
  m_cbSource.ResetContent();
  const AUVXSources& s = work_.Sources();
  for (int i = 0; i < s.count(); ++i) {
    CString name = s(i).name;
    // Removes the padding at the end of the name from the copy only; the name in work_ stays as it
    // is.
    name.TrimRight();
    m_cbSource.AddString(name);
  }
  m_cbSource.SetCurSel(work_.CurrentSource());
  // The tables again from the source: every IF marked, the first baseline selected.
  m_wndWorkFrame.SetStokes(work_.Stokes());
  // Without a current source there is no frequency table to show, so the IF table gets null.
  IFTable().SetFqTable(work_.CurrentSource() >= 0 ? &work_.FqTable() : nullptr);
  BaselineTable().SetAntennas(&work_.Antennas());
  BaselineTable().SetParameters(const_cast<ABaseLine*>(&work_.Baselines()), 0, 1);
  for (ATableWnd* t : {(ATableWnd*)&IFTable(), (ATableWnd*)&BaselineTable()})
    if (t->m_hWnd) {
      t->SetUpWindow();
      t->Invalidate();
    }
  const CString title = work_.Title();
  // An empty title leaves the caption as it was.
  if (!title.IsEmpty()) SetWindowText(title);
}

// On failure the reason is shown and 0 returned, with combos and tables not refilled. On success
// both are rebuilt, since a new file brings its own sources, antennas and baselines.
int CMainFrame::OpenZidFile(const CString& path) {
  if (!work_.OpenZidFile(path)) {
    AfxMessageBox(work_.error, MB_OK);
    return 0;
  }
  FillFileCombo();
  FillTables();
  return 1;
}

// Null when no file is open or the source index is out of range, so callers must test it. The
// pointer leads into the list held by work_ and should not be kept across opening another file.
const AUVXSourceItem* CMainFrame::CurrentSourceItem() const {
  const int i = work_.CurrentSource();
  if (work_.CurrentFile().IsEmpty() || i < 0 || i >= work_.Sources().count()) return nullptr;
  return &work_.Sources()(i);
}

void CMainFrame::SelectSource(int index) {
  work_.SelectSource(index);
  FillTables();
}

void CMainFrame::LoadWorkspace(const CString& prefix) {
  // A failed load is reported but does not stop the start: the combos and tables are still filled
  // from what work_ then holds.
  if (!work_.Load(ProfilePath(), prefix, startFile)) AfxMessageBox(work_.error, MB_OK);
  // A kind outside 0 to 3, such as -1 saved when nothing was selected, leaves the default in
  // place.
  if (work_.visKind >= 0 && work_.visKind < 4) m_cbVisKind.SetCurSel(work_.visKind);
  FillFileCombo();
  FillTables();
}

void CMainFrame::SaveWorkspace(const CString& prefix) {
  // The combo has no change handler in the message map, so its choice is fetched here just before
  // saving.
  work_.visKind = m_cbVisKind.GetCurSel();
  work_.Save(ProfilePath(), prefix);
}

// asking_ keeps the question from being asked twice: switching to another program and back while
// the box is open activates the application again and leads here. It is tested first, so the file
// is not even checked in that case.
void CMainFrame::CheckCurrentFileChanged() {
  if (asking_ || !work_.CheckCurrentFileChanged()) return;
  asking_ = true;
  const int answer = AfxMessageBox("Current ZID-File changed. Do you want reread this file?", MB_YESNO);
  asking_ = false;
  // Opening the current path again is the same way OnReread takes.
  if (answer == IDYES) OpenZidFile(work_.CurrentFile());
}

void CMainFrame::OnActivateApp(BOOL active, DWORD threadId) {
  AMDIFrameWnd::OnActivateApp(active, threadId);
  // Only on coming back to the program, when the file may have been changed by another one.
  if (active) CheckCurrentFileChanged();
}

// Everything is saved before the base class handles the close, since bars, positions and the combo
// can be read only while their windows exist.
void CMainFrame::OnClose() {
  const CString p = corrscope::CorrscopeWorkspace::SectionPrefix();
  SaveSizeBarState(p);
  SaveBarState(p);
  SaveWndPos(p);
  SaveWorkspace(p);
  ShowControlBar(&m_wndSelRectBar, FALSE, FALSE);
  AMDIFrameWnd::OnClose();
}

void CMainFrame::OnFileOpen() {
  const CString current = work_.CurrentFile();
  // The dialog opens in the folder of the current file with ".zid" as the name; with no file open
  // the name is just ".zid".
  const CString initial = (current.IsEmpty() ? CString() : getfPath(current)) + ".zid";
  CFileDialog dlg(TRUE, "*.zid", initial, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                  "Qel file (*.ZID)|*.zid|All files (*.*)|*.*||", this);
  if (dlg.DoModal() != IDOK) return;
  const CString path = dlg.GetPathName();
  // Picking the file already open does nothing; reading it again is left to OnReread.
  if (path != current) OpenZidFile(path);
}

void CMainFrame::OnZidInfo() {
  if (!work_.CurrentFile().IsEmpty()) Peekfile(work_.CurrentFile());
}

void CMainFrame::OnReread() {
  if (!work_.CurrentFile().IsEmpty()) OpenZidFile(work_.CurrentFile());
}

void CMainFrame::OnSelChangeFile() {
  const int sel = m_cbFile.GetCurSel();
  // A negative value means no entry is selected, so there is no text to fetch.
  if (sel < 0) return;
  CString path;
  m_cbFile.GetLBText(sel, path);
  if (path != work_.CurrentFile()) OpenZidFile(path);
}

void CMainFrame::OnSelChangeSource() {
  const int sel = m_cbSource.GetCurSel();
  // Choosing the current source again is ignored, which keeps the marks in the tables:
  // SelectSource would refill them from the start.
  if (sel >= 0 && sel != work_.CurrentSource()) SelectSource(sel);
}

// Together with DeleteLastWnd this switches the two buttons that need result windows.
// OnUpdateWindowsCommand applies the same rule to the commands by counting m_ChildList.
void CMainFrame::AddFirstWnd() {
  AMDIFrameWnd::AddFirstWnd();
  m_wndWorkBar.GetToolBarCtrl().EnableButton(ID_PRINT_WINDOWS, TRUE);
  m_wndWorkBar.GetToolBarCtrl().EnableButton(ID_INTERSECT, TRUE);
}

void CMainFrame::DeleteLastWnd() {
  AMDIFrameWnd::DeleteLastWnd();
  m_wndWorkBar.GetToolBarCtrl().EnableButton(ID_PRINT_WINDOWS, FALSE);
  m_wndWorkBar.GetToolBarCtrl().EnableButton(ID_INTERSECT, FALSE);
}

void CMainFrame::OnPrintWindows() {
  APrinter printer(AfxGetApp());
  AMDIPrintOut out("Corrscope");
  out.SetParameters(&m_ChildList);
  printer.Printing(&out);
}

void CMainFrame::OnIntersect() {
  // Checked here too, so the dialog never opens on an empty list even if the command arrives while
  // its button is not yet disabled.
  if (m_ChildList.count() < 1) return;
  Framekit_Intersect dlg(nullptr);
  dlg.SetParameters(&m_ChildList, nullptr, nullptr);
  dlg.DoModal();
}

void CMainFrame::OnNewChild() {
  // Made with new and not deleted here, because an MFC frame window deletes its own object when
  // the window is destroyed. A child on the stack would break that.
  auto* child = new CChildFrame;
  if (!child->LoadFrame(IDR_CHILDFRAME, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, this)) return;
  child->ShowWindow(SW_SHOW);
}

void CMainFrame::OnAppAbout() {
  CDialog dlg(IDD_ABOUTBOX, this);
  dlg.DoModal();
}

// Opens the results menu right under its button. The popup belongs to the local menu object, which
// must live until TrackPopupMenu returns.
void CMainFrame::OnResultsDrop() {
  CMenu menu;
  if (!menu.LoadMenu(IDR_RESULTS_MENU)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  CRect r;
  m_wndWorkBar.GetItemRect(m_wndWorkBar.CommandToIndex(ID_RESULTS_DROP), &r);
  // TrackPopupMenu expects screen coordinates, while GetItemRect gives those of the tool bar.
  m_wndWorkBar.ClientToScreen(&r);
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, r.left, r.bottom, this);
}


void CMainFrame::OnUpdateLaterCommand(CCmdUI* ui) { ui->Enable(TRUE); }

// Toggles the pane by asking for the opposite of its present visibility, so no separate flag can
// get out of step with it.
void CMainFrame::OnViewWorkspace() { ShowControlBar(&m_wndWorkspace, !m_wndWorkspace.IsVisible(), FALSE); }

void CMainFrame::OnUpdateViewWorkspace(CCmdUI* ui) { ui->SetCheck(m_wndWorkspace.IsVisible() ? 1 : 0); }

// Printing and intersecting need a result window.
void CMainFrame::OnUpdateWindowsCommand(CCmdUI* ui) { ui->Enable(m_ChildList.count() > 0); }
