/*
 * Builds the imager's main window and runs its bars. OnCreate makes the status bar and tool bars,
 * docks them, adds the workspace bar and only then restores the stored layout and settings;
 * OnClose stores them again before the base class closes the frame. The tool bars share a few
 * helpers: a separator button is widened to leave a gap, and a combo or edit box is laid over it,
 * with widths taken from the default GUI font. The remaining methods keep buttons, check marks and
 * boxes in step with the current state.
 */
#include "CMainFrame.h"

#include <algorithm>

#include <colour/APalette.h>
#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <frames/FramePlacement.h>
#include <frames/FramesRes.h>
#include <platcore/CWinApp.h>
#include <platcore/files.h>
#include <platcore/paths.h>
#include <platcore/remote.h>
#include <platcore/uihooks.h>
#include <platgui/CFileDialog.h>
#include <platgui/CMenu.h>
#include <platgui/gdi.h>
#include <platgui/winapi.h>
#include <windows/ABWindow.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXPosition.h>
#include <zid/AUVXTable.h>

#include "AAboutDlg.h"
#include "AIListEditDlg.h"
#include "AToolbarViewDlg.h"
#include "res/resource.h"

IMPLEMENT_DYNCREATE(AChildFrame, AMDIChildFrame)
IMPLEMENT_DYNCREATE(CMainFrame, AMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, AMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_COMMAND(ID_FILE_OPEN_ZID, OnFileOpen)
  ON_COMMAND(ID_BROWSE_DIR, OnBrowseDir)
  ON_COMMAND(ID_ZID_INFO, OnZIDInfo)
  ON_COMMAND(ID_EDIT_ZID_LIST, OnEditZIDList)
  ON_COMMAND(ID_EDIT_DIR_LIST, OnEditDirList)
  ON_CBN_SELCHANGE(IDC_ZID_COMBO, OnSelChangeZID)
  ON_CBN_SELCHANGE(IDC_SOURCE_COMBO, OnSelChangeSource)
  ON_CBN_SELCHANGE(IDC_FREQSEL_COMBO, OnSelChangeFreqSel)
  ON_CBN_SELCHANGE(IDC_DIR_COMBO, OnSelChangeDir)
  ON_CBN_SELCHANGE(IDC_GRAPHTYPE_COMBO, OnSelChangeGraphType)
  // map commands (CMainFrameMaps.cpp)
  ON_COMMAND(ID_COLOR_MAP, OnColorMap)
  ON_COMMAND(ID_CONTOUR_MAP, OnContourMap)
  ON_COMMAND(ID_COLOR_CONTOUR_MAP, OnColorContourMap)
  ON_COMMAND_EX_RANGE(ID_COLOR_PART_FIRST, ID_COLOR_PART_FIRST + 3, OnColorPart)
  ON_COMMAND_EX_RANGE(ID_CONTOUR_PART_FIRST, ID_CONTOUR_PART_FIRST + 3, OnContourPart)
  ON_COMMAND_EX_RANGE(ID_COLOR_TYPE_COLOR, ID_COLOR_TYPE_GREY, OnColorType)
  ON_COMMAND_EX_RANGE(ID_LEVEL_TYPE_STANDARD, ID_LEVEL_TYPE_COLOUR, OnLevelType)
  ON_NOTIFY(TBN_DROPDOWN, ID_MAP_BAR, OnMapBarDropDown)
  ON_COMMAND(ID_SELECT_PALETTE, OnSelectPalette)
  ON_COMMAND(ID_COLOR_FUNCTION, OnColorFunction)
  ON_COMMAND(ID_CONTOUR_FUNCTION, OnContourFunction)
  ON_COMMAND(ID_INTERSECT, OnIntersect)
  ON_COMMAND(ID_PRINT_WINDOWS, OnPrintWindows)
  ON_UPDATE_COMMAND_UI(ID_CLEAN, OnUpdateCleanCommands)
  ON_UPDATE_COMMAND_UI(ID_MS_CLEAN, OnUpdateCleanCommands)
  ON_UPDATE_COMMAND_UI(ID_MME, OnUpdateCleanCommands)
  ON_COMMAND_EX(ID_VIEW_WORKSPACE, OnToggleBar)
  ON_COMMAND_EX(ID_ZID_BAR, OnToggleBar)
  ON_COMMAND_EX(ID_DIR_BAR, OnToggleBar)
  ON_COMMAND_EX(ID_MAP_BAR, OnToggleBar)
  ON_UPDATE_COMMAND_UI(ID_VIEW_WORKSPACE, OnUpdateToggleBar)
  ON_UPDATE_COMMAND_UI(ID_ZID_BAR, OnUpdateToggleBar)
  ON_UPDATE_COMMAND_UI(ID_DIR_BAR, OnUpdateToggleBar)
  ON_UPDATE_COMMAND_UI(ID_MAP_BAR, OnUpdateToggleBar)
  ON_COMMAND(ID_TOOLBARS, OnToolbars)
  ON_COMMAND(ID_REFRESH_WORKSPACE, OnRefreshWorkspace)
  ON_COMMAND(ID_FREQ_AVERAGING, OnFreqAveraging)
  ON_COMMAND(ID_TIME_AVERAGING, OnTimeAveraging)
  ON_COMMAND(ID_BAND_CUT, OnBandCut)
  ON_COMMAND(ID_CONVERT_TEXT_EXM, OnConvertTextExm)
  ON_COMMAND(ID_CONVERT_UVF_ZID, OnConvertUvfZid)
  ON_COMMAND(ID_CONVERT_FITS_EXM, OnConvertFitsExm)
  ON_COMMAND_EX(ID_CONVERT_IDI_UVF, OnStartProgram)
  ON_COMMAND_EX(ID_CONVERT_IMAGE_EXM, OnStartProgram)
  ON_COMMAND_EX(ID_ZID_SPLIT, OnStartProgram)
  ON_COMMAND_EX(ID_CALIBRATION, OnStartProgram)
  ON_COMMAND_EX(ID_PULSAR_BANDPASS, OnStartProgram)
  ON_COMMAND_EX(ID_FRINGE_FITTING, OnStartProgram)
  ON_COMMAND_EX(ID_SELF_CALIBRATION, OnStartProgram)
  ON_COMMAND_EX(ID_MFS, OnStartProgram)
  ON_COMMAND_EX(ID_INTERPOLATION, OnStartProgram)
  ON_COMMAND_EX(ID_MODELING, OnStartProgram)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_COMMAND(ID_MAKE_MAP, OnMake)
  ON_COMMAND(ID_CLEAN, OnClean)
  ON_COMMAND(ID_MS_CLEAN, OnMultiScaleClean)
  ON_COMMAND(ID_MME, OnMME)
  ON_COMMAND(ID_FREQ_TIME_MAP, OnFqTimeMap)
  ON_COMMAND(ID_POLARIZATION, OnPolMap)
  ON_MESSAGE(WM_ZID_IMPORTED, OnZIDImported)
  ON_COMMAND(ID_DRAW_GRAPHIC, OnDrawGraphic)
  ON_COMMAND(ID_UV_PLANE_ED, OnUVPlaneED)
  ON_COMMAND(ID_VIS_PARAMETERS, OnVisParameters)
  ON_MESSAGE(WM_MFS_HANDOFF, OnMfsHandOffMsg)
END_MESSAGE_MAP()

CMainFrame* GetMainFrame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

// ---------------------------------------------------------------- window class and creation
BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  WNDCLASS wc{};
  // The class has to be registered before a window can be created under its name. A later frame
  // finds it already there and skips the registration, which would fail for a duplicate name.
  if (!::GetClassInfo(AfxGetInstanceHandle(), kWindowClass, &wc)) {
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    if (!AfxRegisterClass(&wc)) return FALSE;
  }
  cs.lpszClass = kWindowClass;
  return AMDIFrameWnd::PreCreateWindow(cs);
}

