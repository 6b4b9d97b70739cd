/*
 * Collects the run's settings in one object, through the fields and the browse buttons, and hands
 * them to a worker thread. The worker reports its end by a posted message, on which the dialog
 * joins and deletes it; until then worker_ is non-null and blocks a second run. Stopping goes
 * through the shared flag m_stop, raised before any wait for a worker that may still be busy. The
 * settings are loaded on construction and stored when the window is destroyed.
 */
#include "CEntromapDlg.h"

#include <memory>

#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <imaging/AMakeParDlg.h>
#include <imaging/AStopFlag.h>
#include <platcore/threads.h>
#include <platcore/uihooks.h>
#include <platgui/CFileDialog.h>
#include <platgui/CPaintDC.h>
#include <platgui/gdi.h>
#include <platgui/winapi.h>
#include <zid/AUVXFile.h>
#include <zid/AUVXSources.h>
#include <zid/AUVXTable.h>

#include "EntromapRun.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CEntromapDlg, CDialog)
  ON_BN_CLICKED(IDC_RUN, OnRun)
  ON_BN_CLICKED(IDC_BROWSE_ZID, OnBrowseZID)
  ON_BN_CLICKED(IDC_BROWSE_FOLDER, OnBrowseFolder)
  ON_BN_CLICKED(IDC_BROWSE_LOG, OnBrowseLog)
  ON_BN_CLICKED(IDC_MAKE_PAR, OnMakePar)
  ON_MESSAGE(WM_ENTROMAP_END, OnWorkerEnd)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

CEntromapDlg::CEntromapDlg(CWnd* parent)
    : CDialog(IDD_ENTROMAP_DIALOG, parent), settings(EntromapSettings::Defaults()),
      settingsPath(EntromapSettings::FilePath()) {
  m_hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
  // Loaded over the defaults set in the initializer list.
  settings.LoadFile(settingsPath);
}

// Covers a dialog destroyed with a worker still running; after OnDestroy there is nothing left to
// join.
CEntromapDlg::~CEntromapDlg() { EndWorker(); }

void CEntromapDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PROGRESS, m_progress);
  DDX_Text(pDX, IDC_SIGMA_E, settings.sigmaE);
  DDV_MinMaxDouble(pDX, settings.sigmaE, 1e-30, 1);
  // The two counts are exchanged through int locals and copied back only after the last range
  // check.
  int meIter = settings.meIterations, cleanIter = settings.cleanIterations;
  DDX_Text(pDX, IDC_ME_ITER, meIter);
  DDV_MinMaxInt(pDX, meIter, 1, 2147483647);
  DDX_Text(pDX, IDC_CONST, settings.constant);
  DDV_MinMaxDouble(pDX, settings.constant, -1e60, 1e60);
  DDX_Text(pDX, IDC_CLEAN_ITER, cleanIter);
  DDV_MinMaxInt(pDX, cleanIter, 1, 2147483647);
  DDX_Text(pDX, IDC_TAU, settings.tau);
  DDV_MinMaxDouble(pDX, settings.tau, 1e-15, 1e15);
  DDX_Text(pDX, IDC_GAIN, settings.gain);
  DDV_MinMaxDouble(pDX, settings.gain, 1e-15, 1);
  DDX_Text(pDX, IDC_FLUX, settings.flux);
  DDV_MinMaxDouble(pDX, settings.flux, 0, 1e60);
  settings.meIterations = meIter;
  settings.cleanIterations = cleanIter;
}

BOOL CEntromapDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  SetDlgItemText(IDC_ZID_PATH, settings.zidPath);
  SetDlgItemText(IDC_MAP_FOLDER, settings.mapFolder);
  SetDlgItemText(IDC_LOG_PATH, settings.logPath);
  m_progress.Set_XP_StyleBar();
  m_progress.SetWindowText("%d%%");
  m_progress.SetRange(0, 100);
  return TRUE;
}

// The run's messages come here too, so a hook may be called on the worker's thread.
void CEntromapDlg::Say(const CString& text) {
  if (messageHook)
    messageHook(text);
  else
    AfxMessageBox(text, MB_OK);
}

void CEntromapDlg::OnBrowseZID() {
  CString path = getfPath(settings.zidPath) + "*.zid";
  if (!fnFileDialog1(path, "Qel file (*.ZID)|*.zid", "", true, "zid", OFN_FILEMUSTEXIST))
    return;
  settings.zidPath = path;
  SetDlgItemText(IDC_ZID_PATH, path);
  // The parameters were set up from the previous file and do not carry over to the new one.
  settings.params.ClearAll();
}

void CEntromapDlg::OnBrowseFolder() {
  CString folder;
  if (!BrowseForFolder(this, folder, settings.mapFolder, "Select work folder")) return;
  // The folder is kept with a trailing slash: "/maps" becomes "/maps/", and an empty one becomes
  // "/".
  if (folder.IsEmpty() || folder.Right(1) != "/") folder += "/";
  settings.mapFolder = folder;
  SetDlgItemText(IDC_MAP_FOLDER, folder);
}

