/*
 * Runs the main window on the GUI thread and the self-calibration stages on one worker thread. A
 * command calls StartProcess, which copies m_parPath and m_project into the driver's parPath and
 * project and starts ProcessThread. The worker reports through the driver hooks, many of which go
 * through OnGui, and posts WM_RUN_END when RunProcess returns. EndOfRun then joins and deletes the
 * worker and enables the controls again. m_running and m_worker hold off opening, creating and
 * closing meanwhile, and the stop flag asks a run to end early.
 */
#include "app/ZorFFMainDlg.h"

#include <cstdio>

#include <colour/HLS.h>
#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <interaction/dialogs/AThreadDialog.h>
#include <platcore/profile.h>
#include <platcore/uihooks.h>
#include <platgui/CMenu.h>
#include <platgui/gdi.h>
#include <zid/AUVXFile.h>
#include <zid/ZIDTransform.h>

#include "app/ZorFFAboutDlg.h"
#include "app/ZorFFUnDocDlg.h"
#include "dialogs/ZorFFCLNParDlg.h"
#include "dialogs/ZorFFIMParDlg.h"
#include "dialogs/ZorFFInvertParDlg.h"
#include "dialogs/ZorFFNewFileDlg.h"
#include "dialogs/ZorFFSelfCalParDlg.h"
#include "project/ZIDOperations.h"
#include "project/ZorFFMakeParameters.h"
#include "project/ZorFFParFile.h"
#include "project/ZorFFParLayout.h"
#include "project/ZorFFSelfCalPar.h"
#include "project/ZorFFUVXTimes.h"
#include "res/resource.h"
#include "steps/ZorFFGainZID.h"
#include "views/QefCCYTNParDlg.h"
#include "views/ZorFFBLTimeDlg.h"
#include "views/ZorFFCPhDlg.h"
#include "views/ZorFFTimesDlg.h"
#include <windows/SuiteDocs.h>

BEGIN_MESSAGE_MAP(ZorFFMainDlg, CDialog)
  ON_COMMAND(ID_FILE_NEW, OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND(ID_EXIT, OnExit)
  ON_COMMAND(ID_INVERT_PAR, OnInvertPar)
  ON_COMMAND(ID_CLEAN_PAR, OnCleanPar)
  ON_COMMAND(ID_INIT_MODEL_PAR, OnInitModelPar)
  ON_COMMAND(ID_SELFCAL_PAR, OnSelfCalPar)
  ON_COMMAND(ID_TIME_TABLE, OnTimeTable)
  ON_COMMAND(ID_GAIN_FILE, OnGainFile)
  ON_COMMAND(ID_CLOSURE_PHASES, OnClosure)
  ON_COMMAND(ID_DRAW_COEFF, OnDrawCoeff)
  ON_COMMAND(ID_DRAW_VS_TIME, OnDrawVsTime)
  ON_COMMAND(ID_HELP_WEB, OnWeb)
  ON_COMMAND(ID_ABOUT, OnAbout)
  ON_COMMAND(ID_GAIN_STEP, OnGainStep)
  ON_BN_CLICKED(IDC_RESTART, OnRestart)
  ON_BN_CLICKED(IDC_INITIALIZE, OnInitialize)
  ON_BN_CLICKED(IDC_RUN, OnRunProcess)
  ON_BN_CLICKED(IDC_BACK, OnBackOne)
  ON_BN_CLICKED(IDC_BREAK, OnBreak)
  ON_BN_CLICKED(IDC_CLASSIC, OnClassic)
  ON_BN_CLICKED(IDC_UNDOC, OnUndoc)
  ON_WM_TIMER()
  ON_WM_DRAWITEM()
  ON_WM_INITMENUPOPUP()
  ON_MESSAGE(WM_RUN_END, OnRunEnd)
  ON_MESSAGE(WM_BLOCK_CLICK, OnBlockClick)
  ON_MESSAGE(kGuiCall, OnGuiCall)
END_MESSAGE_MAP()

namespace {

constexpr UINT kCountdownTimer = 2;
// The order matters: the names fill the priority box in this order, and StartProcess passes the
// selected index to GetPriorityConst as the level.
const char* const kPriorities[] = {"Idle", "Lowest", "Below", "Normal", "Above", "High", "Realtime"};
const int kLightIds[3] = {IDC_LIGHT_COUNTDOWN, IDC_LIGHT_MIDDLE, IDC_LIGHT_THREAD};
// Indexed by the line number that SetLine and LineText take, so the ids, the labels and m_lines
// must stay in the same order.
const int kLineIds[6] = {IDC_SOURCE, IDC_STOKES, IDC_FQID, IDC_GROUP, IDC_STATUS_LINE, IDC_STAGE_LINE};
const char* const kLineLabels[6] = {"Source: ", "Polarization/Stokes: ", "Frequency ID: ", "Frequency group #: ", "",
                                    ""};

// Puts the program's section prefix into the form: "%s-FILES" becomes "ZorFF-FILES".
CString section(const char* form) {
  CString s;
  s.Format(form, "ZorFF");
  return s;
}

}  // namespace

ZorFFMainDlg::ZorFFMainDlg(CWnd* parent)
    : CDialog(IDD_ITERIMAGE_DIALOG, parent), m_mapMutex(FALSE, kMapMutexName) {
  m_hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
  m_profilePath = getExePath() + "iterimage.ini";
  m_picture.LoadPicture(getExePath() + "hybrid.png");
  m_picture.LoadBlockRects(getExePath() + "hybrid.ari");
  for (int b : {kInitModel, kClean, kGain, kInvert}) m_picture.SetState(b, 2);
}

ZorFFMainDlg::~ZorFFMainDlg() {
  if (m_worker) {
    // Only reached when the program ends under a running worker: let it see the stop flag first.
    stop = 1;
    ::WaitForSingleObject(m_worker->m_hThread, 10000);
    // The dialog owns the thread object, because StartProcess turned m_bAutoDelete off.
    delete m_worker;
  }
}

void ZorFFMainDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_RUN_UP_TO, m_runUpTo);
  // The same 1 to 100 as the spin control's range. A value outside it makes UpdateData fail, which
  // TakeValues passes to the driver as 0.
  DDV_MinMaxInt(pDX, m_runUpTo, 1, 100);
}