void CMainFrame::PlaceFirstTime() { PlaceOnWorkArea(*this, 90); }

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
  if (AMDIFrameWnd::OnCreate(cs) == -1) return -1;
  if (!CreateStatusBar()) return -1;
  // Failure here is reported but does not stop the start, whereas a failure of the other bars
  // returns -1 and cancels the frame's creation. The loops below test m_hWnd because this bar may
  // have no window.
  if (!CreateZIDBar()) AfxMessageBox("CreateZIDBar  ERROR 1");
  if (!CreateDirBar() || !CreateMapBar() || !CreateUVBar() || !CreatePaletteBar() || !CreateSelRectBar()) return -1;

  // Docking has to be enabled on the bar and on the frame before DockControlBar is called, hence
  // two loops with the frame's own call between them.
  for (AToolBar* bar : {&m_wndMapBar, &m_wndZIDBar, &m_wndDirBar, &m_wndUVBar, &m_wndPaletteBar})
    if (bar->m_hWnd) bar->EnableDocking(CBRS_ALIGN_ANY);
  m_wndSelRectBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
  EnableDocking(CBRS_ALIGN_ANY);
  for (AToolBar* bar : {&m_wndMapBar, &m_wndZIDBar, &m_wndDirBar, &m_wndUVBar, &m_wndPaletteBar})
    if (bar->m_hWnd) DockControlBar(bar);
  DockControlBar(&m_wndSelRectBar);
  {
    // hidden, floated with its right edge at the frame's right and its top at the frame's bottom
    CRect frame, bar;
    GetWindowRect(&frame);
    m_wndSelRectBar.GetWindowRect(&bar);
    FloatControlBar(&m_wndSelRectBar, CPoint(frame.right - bar.Width(), frame.bottom));
    ShowControlBar(&m_wndSelRectBar, FALSE, FALSE);
  }
  if (!CreateWorkspaceBar()) return -1;

  // A stored layout can only be applied to bars that exist, so this follows the last of the
  // creators.
  LoadSizeBarState(kSection);
  LoadBarState(kSection);
  // The restored state may have made this bar visible, so it is hidden again.
  ShowControlBar(&m_wndSelRectBar, FALSE, FALSE);

  // The value -1 turns off the map buttons and the levels box. The print and intersect buttons are
  // not covered by SetMapButtons and are switched separately, here and in AddFirstWnd and
  // DeleteLastWnd.
  SetMapButtons(-1);
  m_wndMapBar.GetToolBarCtrl().EnableButton(ID_PRINT_WINDOWS, FALSE);
  m_wndMapBar.GetToolBarCtrl().EnableButton(ID_INTERSECT, FALSE);

  LoadSettings();

  HICON icon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
  SetIcon(icon, TRUE);
  SetIcon(icon, FALSE);
  // other programs find the imager by its class; only the multiband hand-off may come from them
  plat::PublishWindow(m_hWnd, {WM_MFS_HANDOFF});
  return 0;
}

