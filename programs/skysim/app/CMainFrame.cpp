/*
 * Builds the window out of bars, splitter, task table and pages, and routes the menu commands to
 * the pages' load and save methods. The frame owns obs, comps and uvx, and pages 1 and 2 work on
 * them through pointers. A row picked in the table calls SwitchTask, which changes menu, bar, page
 * and title together and records the task in curTask. OnCreate calls ReadProfile, so the profile
 * name has to be set before the frame is loaded.
 */
#include "app/CMainFrame.h"

#include <cstdlib>

#include <foundation/Convert.h>
#include <platcore/CWinApp.h>
#include <platcore/uihooks.h>
#include <windows/WndPos.h>

#include "res/resource.h"

namespace {
const char kSection[] = "SKYSIM";
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
// Indexed by task - 1, like kBarOfTask. Tasks 3 and 4 share a menu and a bar: task 4 takes
// kMenus[3] and, through kBarOfTask[3] = 2, bars[2].
const UINT kMenus[4] = {IDR_MENU_OBS, IDR_MENU_MODEL, IDR_MENU_OTHER, IDR_MENU_OTHER};
const int kBarOfTask[4] = {0, 1, 2, 2};
const UINT kBarIds[3] = {IDR_TOOLBAR_OBS, IDR_TOOLBAR_MODEL, IDR_TOOLBAR_OTHER};

// fmt must hold one %s for the common prefix: "%s-PROCESS1" gives "SKYSIM-PROCESS1".
CString Section(const char* fmt) {
  CString s;
  s.Format(fmt, kSection);
  return s;
}
}  // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_SETFOCUS()
  ON_WM_CLOSE()
  ON_MESSAGE(WM_SKYSIM_FIT, OnFit)
  ON_COMMAND(ID_OBS_NEW, OnObsNew)
  ON_COMMAND(ID_OBS_OPEN, OnObsOpen)
  ON_COMMAND(ID_OBS_SAVE, OnObsSave)
  ON_COMMAND(ID_OBS_SAVE_AS, OnObsSaveAs)
  ON_COMMAND(ID_MODEL_NEW, OnModelNew)
  ON_COMMAND(ID_MODEL_OPEN, OnModelOpen)
  ON_COMMAND(ID_MODEL_SAVE, OnModelSave)
  ON_COMMAND(ID_MODEL_SAVE_AS, OnModelSaveAs)
  ON_COMMAND(ID_APP_QUIT, OnQuit)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
  // Replaces the style given to LoadFrame. Without a sizing border or a maximize box the user
  // cannot resize the frame, so its size comes from the code, as in FitToPages.
  cs.style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | FWS_ADDTOTITLE;
  cs.lpszClass = AfxRegisterWndClass(0);
  return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
  if (CFrameWnd::OnCreate(cs) == -1) return -1;
  const DWORD barStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP;
  for (int k = 0; k < 3; ++k) {
    if (!bars[k].CreateEx(this, TBSTYLE_FLAT, barStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR + k) ||
        !bars[k].LoadToolBar(kBarIds[k]))
      return -1;
    bars[k].SetSizes(CSize(32, 30), CSize(17, 16));
    bars[k].m_bBkBitmap = 1;
    // "Create empty" has no handler: its button stays disabled (the bars do no update pass of their own).
    const int create = bars[k].CommandToIndex(ID_CREATE_EMPTY);
    if (create >= 0) bars[k].SetButtonStyle(create, bars[k].GetButtonStyle(create) | TBBS_DISABLED);
  }
  if (!statusBar.Create(this) || !statusBar.SetIndicators(kIndicators, 4)) return -1;
  for (AToolBar& b : bars) b.SetBarStyle(b.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);

  splitter.SetFlags(3);
  if (!splitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) AfxMessageBox("err split", MB_OK);
  taskTbl.SetUp();
  taskTbl.onSelect = [this](int row) { SwitchTask(row); };
  if (!taskTbl.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &splitter,
                      (UINT)splitter.IdFromRowCol(0, 0)))
    AfxMessageBox("err wnd1", MB_OK);
  // The pages get their data before their windows are created, and so before ReadProfile loads
  // files into them.
  pagesWnd.page1.SetObs(&obs);
  pagesWnd.page2.SetModel(&comps, &uvx);
  if (!pagesWnd.Create(&splitter, (UINT)splitter.IdFromRowCol(0, 1))) AfxMessageBox("err wnd2", MB_OK);
  splitter.SetExistsWnd(0, 0, &taskTbl, CSize(180, 10));
  splitter.SetExistsWnd(0, 1, &pagesWnd, CSize(100, 10));
  SwitchTask(1);
  // Posted, not called: the fit runs from the message loop, after creation has returned.
  PostMessage(WM_SKYSIM_FIT);
  ReadProfile();
  if (HICON icon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : nullptr) {
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);
  }
  return 0;
}

