/*
 * Draws the pages of a print job and runs the dialogs that edit its settings. OnPrintPage moves
 * the origin to the margin corner, then PrintPage takes the number band and the caption band off
 * the rectangle and leaves the rest to the pane. The print dialog is driven by a plain hook
 * function that reaches its job through a file-level pair, filled at WM_INITDIALOG and emptied by
 * OnPrintDlg. SetupPrintDlg has to run before OnPrintDlg, because the hook sets its check boxes
 * from addInfo.
 */
#include "print/APrintOut.h"

#include <algorithm>

#include <platcore/CWinApp.h>
#include <platgui/CDC.h>
#include <platgui/CPrintInfo.h>
#include <platgui/winapi.h>

#include "print/APrinter.h"
#include "print/APrnScopes.h"
#include "print/APrnPGNumDlg.h"
#include "print/APrnPageSetupDlg.h"
#include "print/APrnPreviewDlg.h"
#include "print/APrnSubscriptDlg.h"
#include "windows/ABWindow.h"

namespace {

// The pair the print dialog's hook works for; one print dialog at a time.
struct HookPair {
  CPrintInfo* info = nullptr;
  APrintOut* out = nullptr;
};
// Only WM_INITDIALOG carries the pair in its lParam, so it is copied here for the WM_COMMAND
// messages that follow. Both pointers are borrowed.
HookPair g_hookPair;

void enableItem(HWND dlg, int id, bool on) {
  if (HWND c = ::GetDlgItem(dlg, id)) ::EnableWindow(c, on ? TRUE : FALSE);
}

bool checked(HWND dlg, int id) { return ::IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

// An empty or unreadable field gives 0, which lies below a first page of 1, so IsValidPrintPar
// refuses it.
int fieldInt(HWND dlg, int id) {
  BOOL ok = FALSE;
  UINT v = ::GetDlgItemInt(dlg, id, &ok, FALSE);
  return ok ? (int)v : 0;
}

// Returns nonzero for the commands it has handled and 0 for the others, which leaves those to the
// dialog's own processing.
UINT_PTR PrintDialogHook(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* pd = reinterpret_cast<PRINTDLG*>(lParam);
    // Without custom data the pair is emptied, and the hook then ignores every command.
    g_hookPair = pd && pd->lCustData ? *reinterpret_cast<HookPair*>(pd->lCustData) : HookPair();
    if (!g_hookPair.out) return TRUE;
    const APrnAddInfo& a = g_hookPair.out->addInfo;
    ::CheckDlgButton(dlg, IDC_APRINT_PGNUMBER_ON, a.pageNumbers ? BST_CHECKED : BST_UNCHECKED);
    enableItem(dlg, IDC_APRINT_PGNUMBER, a.pageNumbers != 0);
    ::CheckDlgButton(dlg, IDC_APRINT_SUBSCRIPT_ON, a.subscript ? BST_CHECKED : BST_UNCHECKED);
    enableItem(dlg, IDC_APRINT_SUBSCRIPT, a.subscript != 0);
    return TRUE;
  }
  if (message != WM_COMMAND || !g_hookPair.out) return 0;
  APrintOut* out = g_hookPair.out;
  CPrintInfo* info = g_hookPair.info;
  switch (LOWORD(wParam)) {
    case IDC_APRINT_SUBSCRIPT_ON:
      out->addInfo.subscript = checked(dlg, IDC_APRINT_SUBSCRIPT_ON) ? 1 : 0;
      enableItem(dlg, IDC_APRINT_SUBSCRIPT, out->addInfo.subscript != 0);
      return 1;
    case IDC_APRINT_PGNUMBER_ON:
      out->addInfo.pageNumbers = checked(dlg, IDC_APRINT_PGNUMBER_ON) ? 1 : 0;
      enableItem(dlg, IDC_APRINT_PGNUMBER, out->addInfo.pageNumbers != 0);
      return 1;
    case IDC_APRINT_SUBSCRIPT: out->Subscript(info); return 1;
    case IDC_APRINT_PGNUMBER: out->PGNumber(info); return 1;
    case IDC_APRINT_PREVIEW: out->PreviewDlg(info); return 1;
    case IDC_APRINT_PAGE_SETUP:
      // New margins can change how many pages the pane needs, so the range controls are recounted,
      // but only after OK.
      if (out->OnPageSetupDlg(nullptr, info) == 1) out->ReSetupPrintDlg(dlg, info);
      return 1;
    case IDC_APRINT_REFRESH: out->ReSetupPrintDlg(dlg, info); return 1;
  }
  return 0;
}

// Replaces the first occurrence of code; true when there was one.
bool takeCode(CString& s, const char* code, const char* with = "") {
  int at = s.Find(code);
  if (at < 0) return false;
  // Later occurrences stay in the text; a caller that wants a second one gone calls again.
  s = s.Left(at) + with + s.Mid(at + (int)strlen(code));
  return true;
}

}  // namespace