BOOL ZorFFMainDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  CMenu menu;
  if (menu.LoadMenu(IDR_MAINMENU)) {
    suitedocs::FitHelpItem(menu.m_hMenu, ID_HELP_WEB);
    SetMenu(&menu);
    // The window uses the menu from here on; without Detach the local CMenu would destroy it at
    // the end of this block.
    menu.Detach();
  }
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  const int lighten[3] = {85, 90, 95};
  for (int k = 0; k < 3; ++k) {
    m_lights[k].SubclassDlgItem(kLightIds[k], this);
    m_lights[k].SetBkColor(HLS_TRANSFORM(highlight, lighten[k], 0));
  }
  for (AProgressCtrl* bar : {&m_stageBar, &m_passBar}) {
    bar->SubclassDlgItem(bar == &m_stageBar ? IDC_STAGE_BAR : IDC_PASS_BAR, this);
    bar->Set_XP_StyleBar();
    bar->ModifyStyleEx(WS_EX_STATICEDGE, 0);
  }
  if (CWnd* spin = GetDlgItem(IDC_SPIN)) spin->SendMessage(UDM_SETRANGE32, 1, 100);
  m_tree.maps = this;
  if (!m_tree.CreateInPlace(this, IDC_TREE)) AfxMessageBox("err frm");
  else m_tree.SendSelectItem(nullptr);
  m_picture.UpDateControl("", this, IDC_PICTURE, WS_CHILD | WS_VISIBLE);
  for (int k = 0; k < 6; ++k) {
    m_lines[k].UpDateControl("", this, kLineIds[k], WS_CHILD | WS_VISIBLE);
    m_lines[k].SetInfoStr(kLineLabels[k], 0);
  }
  m_lines[kStatus].SetTextFlag(0, 1);
  if (CWnd* box = GetDlgItem(IDC_PRIORITY)) {
    for (const char* p : kPriorities) box->SendMessage(CB_ADDSTRING, 0, (LPARAM)p);
    // Index 1 is "Lowest", the same level StartProcess falls back to when the box is missing.
    box->SendMessage(CB_SETCURSEL, 1, 0);
  }
  SetDlgItemInt(IDC_RUN_UP_TO, (UINT)m_runUpTo);
  ReadProfile();
  if (!m_parPath.IsEmpty()) {
    // The remembered path is taken out of m_parPath first and only OpenParFile puts it back. If
    // the file no longer opens, the dialog starts with no parameter file instead of a dead path.
    const CString path = m_parPath;
    m_parPath.Empty();
    OpenParFile(path);
  }
  // Set after OpenParFile, because ShowCounter checks this box from the file's counter. The flag
  // from the profile has the last word here and agrees with m_classic.
  CheckDlgButton(IDC_CLASSIC, m_classic ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void ZorFFMainDlg::ReadProfile() {
  const CString undoc = section("%s-UNDOC"), files = section("%s-FILES");
  // Without a profile entry the comparison flag is 1 and the classic flag 0.
  m_compare = (int)GetPrivateProfileInt(undoc, "VALUE", 1, m_profilePath);
  m_classic = (int)GetPrivateProfileInt(undoc, "CLASSIC", 0, m_profilePath);
  char buf[4096] = {0};
  GetPrivateProfileString(files, "Parameter file", "", buf, sizeof buf, m_profilePath);
  m_parPath = buf;
}

void ZorFFMainDlg::WriteProfile() {
  const CString undoc = section("%s-UNDOC"), files = section("%s-FILES");
  CString v;
  v.Format("%d", m_compare);
  WritePrivateProfileString(undoc, "VALUE", v, m_profilePath);
  v.Format("%d", m_classic);
  WritePrivateProfileString(undoc, "CLASSIC", v, m_profilePath);
  WritePrivateProfileString(files, "Parameter file", m_parPath, m_profilePath);
}

BOOL ZorFFMainDlg::DestroyWindow() {
  WriteProfile();
  return CDialog::DestroyWindow();
}

// Enter and Escape never close the dialog under a running worker.
void ZorFFMainDlg::OnOK() {}

void ZorFFMainDlg::OnCancel() {
  // WriteProfile and the close are both skipped while a worker exists. OnExit comes through here
  // too, so the menu command keeps the same rule.
  if (m_running || m_worker) return;
  WriteProfile();
  CDialog::OnCancel();
}

void ZorFFMainDlg::OnExit() { OnCancel(); }

int ZorFFMainDlg::OpenParFile(const CString& path) {
  ZorFFParFile f;
  ZorFFProject p;
  ZorFFIterCounter c;
  // Everything is read into locals first, and the members are assigned only after the open and
  // both reads succeed. A failure at any step leaves the current project in place.
  if (path.IsEmpty() || !f.Open(path, 0) || !f.ReadHeader(p) || !f.ReadCounter(c)) return 0;
  m_project = p;
  m_parPath = path;
  // Needs m_project and m_parPath already set: it builds the caption and the tree from them.
  RebuildTree();
  m_picture.SetAllMarks(0);
  ShowCounter(c);
  // Closed before UpdateControls, which opens the same parameter file again for its counter.
  f.Close();
  UpdateControls();
  return 1;
}

void ZorFFMainDlg::RebuildTree() {
  CString folder = m_project.workFolder;
  // The separator is added to the local copy for the caption only. The empty test comes first
  // because the last character is indexed at length minus one.
  if (folder.IsEmpty() || (folder[folder.GetLength() - 1] != '\\' && folder[folder.GetLength() - 1] != '/'))
    folder += "\\";
  SetWindowText("Qel Self-calibrate - " + m_project.prefix + " (" + folder + ")");
  if (m_tree.m_hWnd) m_tree.Rebuild(m_project, m_parPath);
}

void ZorFFMainDlg::RefreshSelection() {
  OnGui([&] { m_tree.RefreshSelection(); });
}

void ZorFFMainDlg::UpdateControls() {
  ZorFFParFile f;
  ZorFFIterCounter c;
  // With no readable parameter file the controls keep the state they had.
  if (m_parPath.IsEmpty() || !f.Open(m_parPath, 0) || !f.ReadCounter(c)) return;
  // The iteration count decides what may run next. At n = 0 only "Initialize" is on; from 1 on,
  // "Run" and "Restart" are. "Back" needs n = 3 at least: n - 1 is then 2, and backups 1 and 2
  // must exist.
  const int n = c.iteration;
  auto enable = [&](int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
  };
  // m_worker counts as running too, since it stays set until EndOfRun has joined the thread.
  const bool running = m_running || m_worker;
  if (running) {
    enable(IDC_BREAK, true);
    for (int id : {IDC_RUN, IDC_INITIALIZE, IDC_RESTART, IDC_BACK, IDC_RUN_UP_TO, IDC_PRIORITY}) enable(id, false);
    enable(IDC_POSTPONED, n != 0);
  } else {
    enable(IDC_BREAK, false);
    enable(IDC_POSTPONED, false);
    enable(IDC_RUN_UP_TO, true);
    enable(IDC_PRIORITY, true);
    // On only when going back can run: two iterations past "Initialize" and both backups there.
    enable(IDC_BACK, n - 1 >= 2 && IsFileExists(BackupName(m_parPath, n - 2)) && IsFileExists(BackupName(m_parPath, n - 1)));
    enable(IDC_RUN, n != 0);
    enable(IDC_INITIALIZE, n == 0);
    enable(IDC_RESTART, n != 0);
  }
  m_tree.RefreshSelection();
}

// Lets the worker touch controls by running fn on the thread that owns the window. With no window,
// or when already on that thread, fn runs at once.
void ZorFFMainDlg::OnGui(const std::function<void()>& fn) {
  if (!GetSafeHwnd() || ::GetCurrentThreadId() == ::GetWindowThreadProcessId(m_hWnd, nullptr)) {
    fn();
    return;
  }
  std::function<void()> call = fn;
  // SendMessage returns only after OnGuiCall has run the function. That keeps the address of the
  // local call valid, and also the locals that callers capture by reference; a posted message
  // would leave both dangling.
  SendMessage(kGuiCall, 0, (LPARAM)&call);
}

LRESULT ZorFFMainDlg::OnGuiCall(WPARAM, LPARAM l) {
  (*reinterpret_cast<std::function<void()>*>(l))();
  return 0;
}

// Reads the controls for the driver on the dialog's thread. The outputs are filled even when
// validation fails, so the caller must look at the result: 0 means the entry was not accepted.
int ZorFFMainDlg::TakeValues(int& runUpTo, int& classic) {
  BOOL ok = FALSE;
  OnGui([&] {
    ok = UpdateData(TRUE);
    runUpTo = m_runUpTo;
    classic = m_classic;
  });
  return ok ? 1 : 0;
}

int ZorFFMainDlg::PostponedStop() {
  int on = 0;
  OnGui([&] { on = IsDlgButtonChecked(IDC_POSTPONED) == BST_CHECKED; });
  return on;
}

// Changes only what the controls show; m_runUpTo and m_classic keep their values until UpdateData
// or OnClassic reads the controls.
void ZorFFMainDlg::ShowCounter(const ZorFFIterCounter& c) {
  OnGui([&] {
    SetDlgItemInt(IDC_SHOWN, (UINT)c.iteration);
    SetDlgItemInt(IDC_RUN_UP_TO, (UINT)c.runUpTo);
    CheckDlgButton(IDC_CLASSIC, c.classic ? BST_CHECKED : BST_UNCHECKED);
  });
}

void ZorFFMainDlg::SetLine(int line, const CString& text) {
  OnGui([&] {
    // kThread is not one of the six text lines: its text goes to the third light. Other numbers
    // outside 0 to 5 are ignored, as is a line whose window does not exist yet.
    if (line == kThread) m_lights[2].SetWindowText(text);
    else if (line >= 0 && line < 6 && m_lines[line].GetSafeHwnd()) m_lines[line].SetTextStr(text, 1);
  });
}

void ZorFFMainDlg::MarkBlocks(std::initializer_list<std::pair<int, int>> marks) {
  for (auto& [b, m] : marks) m_picture.SetMark(b, m);
  // The marks are kept by the picture even before it has a window; the repaint is requested only
  // once there is one.
  if (m_picture.GetSafeHwnd()) m_picture.Invalidate(FALSE);
}

void ZorFFMainDlg::AddConvergence(const CString& line) {
  OnGui([&] {
    CWnd* box = GetDlgItem(IDC_CONVERGENCE);
    if (!box) return;
    const LRESULT at = box->SendMessage(CB_ADDSTRING, 0, (LPARAM)line.GetString());
    // CB_ADDSTRING answers with the new index, or a negative value on failure. Selecting that
    // index keeps the latest line visible in the closed box.
    if (at >= 0) box->SendMessage(CB_SETCURSEL, (WPARAM)at, 0);
  });
}

void ZorFFMainDlg::ClearConvergence() {
  OnGui([&] {
    if (CWnd* box = GetDlgItem(IDC_CONVERGENCE)) box->SendMessage(CB_RESETCONTENT, 0, 0);
  });
}

void ZorFFMainDlg::StageRange(int items) {
  if (m_stageBar.GetSafeHwnd()) m_stageBar.SetRange32(0, items);
}

void ZorFFMainDlg::StagePos(int visited) {
  if (m_stageBar.GetSafeHwnd()) m_stageBar.SetPos(visited);
}

int ZorFFMainDlg::LockMaps() {
  // The wait is bounded by m_mapWaitMs. After a result of 1 the caller holds the mutex and must
  // call UnlockMaps; after 0 it must not.
  if (m_mapMutex.Lock(m_mapWaitMs)) return 1;
  SetLine(kStatus, "Map files are busy");
  return 0;
}

void ZorFFMainDlg::ClearAllMarks() {
  m_picture.SetAllMarks(0);
  if (m_picture.GetSafeHwnd()) m_picture.Invalidate(FALSE);
}

UINT ZorFFMainDlg::ProcessThread(LPVOID param) {
  auto* dlg = static_cast<ZorFFMainDlg*>(param);
  // The end is posted, not sent: EndOfRun waits for this thread to finish, so a sent message would
  // leave the two threads waiting for each other.
  const int r = dlg->RunProcess(dlg->m_mode);
  ::PostMessage(dlg->m_hWnd, WM_RUN_END, (WPARAM)r, 0);
  return (UINT)r;
}

// Starts the one worker for a mode: 0 makes a new project's initial files, 1 initializes, 2 runs,
// 3 does the gain step and 4 goes back one. It must be called on the dialog's thread, as it reads
// and sets controls directly.
int ZorFFMainDlg::StartProcess(int mode) {
  if (m_worker) return 0;
  int level = 1;
  if (CWnd* box = GetDlgItem(IDC_PRIORITY)) level = (int)box->SendMessage(CB_GETCURSEL, 0, 0);
  if (CMenu* sys = GetSystemMenu(FALSE)) sys->EnableMenuItem(6, MF_BYPOSITION | MF_GRAYED);
  m_mode = mode;
  // Clears a "Break" left from an earlier run, which would otherwise stop this one at its start.
  stop = 0;
  // The driver works on its own copies of the path and the project, so they must be filled before
  // the thread is resumed.
  parPath = m_parPath;
  project = m_project;
  // Created suspended so that m_bAutoDelete, m_running and the controls are set before the worker
  // can run. A short run could otherwise end, and delete its thread object, before these lines are
  // reached.
  m_worker = AfxBeginThread(ProcessThread, this, GetPriorityConst(level), 0, CREATE_SUSPENDED);
  if (!m_worker) return 0;
  m_worker->m_bAutoDelete = FALSE;
  m_running = 1;
  UpdateControls();
  m_worker->ResumeThread();
  return 1;
}

void ZorFFMainDlg::EndOfRun() {
  if (m_worker) {
    ::WaitForSingleObject(m_worker->m_hThread, INFINITE);  // it posted its end and is returning
    // Deleted only after the wait, and m_worker is cleared at once, because UpdateControls below
    // and the command guards test it.
    delete m_worker;
    m_worker = nullptr;
  }
  m_running = 0;
  KillTimer(kCountdownTimer);
  // Only going back (mode 4) hands the driver's project to the dialog, and only if the dialog
  // still has the same parameter file; after the other modes m_project stays as it was.
  if (parPath == m_parPath && m_mode == 4) m_project = project;
  UpdateControls();
  CheckDlgButton(IDC_POSTPONED, BST_UNCHECKED);
  if (CMenu* sys = GetSystemMenu(FALSE)) sys->EnableMenuItem(6, MF_BYPOSITION | MF_ENABLED);
  m_lights[2].SetWindowText("");
  m_lights[1].SetWindowText("");
  // Back to the colour OnInitDialog gave this light, after the countdown's red.
  m_lights[0].SetBkColor(HLS_TRANSFORM(::GetSysColor(COLOR_HIGHLIGHT), 85, 0));
  m_lights[0].SetWindowText("");
  m_countdown = -1;
}

LRESULT ZorFFMainDlg::OnRunEnd(WPARAM, LPARAM) {
  // The worker must be gone before a pending restart, which takes over parPath and project and
  // goes back to the beginning on this thread.
  EndOfRun();
  if (m_restartPending) {
    m_restartPending = 0;
    m_lines[kStatus].SetTextStr("", 1);
    RestartProject();
  }
  return 0;
}

void ZorFFMainDlg::RestartProject() {
  ZorFFParFile f;
  if (m_parPath.IsEmpty() || !f.Open(m_parPath, 0)) return;
  // BackToBegin belongs to the driver, so it gets the dialog's current path and project first, as
  // StartProcess does for a run.
  parPath = m_parPath;
  project = m_project;
  BackToBegin(f);
  // The file is closed before UpdateControls reads the new counter from it.
  f.Close();
  UpdateControls();
}

void ZorFFMainDlg::OnRestart() {
  if (!m_worker) RestartProject();
}

void ZorFFMainDlg::OnInitialize() { StartProcess(1); }
void ZorFFMainDlg::OnRunProcess() { StartProcess(2); }
void ZorFFMainDlg::OnBackOne() { StartProcess(4); }
void ZorFFMainDlg::OnGainStep() { StartProcess(3); }

// Raises both stop flags, one for the worker and one for a gain file being written, and starts the
// countdown. The stop is only a request: the run ends when the worker sees the flag.
void ZorFFMainDlg::OnBreak() {
  stop = 1;
  m_gainFileStop = 1;
  m_countdown = 10;
  SetTimer(kCountdownTimer, 1000);
}

void ZorFFMainDlg::OnTimer(UINT_PTR id) {
  CDialog::OnTimer(id);
  if (id != kCountdownTimer) return;
  if (m_worker) {
    // The lightening goes from 4 * 10 + 55 = 95 at the first tick down to 55 at 0, so the red
    // deepens as the time runs out. The ticks show 10, 9 and so on to 0, and the question comes
    // with the 0.
    m_lights[0].SetBkColor(HLS_TRANSFORM(RGB(192, 0, 0), 4 * m_countdown + 55, 0));
    CString t;
    t.Format("%d", m_countdown);
    m_lights[0].SetWindowText(t);
    if (m_running && m_countdown <= 0) {
      // Stopped before the question, since a message box runs its own message loop and further
      // ticks would open it again.
      KillTimer(kCountdownTimer);
      if (AfxMessageBox("After 10 second process not cancel. Do you abort it?", MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // The worker has the stop flag; the files are taken back once it has ended (message 1233).
        m_restartPending = 1;
        m_lines[kStatus].SetTextStr("Waiting for the run to stop...", 1);
      }
      m_countdown = -1;
    }
  } else {
    // No worker is left to wait for, as after a "Break" that concerned only the gain file.
    KillTimer(kCountdownTimer);
  }
  --m_countdown;
}

void ZorFFMainDlg::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
  CDialog::OnInitMenuPopup(popup, index, sysMenu);
  if (!popup || sysMenu) return;
  const UINT state = (m_running || m_worker) ? MF_GRAYED : MF_ENABLED;
  // Ids that this popup does not contain are left alone by EnableMenuItem, so one list serves the
  // different menus.
  for (UINT id : {ID_FILE_NEW, ID_FILE_OPEN, ID_EXIT, ID_DRAW_COEFF}) popup->EnableMenuItem(id, MF_BYCOMMAND | state);
}

LRESULT ZorFFMainDlg::OnBlockClick(WPARAM block, LPARAM) {
  if (m_running || m_worker) return 0;
  // A block click is sent on as the matching menu command, so both ways reach the same handler.
  switch ((int)block) {
    case kInitModel: SendMessage(WM_COMMAND, ID_INIT_MODEL_PAR, 0); break;
    case kClean: SendMessage(WM_COMMAND, ID_CLEAN_PAR, 0); break;
    case kGain: SendMessage(WM_COMMAND, ID_SELFCAL_PAR, 0); break;
    case kInvert: SendMessage(WM_COMMAND, ID_INVERT_PAR, 0); break;
    default: break;
  }
  return 0;
}

void ZorFFMainDlg::OnFileNew() {
  if (m_running || m_worker) return;
  // The dialog edits a copy, so leaving it without OK changes nothing in m_project.
  ZorFFProject p = m_project;
  if (NewParameters(p) == IDOK) MakeNewProject(p);
}

int ZorFFMainDlg::NewParameters(ZorFFProject& p) {
  ZorFFNewFileDlg dlg(p, this);
  const int r = (int)dlg.DoModal();
  if (r == IDOK) p = dlg.m_project;
  return r;
}

int ZorFFMainDlg::MakeNewProject(ZorFFProject& p) {
  if (m_running || m_worker) return 0;
  // The parameter file takes the project's base path: a base of "/data/a" gives "/data/a.sfp".
  const CString path = p.BasePath() + ".sfp";
  ZorFFIterCounter c;
  if (!CreateNewParFile(path, p, c)) return 0;
  m_project = p;
  m_parPath = path;
  RebuildTree();
  m_picture.SetAllMarks(0);
  ShowCounter(c);
  UpdateControls();
  ClearConvergence();
  // Last, because StartProcess copies m_parPath and m_project for the worker. The result is 1 once
  // the parameter file is made, whatever StartProcess answers.
  StartProcess(0);
  return 1;
}

void ZorFFMainDlg::OnFileOpen() {
  if (m_running || m_worker) return;
  CString path = "*.sfp";
  if (!m_parPath.IsEmpty()) {
    std::string p = m_parPath.GetString();
    const size_t slash = p.find_last_of("/\\");
    if (slash != std::string::npos) path = CString(p.substr(0, slash + 1).c_str()) + "*.sfp";
  }
  if (fnFileDialog1(path, "Qel Self Calibration parameters files (*.sfp)|*.sfp|All files (*.*)|*.*||", "", true, "ahp",
                    0))
    OpenParFile(path);
}

void ZorFFMainDlg::OnClassic() { m_classic = IsDlgButtonChecked(IDC_CLASSIC) == BST_CHECKED; }

void ZorFFMainDlg::OnUndoc() {
  ZorFFUnDocDlg dlg(this);
  // The two flags are opposites: a check in the dialog means m_compare = 0, and the result is
  // turned round again after OK.
  dlg.m_correctInput = m_compare == 0;
  if (dlg.DoModal() == IDOK) m_compare = dlg.m_correctInput ? 0 : 1;
}

void ZorFFMainDlg::OnAbout() {
  ZorFFAboutDlg dlg(this);
  dlg.DoModal();
}

void ZorFFMainDlg::OnWeb() {
  suitedocs::OpenReadme();
}

void ZorFFMainDlg::OnInvertPar() { ParameterCommand(ID_INVERT_PAR); }
void ZorFFMainDlg::OnCleanPar() { ParameterCommand(ID_CLEAN_PAR); }
void ZorFFMainDlg::OnInitModelPar() { ParameterCommand(ID_INIT_MODEL_PAR); }
void ZorFFMainDlg::OnSelfCalPar() { ParameterCommand(ID_SELFCAL_PAR); }
void ZorFFMainDlg::OnGainFile() { CreateGainFile(); }

void ZorFFMainDlg::CreateGainFile() {
  if (m_parPath.IsEmpty()) return;
  CString path = m_project.BasePath() + "_G.zid";
  if (!fnFileDialog1(path, "Qel files (*.ZID)|*.zid|All files (*.*)|*.*||", "", false, "zid", 0)) return;
  const CString initial = m_project.InitialZIDName(), corrected = m_project.CorrectedZIDName();
  // Both work files are inputs of the gain file, so writing over either would destroy what is
  // being read.
  if (path == initial || path == corrected) {
    AfxMessageBox("The gain file cannot replace a work file of the project");
    return;
  }
  // The command's own stop flag, down when it starts: a "Break" of an earlier run (or of the running one,
  // which must still stop) does not stop it before it begins.
  m_gainFileStop = 0;
  CString why;
  const int made = ZorFFWriteGainZID(initial, corrected, path, &m_passBar, &m_gainFileStop, &why);
  // The pass bar is cleared whether or not the file was made.
  m_passBar.SetPos(0);
  // An empty reason after a failure is reported as a stop; otherwise the reason is added to the
  // message.
  if (!made) AfxMessageBox(why.IsEmpty() ? CString("The gain file was not made: stopped.") : "The gain file was not made. " + why);
}
void ZorFFMainDlg::OnClosure() { ParameterCommand(ID_CLOSURE_PHASES); }
void ZorFFMainDlg::OnDrawCoeff() { ParameterCommand(ID_DRAW_COEFF); }
void ZorFFMainDlg::OnDrawVsTime() { ParameterCommand(ID_DRAW_VS_TIME); }
void ZorFFMainDlg::OnTimeTable() { ParameterCommand(ID_TIME_TABLE); }

// The parameter and view commands over the open parameter file; those not built yet show a note.
void ZorFFMainDlg::ParameterCommand(UINT id) {
  // One open file serves the whole command: the dialogs take it by reference, so it must stay open
  // until DoModal returns.
  ZorFFParFile f;
  if (m_parPath.IsEmpty() || !f.Open(m_parPath, 0)) return;
  if (id == ID_TIME_TABLE) {
    ShowTimeTable(f);
  } else if (id == ID_CLEAN_PAR) {
    ZorFFCLNParDlg dlg(f, m_project, this);
    dlg.DoModal();
  } else if (id == ID_INVERT_PAR) {
    InvertParameters(f);
  } else if (id == ID_INIT_MODEL_PAR) {
    ZorFFIMParDlg dlg(f, m_project, this);
    dlg.DoModal();
  } else if (id == ID_CLOSURE_PHASES) {
    ZorFFCPhDlg dlg(f, m_project, this);
    dlg.DoModal();
  } else if (id == ID_DRAW_VS_TIME) {
    ZorFFBLTimeDlg dlg(f, m_project, this);
    dlg.DoModal();
  } else if (id == ID_DRAW_COEFF) {
    // Only a table that opens and whose header reads.
    ZorFFYTNFile table(m_project.GainTableName(), 0);
    if (!table.IsGood()) return;
    QefCCYTNParDlg dlg(table, m_project, this);
    dlg.DoModal();
  } else if (id == ID_SELFCAL_PAR) {
    // The switches go back whichever button closed the dialog.
    ZorFFSelfCalPar sc;
    // If the section is not found, the dialog gets the default switches.
    if (f.SeekSection(sfp::kSelfCal)) sc.Load(f);
    ZorFFSelfCalParDlg dlg(f, m_project, this);
    dlg.SetSwitches(sc);
    dlg.DoModal();
    const ZorFFSelfCalPar back = dlg.Switches();
    // The section is sought again because the load, and the dialog that shares f, may have moved
    // the file position.
    if (!f.SeekSection(sfp::kSelfCal) || !back.Store(f))
      m_lines[kStatus].SetTextStr("The self-calibration parameters were not written", 1);
  } else {
    m_lines[kStatus].SetTextStr("This dialog is not available in this version.", 1);
  }
}

void ZorFFMainDlg::InvertParameters(ZorFFParFile& f) {
  // Declared before the sheet, which gets its address, so the input file outlives the sheet.
  AUVXFile zid;
  if (!zid::OpenForReading(zid, m_project.zidPath)) {
    AfxMessageBox("Can`t open ZID-File: " + m_project.zidPath);
    return;
  }
  std::vector<ZorFFMakeParameters> records;
  // s walks all sources, while k counts only the selected ones, because the make-map records hold
  // no entry for the others. With sources 0 and 2 selected out of three, they use records 0 and 1.
  for (int s = 0, k = 0; s < m_project.params.count(); ++s) {
    if (!m_project.params(s).selected) continue;
    ZorFFMakeParameters p;
    // A record that is missing or does not load ends the command before the sheet opens, so
    // nothing is written back.
    if (!f.SeekRecord(sfp::kMake, k++) || !p.Load(f)) return;
    p.Setup(zid, m_project.params(s).Number());
    records.push_back(p);
  }
  if (records.empty()) return;
  ZorFFInvertParDlg sheet(&zid, this);
  sheet.SetParameters(records);
  if (sheet.DoModal() != IDOK) return;
  // The vector was filled in record order, so its index k is again the record number used for
  // loading.
  for (int k = 0; k < (int)records.size(); ++k)
    if (!f.SeekRecord(sfp::kMake, k) || !records[k].Store(f)) {
      m_lines[kStatus].SetTextStr("The invert parameters were not written", 1);
      return;
    }
}

void ZorFFMainDlg::ShowTimeTable(ZorFFParFile& f) {
  ZorFFTimesDlg dlg(this);
  // A list that does not read is reported in the status line, and the dialog opens all the same.
  if (!f.ReadTimes(dlg.times)) m_lines[kStatus].SetTextStr("The times list of the parameter file does not read", 1);
  dlg.DoModal();
}

// The "Undocumented" button: a small raised button face with three dots, sunken while pressed.
void ZorFFMainDlg::OnDrawItem(int id, LPDRAWITEMSTRUCT dis) {
  if (id != IDC_UNDOC || !dis) {
    CDialog::OnDrawItem(id, dis);
    return;
  }
  CDC* dc = CDC::FromHandle(dis->hDC);
  CRect r(dis->rcItem);
  const bool pressed = (dis->itemState & ODS_SELECTED) != 0;
  dc->FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
  dc->DrawEdge(&r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  const COLORREF dot = ::GetSysColor((dis->itemState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  // While pressed, the dots move one pixel right and down with the sunken face.
  const int cx = (r.left + r.right) / 2 + (pressed ? 1 : 0), cy = (r.top + r.bottom) / 2 + (pressed ? 1 : 0);
  // The dots stand in a column, each 2 by 2 pixels and 5 apart: with cy = 10 their tops are at 4,
  // 9 and 14.
  for (int k = -1; k <= 1; ++k) dc->FillSolidRect(cx - 1, cy + 5 * k - 1, 2, 2, dot);
}