void CMainFrame::OnSetFocus(CWnd*) {}

void CMainFrame::SwitchTask(int task) {
  if (task < 1 || task > 4 || task == curTask) return;
  CMenu next;
  if (next.LoadMenu(kMenus[task - 1])) {
    SetMenu(&next);
    // The new menu is set on the window before the old one is destroyed. Detach then hands the
    // handle to the member, otherwise the local next would destroy it on leaving the block. If
    // loading fails, the old menu stays while the rest of the switch goes on.
    menu.DestroyMenu();
    menu.Attach(next.Detach());
    m_hMenuDefault = menu.m_hMenu;
  }
  for (int k = 0; k < 3; ++k) ShowControlBar(&bars[k], k == kBarOfTask[task - 1], FALSE);
  pagesWnd.ShowPage(task);
  curTask = task;
  switch (task) {
    case 1: pagesWnd.page1.SetTitle(); break;
    case 2: pagesWnd.page2.SetTitle(); break;
    case 3: pagesWnd.page3.SetTitle(); break;
    default: pagesWnd.page4.SetTitle(); break;
  }
}

void CMainFrame::FitToPages() {
  if (!pagesWnd.m_hWnd) return;
  CRect frame, pane;
  GetWindowRect(&frame);
  pagesWnd.GetWindowRect(&pane);
  // The frame grows or shrinks by the difference between the largest page and the present pane,
  // which leaves room for borders, bars and the task table. With a frame 800 wide, a pane of 500
  // and a page of 620, the new width is 920.
  SetWindowPos(nullptr, 0, 0, frame.Width() + pagesWnd.width - pane.Width(),
               frame.Height() + pagesWnd.height - pane.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CMainFrame::OnFit(WPARAM, LPARAM) {
  FitToPages();
  return 0;
}

void CMainFrame::ReadProfile() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  const CString obsFile = app->GetProfileString(Section("%s-PROCESS1"), "OBS FILE", "");
  if (!obsFile.IsEmpty()) pagesWnd.page1.LoadObs(obsFile);
  const CString p2 = Section("%s-PROCESS2");
  AMPage2& page2 = pagesWnd.page2;
  const CString model = app->GetProfileString(p2, "MODEL FILE", "");
  if (!model.IsEmpty()) page2.LoadModel(model);
  // A missing key yields the default text, here 1, while text that is not a number becomes 0
  // through atof.
  page2.fovRA = std::atof(app->GetProfileString(p2, "FOV RA", "1"));
  page2.fovDec = std::atof(app->GetProfileString(p2, "FOV DEC", "1"));
  page2.extMdl = app->GetProfileString(p2, "EXT_MDL", "");
  page2.useExt = app->GetProfileInt(p2, "USE_EXT", 0);
  page2.extMdlPath = app->GetProfileString(p2, "EXT_MDL_PATH", "");
  page2.extMdlTStep = std::atof(app->GetProfileString(p2, "EXT_MDL_TSTEP", "600"));
  uvx.LoadFromINI();
  // Comes after the fields and uvx are read, so that the controls can show the stored values.
  page2.RefreshControls();
  pagesWnd.page3.LoadSettings();
  pagesWnd.page4.LoadSettings();
  int task = app->GetProfileInt(Section("%s-COMMON"), "CUR TASK", 1);
  if (task < 1 || task > 4) task = 1;
  // OnCreate has already switched to task 1, and SwitchTask ignores the current task. Clearing
  // curTask forces a full switch, so the title is also set again after the files were loaded.
  curTask = 0;
  SwitchTask(task);
  // Brings the table's mark in line with the restored task. If the table reports this as a new
  // selection, SwitchTask returns at once because curTask already matches. Without a window the
  // rectangle is set directly.
  if (taskTbl.getSelectRect().anchorRow != task) {
    if (taskTbl.m_hWnd)
      taskTbl.SetSelectOneCell(task, 1);
    else
      taskTbl.getSelectRect() = ASelectRect{task, 1, task, 1};
  }
}

void CMainFrame::StoreProfile() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  // CSkysimApp::Start reads the position back under the same name, so the two must stay equal. The
  // keys below likewise have to match those in ReadProfile.
  SaveWndPos(this, kSection);
  app->WriteProfileString(Section("%s-PROCESS1"), "OBS FILE", pagesWnd.page1.filePath);
  const CString p2 = Section("%s-PROCESS2");
  const AMPage2& page2 = pagesWnd.page2;
  app->WriteProfileString(p2, "MODEL FILE", page2.modelPath);
  app->WriteProfileString(p2, "FOV RA", valToStr(page2.fovRA));
  app->WriteProfileString(p2, "FOV DEC", valToStr(page2.fovDec));
  app->WriteProfileString(p2, "EXT_MDL", page2.extMdl);
  app->WriteProfileInt(p2, "USE_EXT", page2.useExt);
  app->WriteProfileString(p2, "EXT_MDL_PATH", page2.extMdlPath);
  app->WriteProfileString(p2, "EXT_MDL_TSTEP", valToStr(page2.extMdlTStep));
  uvx.StoreToINI();
  pagesWnd.page3.StoreSettings();
  pagesWnd.page4.StoreSettings();
  app->WriteProfileInt(Section("%s-COMMON"), "CUR TASK", curTask);
}