void CMainFrame::OnDestroy() {
  // Withdrawn first, while m_hWnd still names a live window.
  plat::UnpublishWindow(m_hWnd);
  AMDIFrameWnd::OnDestroy();
}


// Half the font's height, rounded down. A negative lfHeight is a character height, so the sign is
// dropped: -11 gives 44 / 8 = 5.
int CMainFrame::FontUnit() {
  LOGFONT lf{};
  ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  return (std::abs((int)lf.lfHeight) * 4) / 8;
}

// Five quarters of the font's height, rounded down: -11 gives 110 / 8 = 13. CreateToolBar makes
// the buttons about twice this size.
int CMainFrame::ButtonUnit() {
  LOGFONT lf{};
  ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  return (std::abs((int)lf.lfHeight) * 10) / 8;
}

int CMainFrame::CreateStatusBar() {
  static const UINT indicators[] = {ID_SEPARATOR, ID_SEPARATOR, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
  if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4)) return 0;
  m_wndStatusBar.GetStatusBarCtrl().SetMinHeight(30);
  // Pane 0 takes up whatever width the three fixed panes leave, so those stay at the right end and
  // move when the frame is resized.
  m_wndStatusBar.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH, 0);
  m_wndStatusBar.SetPaneInfo(1, ID_SEPARATOR, SBPS_NORMAL, 200);
  m_wndStatusBar.SetPaneInfo(2, ID_INDICATOR_NUM, SBPS_NORMAL, 160);
  m_wndStatusBar.SetPaneInfo(3, ID_INDICATOR_SCRL, SBPS_NORMAL, 50);
  CRect r;
  m_wndStatusBar.GetItemRect(2, &r);
  // The progress bar is a child of the status bar laid over pane 2. It does not follow the pane by
  // itself; OnSize moves it.
  if (!m_wndProgress.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, r, &m_wndStatusBar, 1)) return 0;
  return 1;
}

void CMainFrame::OnSize(UINT type, int cx, int cy) {
  AMDIFrameWnd::OnSize(type, cx, cy);
  // Size messages can arrive while the frame is still being created, before these windows exist.
  // The base class has to run first, since it lays out the status bar and the pane's rectangle is
  // read afterwards.
  if (m_wndProgress.m_hWnd && m_wndStatusBar.m_hWnd) {
    CRect r;
    m_wndStatusBar.GetItemRect(2, &r);
    // Leaves the pane's border visible: a pane 160 wide holds a progress bar 156 wide.
    r.DeflateRect(2, 2);
    m_wndProgress.MoveWindow(&r);
  }
}

