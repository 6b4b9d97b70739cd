/*
 * Shows the progress of a job while a worker thread prints it. A one-shot timer starts the worker,
 * which prints the document and posts WM_APRINT_DONE; OnPrintDone then waits for the thread,
 * finishes the job and closes the dialog with the result. Cancel only raises the shared abort
 * flag, which the page loop checks after each page. The print info, context and job are borrowed
 * and used by the worker, so the thread must end before they go.
 */
#include "print/APrintingDialog.h"

#include <algorithm>
#include <atomic>

#include <platcore/CWinApp.h>
#include <platcore/uihooks.h>
#include <platgui/CDC.h>
#include <platgui/CPrintInfo.h>
#include <platgui/resources.h>

#include "print/APrintOut.h"
#include "print/APrinter.h"

namespace {

constexpr UINT_PTR kStartTimer = 1;

CString printText(UINT id, const CString& inserted) {
  CString s;
  plat::LoadResourceString(id, s);
  s.Replace("%1", inserted);
  return s;
}

// The first n characters of a UTF-8 text, never part of one.
CString firstCharacters(const CString& s, int n) {
  int at = 0, len = s.GetLength();
  for (int count = 0; at < len; ++at) {
    // Bytes of the form 10xxxxxx continue a character and are not counted. The loop stops at the
    // lead byte of character n + 1: for "aéb" and n = 2 it stops at "b" and keeps three bytes.
    if (((unsigned char)s[at] & 0xC0) != 0x80 && count++ == n) break;
  }
  return s.Left(at);
}

}  // namespace

BEGIN_MESSAGE_MAP(APrintingDialog, CDialog)
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_APRINT_DONE, OnPrintDone)
END_MESSAGE_MAP()

APrintingDialog::APrintingDialog(CWnd* parent, CPrintInfo* i, CDC* d, APrintOut* out, const CString& file)
    : CDialog(AFX_IDD_PRINTDLG, parent), info(i), dc(d), printOut(out), output(file) {}

APrintingDialog::~APrintingDialog() { StopWorker(); }

BOOL APrintingDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(AfxGetAppName() ? AfxGetAppName() : "");
  CenterWindow();
  SetTimer(kStartTimer, 100);
  return TRUE;
}

void APrintingDialog::OnTimer(UINT_PTR id) {
  if (id != kStartTimer) {
    CDialog::OnTimer(id);
    return;
  }
  KillTimer(kStartTimer);
  if (worker) return;
  std::atomic_ref<int>(*GetAPrinterAbort()).store(0);
  // Created suspended so that auto-delete is off before the thread can finish; otherwise the
  // object could delete itself and leave StopWorker with a dangling pointer.
  worker = AfxBeginThread(PrintThread, this, THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
  if (!worker) {
    // no thread, no pages: the job ends as a failure
    PostMessage(WM_APRINT_DONE, 0);
    return;
  }
  worker->m_bAutoDelete = FALSE;
  worker->ResumeThread();
}

// The dialog stays open until the worker reports, so the document is ended or aborted first.
void APrintingDialog::OnCancel() { std::atomic_ref<int>(*GetAPrinterAbort()).store(1); }

LRESULT APrintingDialog::OnPrintDone(WPARAM result, LPARAM) {
  // The worker posts its result just before returning, so it may still be running here.
  // OnEndPrinting must not run beside it.
  StopWorker();
  // Enabled before the dialog closes, so that the main window can take the activation back.
  if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) main->EnableWindow(TRUE);
  printOut->OnEndPrinting(dc, info);
  EndDialog((int)result);
  return 0;
}

void APrintingDialog::OnDestroy() {
  StopWorker();
  CDialog::OnDestroy();
}

// A worker still running (the dialog went before it reported) is stopped and waited for.
void APrintingDialog::StopWorker() {
  if (!worker) return;
  DWORD code = 0;
  if (GetExitCodeThread(worker->m_hThread, &code) && code == STILL_ACTIVE) {
    std::atomic_ref<int>(*GetAPrinterAbort()).store(1);
    WaitForSingleObject(worker->m_hThread, INFINITE);
  }
  // Auto-delete is off, so the object is freed here. The null pointer makes the later calls from
  // OnDestroy and the destructor do nothing.
  delete worker;
  worker = nullptr;
}

