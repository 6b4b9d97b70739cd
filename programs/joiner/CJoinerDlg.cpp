/*
 * Collects input paths and an output name, then runs the merge on a worker thread while the dialog
 * stays responsive. OnOK opens the run, starts joinWorker and dispatches messages until the thread
 * ends; only then does it close the run and show the log. The worker shares m_progress and m_break
 * with the dialog, and m_running tells OnOK and OnCancel that a merge is under way.
 */
#include "CJoinerDlg.h"

#include <vector>

#include <foundation/FileDialog.h>
#include <foundation/FilePath.h>
#include <platcore/msgqueue.h>
#include <platcore/threads.h>
#include <platcore/uihooks.h>
#include <platgui/CFileDialog.h>
#include <platgui/CMenu.h>
#include <platgui/CPaintDC.h>
#include <platgui/gdi.h>
#include <platgui/winapi.h>

#include "CAboutDlg.h"
#include "MergeLog.h"
#include "MergeZIDFiles.h"
#include "res/resource.h"

namespace {

const char kFilter[] = "Qel file (*.ZID)|*.zid";

// Points at locals of OnOK, which stay valid because OnOK waits for the thread before it returns.
struct Job {
  JoinRun* run;
  CJoinerDlg* dlg;
  MergeLog* log;
};

unsigned joinWorker(void* p) {
  Job& j = *static_cast<Job*>(p);
  return j.run->Run(&j.dlg->m_progress, &j.dlg->m_break, *j.log) ? 1 : 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CJoinerDlg, CDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_BN_CLICKED(IDC_ADD, OnAdd)
  ON_BN_CLICKED(IDC_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CJoinerDlg::CJoinerDlg(CWnd* parent) : CDialog(IDD_JOINER_DIALOG, parent) {
  m_hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
}

void CJoinerDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_INPUTS, m_list);
  DDX_Control(pDX, IDC_PROGRESS, m_progress);
  DDX_Control(pDX, IDC_STORE, m_store);
}

BOOL CJoinerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CString about;
  if (CMenu* sys = GetSystemMenu(FALSE); sys && plat::LoadResourceString(IDS_ABOUTBOX, about) && !about.IsEmpty()) {
    sys->AppendMenu(MF_SEPARATOR);
    sys->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
  }
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  // The order matters: OnOK takes an index above 0 as conjugate, so no selection (-1) counts as
  // Normal.
  m_store.AddString("Normal");
  m_store.AddString("Conjugate");
  m_store.SetCurSel(0);
  m_progress.SetRange(0, 100);
  m_progress.ShowWindow(SW_HIDE);
  return TRUE;
}

CString CJoinerDlg::DefaultOutput(const CString& input) { return getfPath(input) + getfName(input) + "_un.zid"; }

void CJoinerDlg::AddPath(const CString& path) {
  // SetSel(k) relies on the list box rows having the same order as m_paths.
  for (int k = 0; k < m_paths.count(); ++k)
    if (m_paths(k) == path) {
      m_list.SetSel(k, TRUE);
      if (k == 0) SetDlgItemText(IDC_OUTPUT, DefaultOutput(path));
      return;
    }
  if (m_paths.count() == 0) SetDlgItemText(IDC_OUTPUT, DefaultOutput(path));
  m_paths.Add(path);
  const int at = m_list.AddString(path);
  m_list.SetSel(at, TRUE);
}

void CJoinerDlg::OnAdd() {
  char buffer[1024] = "*.zid";
  CFileDialog dlg(TRUE, ".zid", buffer, OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT,
                  "Qel file (*.ZID)|*.zid|All files (*.*)|*.*||", this);
  dlg.m_ofn.lpstrFile = buffer;
  dlg.m_ofn.nMaxFile = sizeof(buffer);
  if (dlg.DoModal() != IDOK) return;
  // Clears the old selection, so that afterwards just the paths picked now are selected.
  m_list.SetSel(-1, FALSE);
  CFileDialog::POSITION pos = dlg.GetStartPosition();
  while (pos) AddPath(dlg.GetNextPathName(pos));
}

void CJoinerDlg::OnDelete() {
  // Goes from the last row down, since a deletion shifts the rows after it; both lists lose the
  // same index.
  for (int k = m_list.GetCount() - 1; k >= 0; --k)
    if (m_list.GetSel(k) > 0) {
      m_list.DeleteString(k);
      m_paths.DeleteItems(k, 1);
    }
}

void CJoinerDlg::OnBrowse() {
  CString text;
  GetDlgItemText(IDC_OUTPUT, text);
  CString path = getfPath(text) + ".zid";
  if (fnFileDialog1(path, kFilter, "Save Output file", false, "zid", 4100)) SetDlgItemText(IDC_OUTPUT, path);
}

void CJoinerDlg::ShowMessages(const MergeLog& log) {
  for (const MergeLog::Entry& e : log.Entries()) {
    CString text = e.text;
    // The count includes the first occurrence, so 3 is shown as "2 further".
    if (e.count > 1) text.AppendFormat("\n(%d further)", e.count - 1);
    AfxMessageBox(text, MB_OK);
  }
}

void CJoinerDlg::OnOK() {
  // The wait loop below dispatches messages, so this handler can be entered again during a run.
  if (m_running) return;
  std::vector<CString> inputs;
  for (int k = 0; k < m_paths.count(); ++k) inputs.push_back(m_paths(k));
  CString output;
  GetDlgItemText(IDC_OUTPUT, output);
  JoinRun run(inputs, output, m_store.GetCurSel() > 0);
  MergeLog log;
  // Open fails before the buttons change, so there is nothing to restore on this path.
  if (!run.Open(log)) {
    ShowMessages(log);
    return;
  }
  SetDlgItemText(IDCANCEL, "Break");
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  m_progress.SetPos(0);
  m_progress.ShowWindow(SW_SHOW);
  m_break = 0;
  m_running = 1;
  Job job{&run, this, &log};
  unsigned id = 0;
  HANDLE h = (HANDLE)_beginthreadex(nullptr, 0, &joinWorker, &job, 0, &id);
  if (h) {
    // Waiting in slices of 25 ms lets a click on Break reach OnCancel while the merge runs.
    while (::WaitForSingleObject(h, 25) == WAIT_TIMEOUT) {
      MSG msg;
      if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
      if (m_onWaitStep) m_onWaitStep();
    }
    ::CloseHandle(h);
  }
  m_running = 0;
  SetDlgItemText(IDCANCEL, "Close");
  GetDlgItem(IDOK)->EnableWindow(TRUE);
  m_progress.ShowWindow(SW_HIDE);
  // Also removes the scratch file made by Open when the thread could not be started.
  run.Close();
  ShowMessages(log);
}

void CJoinerDlg::OnCancel() {
  if (m_running) {
    // Just asks the worker to stop; the dialog stays open until OnOK has seen the thread end.
    m_break = 1;
    return;
  }
  CDialog::OnCancel();
}

void CJoinerDlg::OnSysCommand(UINT id, LPARAM lParam) {
  // Windows uses the low four bits of a system command itself, so they are masked off before the
  // comparison.
  if ((id & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about(this);
    about.DoModal();
    return;
  }
  CDialog::OnSysCommand(id, lParam);
}

void CJoinerDlg::OnPaint() {
  if (!PaintIconic(this, m_hIcon)) CDialog::OnPaint();
}

HCURSOR CJoinerDlg::OnQueryDragIcon() { return (HCURSOR)m_hIcon; }