int CMainFrame::CreateToolBar(AToolBar& bar, UINT resource, UINT id, CSize image, const char* title) {
  const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC;
  if (!bar.CreateEx(this, TBSTYLE_FLAT, style, CRect(2, 1, 4, 2), id) || !bar.LoadToolBar(resource)) return 0;
  // With a unit of 13 the buttons become 28 wide and 26 high, around an image of the size the
  // caller gives.
  const int d = ButtonUnit();
  bar.SetSizes(CSize(2 * d + 2, 2 * d), image);
  if (title) bar.SetWindowText(title);
  return 1;
}

// The rectangle is read after the width is set, because the new width changes it. Widening an item
// also shifts those to its right, so a bar's controls must be laid out in rising index order; one
// placed earlier would not move along.
CRect CMainFrame::HostRect(AToolBar& bar, int index, UINT id, int width) {
  bar.SetButtonInfo(index, id, TBBS_SEPARATOR, width);
  CRect r;
  bar.GetItemRect(index, &r);
  return r;
}

void CMainFrame::CenterInBar(AToolBar& bar, CWnd& control) {
  CRect r;
  control.GetWindowRect(&r);
  bar.ScreenToClient(&r);
  // The height of the first combo is used for every control, so edit boxes get the same top edge
  // as combos. Only the position depends on it; the control keeps its own height below.
  const int h = m_nComboHeight ? m_nComboHeight : r.Height();
  CRect inside;
  bar.GetClientRect(&inside);
  const int barHeight = std::max(26, (int)inside.Height());
  // In a bar 32 high with a combo height of 22 the top is (32 - 22) / 2 = 5. A bar lower than 26
  // counts as 26, and a control higher than the bar starts at 0.
  const int top = std::max(0, (barHeight - h) / 2);
  control.SetWindowPos(nullptr, r.left, top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

int CMainFrame::CreateBarCombo(AToolBar& bar, AComboBox& combo, int index, UINT id, int width) {
  CRect r = HostRect(bar, index, id, width);
  // The height given to a drop-down combo includes its opened list, so this sets the room for the
  // list and not the height of the closed box.
  r.bottom = r.top + 200;
  if (!combo.Create(CBS_DROPDOWNLIST | WS_VSCROLL | WS_VISIBLE | WS_TABSTOP, r, &bar, id)) return 0;
  combo.SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
  // Measured after SetFont, as the font determines the closed height. The ZID and folder bars are
  // created before the map and UV bars, so the value is known by the time the edit boxes are
  // centred.
  if (!m_nComboHeight) {
    CRect c;
    combo.GetWindowRect(&c);
    m_nComboHeight = c.Height();
  }
  CenterInBar(bar, combo);
  return 1;
}

int CMainFrame::CreateZIDBar() {
  if (!CreateToolBar(m_wndZIDBar, IDR_ZID_BAR, ID_ZID_BAR, CSize(19, 18), nullptr)) return 0;
  const int c = FontUnit();
  if (!CreateBarCombo(m_wndZIDBar, m_cbZID, 0, IDC_ZID_COMBO, 40 * c)) return 0;
  // Item 4 becomes a plain gap of 12 pixels. It is set before items 5 and 7 are measured, because
  // it moves them.
  m_wndZIDBar.SetButtonInfo(4, 1, TBBS_SEPARATOR, 12);
  if (!CreateBarCombo(m_wndZIDBar, m_cbSource, 5, IDC_SOURCE_COMBO, 18 * c)) return 0;
  if (!CreateBarCombo(m_wndZIDBar, m_cbFreqSel, 7, IDC_FREQSEL_COMBO, 16 * c)) return 0;
  return 1;
}

int CMainFrame::CreateDirBar() {
  if (!CreateToolBar(m_wndDirBar, IDR_DIR_BAR, ID_DIR_BAR, CSize(17, 16), nullptr)) return 0;
  return CreateBarCombo(m_wndDirBar, m_cbDir, 0, IDC_DIR_COMBO, 40 * FontUnit());
}

int CMainFrame::CreateMapBar() {
  if (!CreateToolBar(m_wndMapBar, IDR_MAP_BAR, ID_MAP_BAR, CSize(19, 18), "Map bar")) return 0;
  {
    UINT id = 0, style = 0;
    // The buttons' original image numbers are noted here, before anything can replace them; id and
    // style are just outputs the call requires.
    m_wndMapBar.GetButtonInfo(m_wndMapBar.CommandToIndex(ID_COLOR_MAP), id, style, m_nColorMapImage);
    m_wndMapBar.GetButtonInfo(m_wndMapBar.CommandToIndex(ID_CONTOUR_MAP), id, style, m_nContourMapImage);
  }
  CToolBarCtrl& ctrl = m_wndMapBar.GetToolBarCtrl();
  // Added images are numbered after those of the bar's resource, so the order of these two calls
  // has to agree with kGreyMapImage (8) and kColourLevelsImage (9), which presumes eight images, 0
  // to 7, already in the bar.
  ctrl.AddBitmap(1, IDB_GREY_MAP);
  ctrl.AddBitmap(1, IDB_COLOUR_LEVELS);
  // This style draws a separate arrow beside drop-down buttons. A click on the arrow arrives as
  // TBN_DROPDOWN at OnMapBarDropDown, while a click on the button itself still sends its command.
  // The button styles are added to the existing ones, not put in their place.
  ctrl.SetExtendedStyle(ctrl.GetExtendedStyle() | TBSTYLE_EX_DRAWDDARROWS);
  for (int index : {0, 3}) m_wndMapBar.SetButtonStyle(index, m_wndMapBar.GetButtonStyle(index) | TBSTYLE_DROPDOWN);
  CRect r = HostRect(m_wndMapBar, 2, IDC_LEVELS_EDIT, 6 * FontUnit());
  // Takes three pixels off the top and bottom; CenterInBar later changes the top but keeps this
  // reduced height.
  r.DeflateRect(0, 3);
  if (!m_edLevels.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "16", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                           r, &m_wndMapBar, IDC_LEVELS_EDIT))
    return 0;
  m_edLevels.SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
  CenterInBar(m_wndMapBar, m_edLevels);
  return 1;
}

int CMainFrame::CreateUVBar() {
  if (!CreateToolBar(m_wndUVBar, IDR_UV_BAR, ID_UV_BAR, CSize(19, 18), nullptr)) return 0;
  const int c = FontUnit();
  // Wide enough for "Amplitude" beside the arrow in the suite's fonts.
  if (!CreateBarCombo(m_wndUVBar, m_cbVisPart, 2, IDC_VISPART_COMBO, 16 * c)) return 0;
  for (const char* s : {"Re. part", "Im. part", "Amplitude", "Phase"}) m_cbVisPart.AddString(s);
  // The combo is created without CBS_SORT, so the strings keep the order in which they were added,
  // and index 2 is "Amplitude".
  m_cbVisPart.SetCurSel(2);
  CRect r = HostRect(m_wndUVBar, 3, IDC_VS_LABEL, 4 * c);
  if (!m_stVs.Create("vs", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, r, &m_wndUVBar, IDC_VS_LABEL)) return 0;
  m_stVs.SetBkColor(0xFFFFFFFF);
  m_stVs.SetFont(m_wndUVBar.GetFont());
  if (!CreateBarCombo(m_wndUVBar, m_cbGraphType, 4, IDC_GRAPHTYPE_COMBO, 18 * c)) return 0;
  for (const char* s : {"U", "V", "W", "Angle", "R", "Time", "Color UV-plane"}) m_cbGraphType.AddString(s);
  // Index 3 is "Angle", the one choice for which OnSelChangeGraphType enables the angle box.
  // SetCurSel sends no change notification, but the box is created enabled and so already agrees
  // with this selection. Inserting a string before "Angle" means changing both numbers.
  m_cbGraphType.SetCurSel(3);
  r = HostRect(m_wndUVBar, 5, IDC_ANGLE_EDIT, 6 * c);
  r.DeflateRect(0, 3);
  if (!m_edAngle.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r,
                          &m_wndUVBar, IDC_ANGLE_EDIT))
    return 0;
  m_edAngle.SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
  CenterInBar(m_wndUVBar, m_edAngle);
  return 1;
}