UINT APrintingDialog::PrintThread(LPVOID self) {
  auto* dlg = static_cast<APrintingDialog*>(self);
  // The result is posted, not sent: a sent message would hold the worker while OnPrintDone waits
  // for it to exit.
  int result = dlg->PrintPages();
  ::PostMessage(dlg->m_hWnd, WM_APRINT_DONE, (WPARAM)result, 0);
  return 0;
}

// The document is ended here, on the thread whose fonts its pages use: completed when every page was printed,
// else aborted, so that a file printed to is replaced only by a whole document.
int APrintingDialog::PrintPages() {
  int started = 0;
  int result = PrintDocument(started);
  // The document never began, so there is nothing to end or abort.
  if (!started) return 0;
  if (!result) {
    dc->AbortDoc();
    return 0;
  }
  if (dc->EndDoc() <= 0) {
    AfxMessageBox(AFX_IDP_FAILED_TO_END_PRINT, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  return 1;
}

int APrintingDialog::PrintDocument(int& started) {
  CPrintDialog* pd = info->m_pPD;
  CString name = firstCharacters(printOut->GetTitle(), 31);
  DOCINFO di{};
  di.cbSize = sizeof di;
  di.lpszDocName = name;
  di.lpszOutput = output.IsEmpty() ? nullptr : output.GetString();
  SetDlgItemText(AFX_IDC_PRINT_DOCNAME, name);
  SetDlgItemText(AFX_IDC_PRINT_PRINTERNAME, pd->GetDeviceName());
  SetDlgItemText(AFX_IDC_PRINT_PORTNAME, output.IsEmpty() ? printText(AFX_IDS_PRINTONPORT, pd->GetPortName())
                                                          : printText(AFX_IDS_PRINTTOFILE, output));
  if (dc->StartDoc(&di) <= 0) {
    AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  started = 1;
  int first = (int)info->GetMinPage(), last = (int)info->GetMaxPage();
  // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
  // requires. With pages 1 to 5, a range of 0 to 9 becomes 1 to 5.
  int from = std::clamp((int)info->GetFromPage(), first, std::max(first, last));
  int to = std::clamp((int)info->GetToPage(), first, std::max(first, last));
  // A range typed backwards prints in reverse: 5 to 3 gives step -1 and end 2, so pages 5, 4 and
  // 3.
  int step = to < from ? -1 : 1;
  // With the open end 65535 the loop relies on OnPrepareDC to clear m_bContinuePrinting after the
  // last page.
  int end = to == 65535 ? 65535 : to + step;
  for (int page = from; page != end; page += step) {
    info->m_nCurPage = (UINT)page;
    printOut->OnPrepareDC(dc, info);
    // Leaving this way counts as success, so the document is completed with the pages printed so
    // far.
    if (!info->m_bContinuePrinting) break;
    CString pageText;
    pageText.Format("%d", page);
    SetDlgItemText(AFX_IDC_PRINT_PAGENUM, printText(AFX_IDS_PRINTPAGENUM, pageText));
    info->m_rectDraw.SetRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    // Converts with the mapping that OnPrepareDC has just set, so it has to follow that call.
    dc->DPtoLP(&info->m_rectDraw);
    if (dc->StartPage() <= 0) return 0;
    // The first call decides whether there is a page at all, before one is started; this one
    // prepares the context for drawing it. An override must therefore bear being called twice per
    // page.
    printOut->OnPrepareDC(dc, info);
    printOut->OnPrintPage(dc, info);
    if (dc->EndPage() <= 0) return 0;
    // An abort makes PrintPages discard the whole document, including the pages already finished.
    if (!APrinterAbortProc(dc->m_hDC, 0)) return 0;
  }
  return 1;
}