void CMainFrame::OnClose() {
  // Both questions come before anything is written: a refusal leaves the window open and the
  // profile untouched, and a refusal on page 1 skips the question for page 2.
  if (!pagesWnd.page1.QuerySaveObs() || !pagesWnd.page2.QuerySaveModel()) return;
  StoreProfile();
  CFrameWnd::OnClose();
}

void CMainFrame::OnObsNew() {
  if (pagesWnd.page1.QuerySaveObs()) pagesWnd.page1.NewObs();
}
void CMainFrame::OnObsOpen() {
  if (pagesWnd.page1.QuerySaveObs()) pagesWnd.page1.OpenObs();
}
void CMainFrame::OnObsSave() { pagesWnd.page1.SaveObs(); }
void CMainFrame::OnObsSaveAs() { pagesWnd.page1.SaveObsAs(pagesWnd.page1.filePath); }
void CMainFrame::OnModelNew() {
  if (pagesWnd.page2.QuerySaveModel()) pagesWnd.page2.NewModel();
}
void CMainFrame::OnModelOpen() {
  if (pagesWnd.page2.QuerySaveModel()) pagesWnd.page2.OpenModel();
}
void CMainFrame::OnModelSave() { pagesWnd.page2.SaveModel(); }
void CMainFrame::OnModelSaveAs() { pagesWnd.page2.SaveModelAs(); }
// Goes through OnClose, so quitting from the menu asks the same questions and stores the profile.
void CMainFrame::OnQuit() { SendMessage(WM_CLOSE); }
