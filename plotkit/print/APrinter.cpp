/*
 * Takes a print job from the print dialog to the finished document and holds the abort flag shared
 * by the GUI thread and the page loop. Printing fills a CPrintInfo, has DoPreparePrinting settle
 * the printer context and page range, asks for a file name if needed, and then shows the modal
 * dialog whose worker prints. A refusal before that point ends the job with nothing printed.
 */
#include "print/APrinter.h"

#include <atomic>

#include <platcore/CWinApp.h>
#include <platcore/uihooks.h>
#include <platgui/CDC.h>
#include <platgui/CPrintInfo.h>
#include <platgui/resources.h>

#include "print/APrintDialog.h"
#include "print/APrintOut.h"
#include "print/APrintingDialog.h"
#include "windows/ABWindow.h"

namespace {

// Written by the GUI thread (Cancel) and read by the page loop and page code.
alignas(std::atomic_ref<int>::required_alignment) int g_abort = 0;
HINSTANCE g_printerModule = nullptr;

}  // namespace

BOOL APrinterAbortProc(HDC, int) {
  std::atomic_ref<int> abort(g_abort);
  if (abort.load()) return FALSE;
  MSG msg;
  // The message is only peeked at because PumpMessage fetches it itself. The flag is tested on
  // each turn, as a dispatched message may have raised it.
  while (!abort.load() && ::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    CWinThread* thread = AfxGetThread();
    if (!thread || !thread->PumpMessage()) return FALSE;
  }
  return abort.load() ? FALSE : TRUE;
}

int* GetAPrinterAbort() { return &g_abort; }

void SetPrinterResource(HINSTANCE module) { g_printerModule = module; }

HINSTANCE GetPrinterResource() { return g_printerModule ? g_printerModule : plat::res::FindModule("plotkit_print"); }

APrinter::APrinter(CWinApp*) {}

APrinter::~APrinter() = default;

int APrinter::DoPreparePrinting(APrintOut* out, CPrintInfo* info) {
  CWinApp* app = AfxGetApp();
  CPrintDialog* pd = info->m_pPD;
  auto setRange = [info, pd] {
    // A job of 0 pages becomes the range 1 to 1.
    if (info->GetMaxPage() < info->GetMinPage()) info->SetMaxPage(info->GetMinPage());
    pd->m_pd.nFromPage = (WORD)info->GetMinPage();
    pd->m_pd.nToPage = (WORD)info->GetMaxPage();
  };
  if (!info->m_bPreview && !info->m_bDirect && !info->m_bDocObject) {
    if (!pd->m_pd.hDC && app) app->GetPrinterDeviceDefaults(&pd->m_pd);
    // Must come before setRange, which copies the page count set here into the dialog's fields.
    out->SetupPrintDlg(this, info);
    setRange();
    if (!out->OnPrintDlg(this, info)) return 0;
    if (!pd->m_pd.hDC) return 0;
  } else {
    if (!pd->m_pd.hDC) {
      if (!app || !app->GetPrinterDeviceDefaults(&pd->m_pd)) {
        if (info->m_bDocObject || !app || app->DoPrintDialog(pd) != IDOK) return 0;
      }
      if (!pd->m_pd.hDC && !pd->CreatePrinterDC()) return 0;
    }
    setRange();
  }
  info->m_nNumPreviewPages = app ? app->m_nNumPreviewPages : 0;
  plat::LoadResourceString(AFX_IDS_PREVIEWPAGEDESC, info->m_strPageDesc);
  return 1;
}

void APrinter::Printing(APrintOut* out) {
  if (!out) return;
  CPrintInfo info;
  // The CPrintInfo comes with a stock dialog, which is freed here; the replacement then belongs to
  // info.
  delete info.m_pPD;
  info.m_pPD = new APrintDialog(out->GetPrintWindow());
  info.SetMinPage(1);
  // A provisional upper limit, narrowed by SetupPrintDlg; PrintDocument treats it as an open end.
  info.SetMaxPage(65535);
  if (!DoPreparePrinting(out, &info)) return;
  CString output;
  if (info.m_pPD->PrintToFile()) {
    ABWindow* wnd = out->GetPrintWindow();
    if (!plat::PromptPrintToFile(CWnd::SafeHwnd(wnd), output)) return;
    if (wnd && wnd->m_hWnd) wnd->UpdateWindow();
  }
  CDC dc;
  dc.Attach(info.m_pPD->m_pd.hDC);
  dc.m_bPrinting = TRUE;
  out->OnBeginPrinting(&dc, &info);
  dc.SetAbortProc(APrinterAbortProc);
  CWnd* main = AfxGetMainWnd();
  // Keeps the user out of the main window while the worker draws from the pane.
  if (main && main->m_hWnd) main->EnableWindow(FALSE);
  // The worker ends or aborts the document before it reports (the dialog's result 1: printed).
  APrintingDialog printing(out->GetPrintWindow(), &info, &dc, out, output);
  printing.DoModal();
  // The dialog enables the main window when the worker reports; this covers a dialog that never ran.
  if (main && main->m_hWnd) main->EnableWindow(TRUE);
  // The handle is still held in the print dialog's record, so the destructor of dc must not delete
  // it.
  dc.Detach();
}