APrintOut::APrintOut(const CString& t) : title(t) {}

APrintOut::~APrintOut() = default;

void APrintOut::OnBeginPrinting(CDC*, CPrintInfo*) {}
void APrintOut::OnEndPrinting(CDC*, CPrintInfo*) {}
void APrintOut::OnPrepareDC(CDC*, CPrintInfo*) {}

// ---------------------------------------------------------------- the caption
CString APrintOut::FormatStr(const CString& format, int page, int& flags) {
  // The start value has none of the bits 1, 4 and 16, so a caption without codes is centred at the
  // bottom.
  flags = 10;
  CString text, number;
  number.Format("%d", page);
  // For page 3, "Fig %d: 50%% ~L" becomes "Fig 3: 50% ~L" in this loop; the code step then removes
  // "~L" and flags go from 10 to 14. A "%" at the very end has no follower and is copied.
  for (int i = 0, n = format.GetLength(); i < n; ++i) {
    char c = format[i];
    if (c == '%' && i + 1 < n && format[i + 1] == 'd') {
      text += number;
      ++i;
    } else if (c == '%' && i + 1 < n && format[i + 1] == '%') {
      text += '%';
      ++i;
    } else {
      text += c;
    }
  }
  takeCode(text, "~C", page > 1 ? "(Continued)" : "");
  if (takeCode(text, "~D")) flags |= 2;
  if (takeCode(text, "~U")) {
    flags |= 1;
    takeCode(text, "~U");
  }
  if (takeCode(text, "~R")) flags |= 16;
  if (takeCode(text, "~L")) flags |= 4;
  return text;
}

// ---------------------------------------------------------------- pages
void APrintOut::DrawCaption(CDC& dc, CRect& area, const CString& caption, int flags, int gap) {
  // Left wins when both alignment flags are set.
  UINT align = (flags & 4) ? DT_LEFT : (flags & 16) ? DT_RIGHT : DT_CENTER;
  // DT_CALCRECT draws nothing and only sizes the rectangle. As its top is 0, its height is that of
  // the wrapped text at the full width of area.
  CRect measure(area.left, 0, area.right, 0);
  dc.DrawText(caption, &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | align);
  int t = measure.Height();
  CRect band = (flags & 1) ? CRect(area.left, area.top, area.right, area.top + t)
                           : CRect(area.left, area.bottom - t, area.right, area.bottom);
  // Uses the same wrapping flags as the measuring call; otherwise the lines could break
  // differently and overflow the band.
  dc.DrawText(caption, &band, DT_WORDBREAK | DT_NOPREFIX | align);
  if (flags & 1)
    area.top += t + gap;
  else
    area.bottom -= t + gap;
}

// Pixels per millimetre are resolution over size, and 0.01 turns the margin into millimetres. With
// 4800 pixels over 200 mm, a left margin of 2000 gives 2000 * 4800 * 0.01 / 200 = 480 pixels.
CRect APrintOut::PrintRect(HDC dc) const {
  int hres = ::GetDeviceCaps(dc, HORZRES), vres = ::GetDeviceCaps(dc, VERTRES);
  int hsize = ::GetDeviceCaps(dc, HORZSIZE), vsize = ::GetDeviceCaps(dc, VERTSIZE);
  // a device that gives no size in millimetres is printed without margins
  auto cut = [](LONG margin, int res, int size) { return size > 0 ? (int)(margin * res * 0.01 / size) : 0; };
  return CRect(cut(margins.left, hres, hsize), cut(margins.top, vres, vsize), hres - cut(margins.right, hres, hsize),
               vres - cut(margins.bottom, vres, vsize));
}