int CMainFrame::CreatePaletteBar() {
  return CreateToolBar(m_wndPaletteBar, IDR_PALETTE_BAR, ID_PALETTE_BAR, CSize(17, 16), "Pallete and transfer funcion");
}

int CMainFrame::CreateWorkspaceBar() {
  EnableDockingSizeBar(CBRS_ALIGN_ANY);
  if (!m_wndWorkspace.Create(this, ID_VIEW_WORKSPACE, "Workspace", CSize(300, 200), CSize(200, 150), CBRS_LEFT))
    return 0;
  // Set before the tree's window is created, so that the frame is already known during the
  // creation messages.
  m_wndTree.SetFrame(this);
  if (!m_wndTree.CreateEx(WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME, WC_TREEVIEW, nullptr,
                          WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                              TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS,
                          CRect(0, 0, 10, 10), &m_wndWorkspace, IDC_MAPS_TREE))
    return 0;
  m_wndWorkspace.SetChild(&m_wndTree);
  m_wndWorkspace.EnableDockingOnSizeBar(CBRS_ALIGN_ANY);
  // Docking comes last, after the frame and the bar have both been enabled for it and the tree is
  // in place.
  DockSizeBar(&m_wndWorkspace);
  return 1;
}

// Hiding the selection bar first keeps it from being stored as visible. All saving has to precede
// the base class call, which destroys the frame and its bars.
void CMainFrame::OnClose() {
  ShowControlBar(&m_wndSelRectBar, FALSE, FALSE);
  SaveSettings();
  SaveBarState(kSection);
  SaveWndPos(kSection);
  SaveSizeBarState(kSection);
  AMDIFrameWnd::OnClose();
}