void CEntromapDlg::OnBrowseLog() {
  CString path = getfPath(settings.logPath) + "*.log";
  if (!fnFileDialog1(path, "Log file (*.LOG)|*.log", "", false, "log", 0)) return;
  settings.logPath = path;
  SetDlgItemText(IDC_LOG_PATH, path);
}

void CEntromapDlg::OnMakePar() {
  AUVXFile file;
  if (!file.Open(settings.zidPath, 0)) return;
  // The first entry of the SU table gives the source; without a table, or with an empty one, it
  // stays 1.
  int source = 1;
  if (std::unique_ptr<AUVXTable> su(file.GetTable("SU")); su) {
    AUVXSources list(*su);
    if (list.count() > 0) source = list(0).ID;
  }
  settings.params.Setup(file, source);
  // The file is local to this function, so the pointer is lent only while the dialog runs and is
  // taken back before the file goes.
  settings.params.SetZIDFile(&file);
  AMakeParDlg dlg;
  dlg.SetParameters(settings.params);
  dlg.DoModal();
  settings.params.SetZIDFile(nullptr);
}

void CEntromapDlg::OnRun() {
  if (!UpdateData(TRUE)) return;
  StartRun();
}

int CEntromapDlg::StartRun() {
  if (worker_) {
    Say("Already running ???");
    return 0;
  }
  SetDlgItemText(IDC_STATUS, "AfxBeginThread");
  // A stop raised during an earlier run would otherwise still be set and end the new one.
  RaiseStop(&m_stop, 0);
  // Created suspended so that auto-deletion is off and worker_ is set before the thread runs; a
  // quick run could otherwise end, and delete its object, before either was done.
  CWinThread* t = AfxBeginThread(&CEntromapDlg::Worker, this, THREAD_PRIORITY_LOWEST, 0, CREATE_SUSPENDED);
  if (!t) {
    Say("thread == NULL");
    return 0;
  }
  t->m_bAutoDelete = FALSE;  // kept until it has been waited for
  worker_ = t;
  t->ResumeThread();
  return 1;
}

UINT CEntromapDlg::Worker(LPVOID p) {
  CEntromapDlg& d = *static_cast<CEntromapDlg*>(p);
  if (CWnd* w = d.GetDlgItem(IDC_RUN)) w->EnableWindow(FALSE);
  EntromapRun run;
  run.clean = d.cleanHook;
  run.cleaning = &d.cleaning_;
  run.message = [&d](const CString& text) { d.Say(text); };
  run.Run(d.settings, d.GetDlgItem(IDC_STATUS), &d.m_progress, &d.m_stop);
  if (CWnd* w = d.GetDlgItem(IDC_RUN)) w->EnableWindow(TRUE);
  if (CWnd* w = d.GetDlgItem(IDC_SHOW_MAP)) w->EnableWindow(FALSE);
  // Posted rather than sent: the handler waits for this thread, so a sent message would leave each
  // waiting for the other.
  d.PostMessage(WM_ENTROMAP_END, 0, 0);
  return 0;
}

void CEntromapDlg::JoinWorker() {
  if (!worker_) return;
  ::WaitForSingleObject(worker_->m_hThread, INFINITE);
  // Auto-deletion was turned off in StartRun, so the object is deleted here, once the thread has
  // ended.
  delete worker_;
  worker_ = nullptr;
}

void CEntromapDlg::EndWorker() {
  if (!worker_) return;
  RaiseStop(&m_stop);
  JoinWorker();
}

LRESULT CEntromapDlg::OnWorkerEnd(WPARAM, LPARAM) {
  // No worker here means EndWorker joined it while the end message was still queued.
  if (!worker_) Say("-------");
  // The message is posted just before the worker returns, so this wait is short and needs no stop
  // flag.
  JoinWorker();
  if (closePending_) {
    // The window was closed during the CLEAN: it ends now that the worker has.
    closePending_ = 0;
    EndDialog(IDCANCEL);
    return 0;
  }
  Say("--------- END ---------");
  return 0;
}

void CEntromapDlg::OnCancel() {
  // During a run Cancel only asks for a stop and the dialog stays open; with no worker it closes
  // the dialog.
  RaiseStop(&m_stop);
  if (!worker_) CDialog::OnCancel();
}

void CEntromapDlg::OnClose() {
  // Waiting in EndWorker here would block the thread that the CLEAN's window needs in order to
  // end.
  if (worker_ && cleaning_.load()) {
    // The CLEAN's window runs on this thread, below this call: it takes the stop flag and ends, and the
    // worker's end message closes the dialog.
    RaiseStop(&m_stop);
    closePending_ = 1;
    return;
  }
  EndWorker();
  CDialog::OnClose();
}

void CEntromapDlg::OnDestroy() {
  // The worker uses the settings and the child controls, so it must end before the settings are
  // stored and the windows go.
  EndWorker();
  settings.StoreFile(settingsPath);
  CDialog::OnDestroy();
}

void CEntromapDlg::OnPaint() {
  if (!PaintIconic(this, m_hIcon)) CDialog::OnPaint();
}

HCURSOR CEntromapDlg::OnQueryDragIcon() { return (HCURSOR)m_hIcon; }