void APrintOut::OnPrintPage(CDC* dc, CPrintInfo* info) {
  CRect r = PrintRect(dc->m_hAttribDC ? dc->m_hAttribDC : dc->m_hDC);
  if (r.Width() <= 0 || r.Height() <= 0) return;  // margins wider than the paper: an empty page
  // Extents can only be set in a mode such as MM_ANISOTROPIC. Window and viewport extents are
  // equal, so the scale stays 1:1 and only the origin moves: with r starting at (480, 240), the
  // point (0, 0) of PrintPage lands there.
  int mode = dc->SetMapMode(MM_ANISOTROPIC);
  CPoint org = dc->SetViewportOrg(r.left, r.top);
  CSize wext = dc->SetWindowExt(r.Width(), r.Height());
  CSize vext = dc->SetViewportExt(r.Width(), r.Height());
  PrintPage(*dc, (int)info->m_nCurPage, CRect(0, 0, r.Width(), r.Height()), addInfo);
  // The mode is restored last, since a fixed mode would ignore the extent calls.
  dc->SetViewportOrg(org);
  dc->SetViewportExt(vext);
  dc->SetWindowExt(wext);
  dc->SetMapMode(mode);
}

void APrintOut::PrintPage(CDC& dc, int page, const CRect& rect, APrnAddInfo& info) {
  // The part of the page still free; each decoration shrinks it before the next one is placed.
  CRect w = rect;
  int bk = dc.SetBkMode(TRANSPARENT);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  // The height of the font selected on entry is the unit of the layout: with h = 60 the number
  // band is 100 high and the caption gap 20.
  int h = std::abs((int)tm.tmHeight);
  CFont font;
  font.CreateFont(h, 0, 0, 0, 700, 0, 0, 0, 204, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                  VARIABLE_PITCH | FF_SWISS, "Arial Bold");
  CFont* oldFont = dc.SelectObject(&font);
  if (info.pageNumbers) {
    CString number = " ";
    // The printed number is firstPageNumber - 1 + page, so a start of 5 gives "5. " on page 1. A
    // sum of 2 would print the number 1, which is left blank, though its band is still taken.
    if (info.firstPageNumber + page != 2) number.Format("%d. ", info.firstPageNumber - 1 + page);
    CRect band(w.left, w.top, w.right - h, w.top + 5 * h / 3);
    dc.DrawText(number, &band, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    w.top += 5 * h / 3;
  }
  if (info.subscript) {
    int flags = 0;
    CString caption = FormatStr(info.subscriptFormat, page, flags);
    // A caption of one character or none is not drawn and takes no room from the pane.
    if (caption.GetLength() > 1) DrawCaption(dc, w, caption, flags, h / 3);
  }
  // The font must be out of the context before it is deleted. The pane therefore starts with the
  // caller's font and background mode.
  dc.SelectObject(oldFont);
  dc.SetBkMode(bk);
  font.DeleteObject();
  // The clip is the pane's for this page only.
  int saved = dc.SaveDC();
  dc.IntersectClipRect(&w);
  if (printWindow) printWindow->PrintWindow(dc, w, page);
  dc.RestoreDC(saved);
}

// ---------------------------------------------------------------- the print dialog
void APrintOut::SetupPrintDlg(APrinter*, CPrintInfo* info) {
  // Without a pane the job is a single page with a stock caption.
  if (!printWindow) {
    info->SetMaxPage(1);
    addInfo.subscriptFormat = "Figure %d";
    return;
  }
  APrnDialogDC dc(info->m_pPD);
  int pages = printWindow->GetPages(dc.get());
  // A negative count would turn into a huge unsigned one. A count of 0 is raised to the first page
  // later, by DoPreparePrinting.
  info->SetMaxPage((UINT)std::max(pages, 0));
  addInfo.subscriptFormat = printWindow->GetSubscript();
  // Replaces an earlier choice on each run: numbers start switched on only for jobs of several
  // pages.
  addInfo.pageNumbers = pages > 1 ? 1 : 0;
}

int APrintOut::RunHookedPrintDlg(CPrintInfo* info, LPPRINTHOOKPROC hook, HINSTANCE module, UINT templateId,
                                 LPARAM data) {
  CPrintDialog* pd = info->m_pPD;
  pd->m_pd.Flags |= PD_ENABLEPRINTHOOK | PD_ENABLEPRINTTEMPLATE;
  pd->m_pd.lpfnPrintHook = hook;
  pd->m_pd.hInstance = module;
  pd->m_pd.lpPrintTemplateName = MAKEINTRESOURCE(templateId);
  pd->m_pd.lCustData = data;
  CWinApp* app = AfxGetApp();
  INT_PTR r = app ? app->DoPrintDialog(pd) : pd->DoModal();
  // The data may point to a local of the caller, as in OnPrintDlg, so it must not stay in the
  // record.
  pd->m_pd.lCustData = 0;
  if (r != IDOK) return 0;
  // The context can still be null after this; DoPreparePrinting tests for it.
  if (!pd->m_pd.hDC) pd->CreatePrinterDC();
  return 1;
}

int APrintOut::OnPrintDlg(APrinter*, CPrintInfo* info) {
  HookPair pair{info, this};
  int ok = RunHookedPrintDlg(info, PrintDialogHook, GetPrinterResource(), IDD_APRINT_DIALOG, (LPARAM)&pair);
  // The pair points to a local and to this job, so it must not outlive the dialog.
  g_hookPair = HookPair();
  return ok;
}

void APrintOut::ReSetupPrintDlg(HWND dialog, CPrintInfo* info) {
  if (!printWindow) return;
  APrnDialogDC dc(info->m_pPD);
  int n = printWindow->GetPages(dc.get());
  int last = (int)info->GetMaxPage();
  // An unchanged count leaves the typed range and the page-number choice alone.
  if (n == last) return;
  bool all = checked(dialog, IDC_PRINT_ALL);
  // When 10 pages shrink to 4, a chosen range of 6 to 8 becomes 4 to 4, while 2 to 3 is kept. If
  // Pages is not chosen, the end field always follows the new count.
  if (fieldInt(dialog, IDC_PRINT_TO) > n || !checked(dialog, IDC_PRINT_PAGES)) {
    if (fieldInt(dialog, IDC_PRINT_FROM) > n) ::SetDlgItemInt(dialog, IDC_PRINT_FROM, (UINT)n, FALSE);
    ::SetDlgItemInt(dialog, IDC_PRINT_TO, (UINT)n, FALSE);
    if (all) ::CheckRadioButton(dialog, IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_ALL);  // typing chose Pages
  }
  const int rangeItems[] = {IDC_PRINT_PAGES, IDC_PRINT_FROM, IDC_PRINT_TO, IDC_PRINT_FROM_LABEL, IDC_PRINT_TO_LABEL};
  if (n < 2) {
    ::SetDlgItemText(dialog, IDC_PRINT_ALL, "&All");
    ::CheckRadioButton(dialog, IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_ALL);
    for (int id : rangeItems) enableItem(dialog, id, false);
  } else {
    CString text;
    text.Format("&All %d pages", n);
    ::SetDlgItemText(dialog, IDC_PRINT_ALL, text);
  }
  // The range controls were off while there was one page, so growing from 1 page to 3 has to
  // switch them on.
  if (last == 1) {
    ::CheckRadioButton(dialog, IDC_PRINT_ALL, IDC_PRINT_PAGES, IDC_PRINT_ALL);
    for (int id : rangeItems) enableItem(dialog, id, true);
  }
  info->SetMaxPage((UINT)std::max(n, 0));
  // A changed count also overrides a page-number choice made by hand.
  addInfo.pageNumbers = n >= 2 ? 1 : 0;
  enableItem(dialog, IDC_APRINT_PGNUMBER, addInfo.pageNumbers != 0);
  ::CheckDlgButton(dialog, IDC_APRINT_PGNUMBER_ON, addInfo.pageNumbers ? BST_CHECKED : BST_UNCHECKED);
}

// ---------------------------------------------------------------- the page dialogs and the preview
int APrintOut::IsValidPrintPar(CPrintInfo* info) {
  HWND dlg = info->m_pPD->GetSafeHwnd();
  // The fields matter only while the dialog exists and Pages is chosen.
  if (!dlg || !checked(dlg, IDC_PRINT_PAGES)) return 1;
  int from = fieldInt(dlg, IDC_PRINT_FROM), to = fieldInt(dlg, IDC_PRINT_TO);
  int first = (int)info->GetMinPage(), last = (int)info->GetMaxPage();
  if (first <= from && from <= to && to <= last) return 1;
  CString text;
  text.Format("This value is no within the page range.\nEnter a number between %d and %d", first, last);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  // With pages 1 to 5, a range of 2 to 9 puts the focus on the end field; 7 to 9 and 4 to 2 put it
  // on the start field.
  bool onlyTo = first <= from && from <= last && to > last;
  if (HWND field = ::GetDlgItem(dlg, onlyTo ? IDC_PRINT_TO : IDC_PRINT_FROM))
    ::SendMessage(dlg, WM_NEXTDLGCTL, (WPARAM)field, TRUE);
  return 0;
}

// The abort flag may still be raised from a cancelled job, and page code that polls it would stop
// early, so it is lowered first.
void APrintOut::PreviewDlg(CPrintInfo* info) {
  *GetAPrinterAbort() = 0;
  if (!IsValidPrintPar(info)) return;
  CPrintDialog* pd = info->m_pPD;
  APrnDialogDC dc(pd);
  if (!dc.get()) return;
  APrnPreviewPar par;
  par.paperRect = CRect(0, 0, ::GetDeviceCaps(dc.get(), HORZRES), ::GetDeviceCaps(dc.get(), VERTRES));
  par.printRect = PrintRect(dc.get());
  HWND dlg = pd->GetSafeHwnd();
  if (dlg && checked(dlg, IDC_PRINT_PAGES)) {
    par.firstPage = fieldInt(dlg, IDC_PRINT_FROM);
    par.lastPage = fieldInt(dlg, IDC_PRINT_TO);
  } else {
    par.firstPage = (int)info->GetMinPage();
    par.lastPage = (int)info->GetMaxPage();
  }
  par.currentPage = 1;
  par.firstPageNumber = addInfo.firstPageNumber;
  // The preview borrows the context and this job; both outlive the modal call below.
  par.printerDC = dc.get();
  par.printOut = this;
  APrnPreviewDlg preview(par, pd);
  preview.DoModal();
}

int APrintOut::OnPageSetupDlg(APrinter*, CPrintInfo* info) {
  CPrintDialog* pd = info->m_pPD;
  if (!pd->m_pd.hDevMode) return 0;
  // With these flags the dialog starts from rtMargin and uses the unit of margins, so no
  // conversion is needed.
  APrnPageSetupDlg dlg(PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS | PSD_DISABLEPRINTER, pd);
  dlg.m_psd.hDevMode = pd->m_pd.hDevMode;
  dlg.m_psd.rtMargin = margins;
  if (dlg.DoModal() != IDOK) return 0;
  margins = dlg.m_psd.rtMargin;
  return 1;
}

void APrintOut::Subscript(CPrintInfo* info) {
  APrnSubscriptDlg dlg(info->m_pPD);
  // The dialog edits a copy, so Cancel leaves the caption format as it was.
  dlg.text = addInfo.subscriptFormat;
  if (dlg.DoModal() == IDOK) addInfo.subscriptFormat = dlg.text;
}

void APrintOut::PGNumber(CPrintInfo* info) {
  APrnPGNumDlg dlg(info->m_pPD);
  dlg.number = addInfo.firstPageNumber;
  if (dlg.DoModal() == IDOK) addInfo.firstPageNumber = dlg.number;
}