// ---------------------------------------------------------------- child windows
AChildFrame* CMainFrame::OpenChildWindow(ABWindow* wnd, const CString& title) {
  auto* frame = new AChildFrame;
  // The child is handed over before Create, so the frame already has it while its own window is
  // being built. Callers must be ready for a null result.
  frame->SetChild(wnd);
  if (!frame->Create(nullptr, title, GetNewChildStyle(), CFrameWnd::rectDefault, this)) return nullptr;
  return frame;
}

// Enables the two buttons that OnCreate left disabled; DeleteLastWnd disables them again.
void CMainFrame::AddFirstWnd() {
  AMDIFrameWnd::AddFirstWnd();
  m_wndMapBar.GetToolBarCtrl().EnableButton(ID_PRINT_WINDOWS, TRUE);
  m_wndMapBar.GetToolBarCtrl().EnableButton(ID_INTERSECT, TRUE);
}

void CMainFrame::DeleteLastWnd() {
  AMDIFrameWnd::DeleteLastWnd();
  m_wndMapBar.GetToolBarCtrl().EnableButton(ID_PRINT_WINDOWS, FALSE);
  m_wndMapBar.GetToolBarCtrl().EnableButton(ID_INTERSECT, FALSE);
}

void CMainFrame::SetMapButtons(int code) {
  // Only the low 16 bits count: 0x20001 enables the buttons, 0x20000 does not. The sign test is
  // needed because the low bits of -1 are 0xFFFF and would otherwise enable them.
  const BOOL on = code >= 0 && (code & 0xFFFF) != 0;
  for (UINT id : {ID_COLOR_MAP, ID_CONTOUR_MAP, ID_COLOR_CONTOUR_MAP, ID_POLARIZATION})
    m_wndMapBar.GetToolBarCtrl().EnableButton((int)id, on);
  if (m_edLevels.m_hWnd) m_edLevels.EnableWindow(on);
}

// ---------------------------------------------------------------- bars
int CMainFrame::ToggleBar(UINT id) {
  CControlBar* bar = GetControlBar(id);
  if (!bar) return 0;
  // The last argument asks for no delay, so the frame is laid out again at once.
  ShowControlBar(bar, !bar->IsVisible(), FALSE);
  return 1;
}

BOOL CMainFrame::UpdateBarCheck(CCmdUI* ui) {
  CControlBar* bar = GetControlBar(ui->m_nID);
  if (!bar) return FALSE;
  ui->SetCheck(bar->IsVisible() ? 1 : 0);
  return TRUE;
}

// FALSE for an id without a bar tells the framework that the command was not handled, so that it
// goes on to other handlers. OnUpdateToggleBar does the same through ContinueRouting.
BOOL CMainFrame::OnToggleBar(UINT id) { return ToggleBar(id) ? TRUE : FALSE; }

void CMainFrame::OnUpdateToggleBar(CCmdUI* ui) {
  if (!UpdateBarCheck(ui)) ui->ContinueRouting();
}

void CMainFrame::OnToolbars() {
  AToolbarViewDlg dlg(this);
  dlg.DoModal();
}

void CMainFrame::OnSelChangeGraphType() {
  // Index 3 is "Angle" in the list filled by CreateUVBar; with any other choice, or none, the
  // angle box is disabled.
  if (m_edAngle.m_hWnd) m_edAngle.EnableWindow(m_cbGraphType.GetCurSel() == 3);
}

void CMainFrame::OnAppAbout() {
  AAboutDlg dlg(this);
  dlg.DoModal();
}
