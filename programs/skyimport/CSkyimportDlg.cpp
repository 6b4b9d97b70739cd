/*
 * Connects the dialog's controls to a conversion that runs on a worker thread. OnConvert copies
 * the paths from the boxes on the interface thread, then starts convertWorker, which calls Convert
 * and reports back through the SkyimportReport overrides. busy_ blocks a second start and Cancel
 * during a run, while worker_ keeps the thread object until waitForWorker joins and deletes it.
 */
#include "CSkyimportDlg.h"

#include <platcore/CWinThread.h>
#include <platcore/uihooks.h>
#include <platgui/commctrl.h>

#include "res/resource.h"

BEGIN_MESSAGE_MAP(CSkyimportDlg, CDialog)
  ON_BN_CLICKED(IDC_CONVERT, OnConvert)
END_MESSAGE_MAP()

CSkyimportDlg::CSkyimportDlg(CWnd* parent) : CDialog(IDD_SKYIMPORT_DIALOG, parent) {
  icon_ = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDR_MAINFRAME));
}

CSkyimportDlg::~CSkyimportDlg() { waitForWorker(); }

void CSkyimportDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_INPUT_FILE, m_inPath);
  DDX_Text(pDX, IDC_OUTPUT_FILE, m_outPath);
}

BOOL CSkyimportDlg::OnInitDialog() {
  // Both boxes are subclassed before the base call, which loads the paths into them, so that text
  // already passes through CEditFile's handlers.
  input_.SubclassDlgItem(IDC_INPUT_FILE, this);
  output_.SubclassDlgItem(IDC_OUTPUT_FILE, this);
  CDialog::OnInitDialog();
  SetIcon(icon_, TRUE);
  SetIcon(icon_, FALSE);
  input_.m_bOpen = true;
  input_.m_defExt = "fts";
  input_.m_filter = "FTS files(*.FTS)|*.fts|All files(*.*)|*.*||";
  input_.m_title = "Open Image FTS file";
  input_.m_companion = &output_;
  output_.m_bOpen = false;
  output_.m_defExt = "exm";
  output_.m_filter = "EXM files(*.EXM)|*.exm|All files(*.*)|*.*||";
  output_.m_title = "Save As EXM file";
  return TRUE;
}

void CSkyimportDlg::OnConvert() {
  if (busy_ || !UpdateData(TRUE)) return;
  // A finished run still leaves its thread object behind; it is released here before worker_ is
  // overwritten.
  waitForWorker();
  busy_ = true;
  worker_ = AfxBeginThread(&CSkyimportDlg::convertWorker, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  if (!worker_) {
    busy_ = false;
    return;
  }
  // The thread starts suspended so that this is set before it can end; otherwise the object could
  // delete itself while waitForWorker still needs its handle.
  worker_->m_bAutoDelete = FALSE;
  worker_->ResumeThread();
}

UINT CSkyimportDlg::convertWorker(LPVOID dialog) {
  auto* dlg = static_cast<CSkyimportDlg*>(dialog);
  dlg->GetDlgItem(IDC_CONVERT)->EnableWindow(FALSE);
  dlg->GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
  dlg->Convert();
  dlg->GetDlgItem(IDC_CONVERT)->EnableWindow(TRUE);
  dlg->GetDlgItem(IDCANCEL)->EnableWindow(TRUE);
  dlg->busy_ = false;
  ::PostMessage(dlg->m_hWnd, WM_NULL, 0, 0);
  return 0;
}

void CSkyimportDlg::Convert() {
  messages_.clear();
  SetDlgItemText(IDC_MESSAGES, "");
  skyimport::Convert(m_inPath.GetString(), m_outPath.GetString(), *this);
}

void CSkyimportDlg::AppendMessage(const std::string& text) {
  // The whole log is kept because setting the control's text replaces what it showed.
  messages_ += text;
  SetDlgItemText(IDC_MESSAGES, messages_.c_str());
}

void CSkyimportDlg::SystemBox(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK); }

void CSkyimportDlg::SetProgress(int percent) {
  ::SendDlgItemMessage(m_hWnd, IDC_PROGRESS, PBM_SETPOS, (WPARAM)percent, 0);
}

// Does nothing without a worker, and clears the pointer after deletion, so repeated calls from
// OnConvert, OnCancel and the destructor are harmless.
void CSkyimportDlg::waitForWorker() {
  if (!worker_) return;
  ::WaitForSingleObject(worker_->m_hThread, INFINITE);
  delete worker_;
  worker_ = nullptr;
}

void CSkyimportDlg::OnCancel() {
  if (busy_) return;  // the conversion cannot be interrupted; Cancel is disabled meanwhile
  // Cancel also stores the typed paths, since InitInstance saves them afterwards.
  UpdateData(TRUE);
  waitForWorker();
  CDialog::OnCancel();
}
