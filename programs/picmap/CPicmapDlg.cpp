/*
 * Shows the output path, picture size, unit and axis ranges, and converts the picture on a worker
 * thread. OnOK copies the controls into the members, starts the worker, which builds its job from
 * those members, and pumps messages until it ends. The worker's exit code decides whether the
 * dialog closes.
 */
#include "CPicmapDlg.h"

#include <platcore/msgqueue.h>
#include <platcore/threads.h>
#include <platcore/uihooks.h>
#include <platgui/CFileDialog.h>
#include <platgui/CImage.h>

#include "res/resource.h"

BEGIN_MESSAGE_MAP(CPicmapDlg, CDialog)
  ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CPicmapDlg::CPicmapDlg(CWnd* parent) : CDialog(IDD_PICMAP_DIALOG, parent) {
  icon_ = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
}

void CPicmapDlg::DoDataExchange(CDataExchange* pDX) {
  // Runs both ways: UpdateData(TRUE) reads the controls into the members, and UpdateData(FALSE)
  // fills the controls from them.
  DDX_Text(pDX, IDC_OUTPUT, m_path);
  DDX_Text(pDX, IDC_XMIN, m_xmin);
  DDV_MinMaxDouble(pDX, m_xmin, -1e38, 1e38);
  DDX_Text(pDX, IDC_XMAX, m_xmax);
  DDX_Text(pDX, IDC_YMIN, m_ymin);
  DDX_Text(pDX, IDC_YMAX, m_ymax);
  DDX_Text(pDX, IDC_ZMIN, m_zmin);
  DDX_Text(pDX, IDC_ZMAX, m_zmax);
  DDX_Text(pDX, IDC_XSIZE, m_xsize);
  DDX_Text(pDX, IDC_YSIZE, m_ysize);
  DDX_Text(pDX, IDC_UNIT, m_unit);
  DDX_Control(pDX, IDC_PROGRESS, m_progress);
}

BOOL CPicmapDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetIcon(icon_, TRUE);
  SetIcon(icon_, FALSE);
  StylePicmapBar(m_progress);
  return TRUE;
}

void CPicmapDlg::OnBrowse() {
  CString path;
  GetDlgItemText(IDC_OUTPUT, path);
  CFileDialog dlg(FALSE, "exm", path, OFN_HIDEREADONLY, "Qel map files (*.EXM)|*.exm|All files (*.*)|*.*||", nullptr);
  if (dlg.DoModal() == IDOK) SetDlgItemText(IDC_OUTPUT, dlg.GetPathName());
}

unsigned CPicmapDlg::conversionWorker(void* dialog) {
  auto* dlg = static_cast<CPicmapDlg*>(dialog);
  PicmapJob job;
  job.output = dlg->m_path;
  job.range.x = TMnMx(dlg->m_xmin, dlg->m_xmax);
  job.range.y = TMnMx(dlg->m_ymin, dlg->m_ymax);
  job.range.z = TMnMx(dlg->m_zmin, dlg->m_zmax);
  job.unit = dlg->m_unit;
  CString message;
  // Without a picture the code is 1 and the message stays empty, so no box appears.
  DWORD code = dlg->m_image ? picmap::Convert(*dlg->m_image, job, &dlg->m_progress, message) : 1;
  if (code != 0 && !message.IsEmpty()) AfxMessageBox(message, MB_OK);
  return code;
}

void CPicmapDlg::OnOK() {
  // Must come before the thread starts, since the worker reads these members; input that cannot be
  // read stops here.
  if (!UpdateData(TRUE)) return;
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
  unsigned id = 0;
  HANDLE h = (HANDLE)_beginthreadex(nullptr, 0, &CPicmapDlg::conversionWorker, this, CREATE_SUSPENDED, &id);
  DWORD code = 1;
  if (h) {
    ::SetThreadPriority(h, THREAD_PRIORITY_ABOVE_NORMAL);
    ::ResumeThread(h);
    // The worker updates the bar, whose window belongs to this thread, so messages must keep
    // flowing or both threads could wait for each other. Each pass waits up to 10 ms and handles
    // at most one queued message.
    while (::WaitForSingleObject(h, 10) == WAIT_TIMEOUT) {
      MSG msg;
      if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    }
    ::GetExitCodeThread(h, &code);
    ::CloseHandle(h);
  } else {
    AfxMessageBox("Can`t start the conversion", MB_OK);
  }
  GetDlgItem(IDCANCEL)->EnableWindow(TRUE);
  GetDlgItem(IDOK)->EnableWindow(TRUE);
  m_progress.SetPos(0);
  m_progress.SetWindowText("");
  // After a failure the dialog stays open so that the settings can be changed and tried again.
  if (code == 0) EndDialog(IDOK);
}
