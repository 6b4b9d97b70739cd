/*
 * Runs a print dialog in which windows are gathered into places, and draws those places as tiles
 * on a single page. OnPrintDlg() hands the job to PrintHook() through the dialog's custom data;
 * the hook turns button commands into calls on the job, which edit the shared list of places and
 * refresh the list box. PrintPage() draws the page caption and then each place with its subscript.
 * The clipboard copy uses the same PrintPage(), working in printer units mapped onto a bitmap of
 * screen resolution.
 */
#include "print/AMDIPrintOut.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <axes/ABAxis.h>
#include <platcore/CWinApp.h>
#include <platgui/CBitmap.h>
#include <platgui/CDC.h>
#include <platgui/CFont.h>
#include <platgui/CPaintDC.h>
#include <platgui/CPrintInfo.h>
#include <platgui/clipboard.h>
#include <platgui/commctrl.h>
#include <platgui/winapi.h>
#include <print/APrinter.h>
#include <print/APrnScopes.h>
#include <windows/ABWindow.h>

#include "frames/AChildWndList.h"
#include "frames/AMDIChildFrame.h"
#include "print/AMDIPrintSubscriptDlg.h"
#include "print/APrnAddDlg.h"
#include "print/APrnOrderDlg.h"
#include "print/ATile.h"

namespace {

// The job the print dialog's hook works for; one such dialog at a time.
struct HookData {
  AMDIPrintOut* job = nullptr;
  CPrintInfo* info = nullptr;
};
// The hook receives the custom data only with WM_INITDIALOG, so the job is kept here for the
// commands that follow.
HookData g_hook;

// The buttons that need at least one place.
constexpr int kPlaceButtons[] = {AMDIPrintOut::IDC_PREVIEW, AMDIPrintOut::IDC_DELETE, AMDIPrintOut::IDC_ORDER,
                                 IDOK, AMDIPrintOut::IDC_SUBSCRIPT, AMDIPrintOut::IDC_INTO_CLIPBOARD};

void enableItem(HWND dlg, int id, bool on) {
  if (HWND c = ::GetDlgItem(dlg, id)) ::EnableWindow(c, on ? TRUE : FALSE);
}

UINT_PTR PrintHook(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* pd = reinterpret_cast<PRINTDLG*>(lParam);
    // Without custom data the job is null, and the hook then leaves later messages alone.
    g_hook = pd && pd->lCustData ? *reinterpret_cast<HookData*>(pd->lCustData) : HookData();
    if (!g_hook.job) return TRUE;
    ::CheckDlgButton(dlg, AMDIPrintOut::IDC_TILE_HORIZONTALLY, g_hook.job->tileHorizontally ? BST_CHECKED : BST_UNCHECKED);
    for (int id : kPlaceButtons) enableItem(dlg, id, g_hook.job->places.count() > 0);
    return TRUE;
  }
  if (message != WM_COMMAND || !g_hook.job) return 0;
  AMDIPrintOut* job = g_hook.job;
  CPrintInfo* info = g_hook.info;
  switch (LOWORD(wParam)) {
    case AMDIPrintOut::IDC_ORDER: job->OnPrnOrder(info); return 1;
    case AMDIPrintOut::IDC_INTO_CLIPBOARD: job->OnCopyToClipboard(info); return 1;
    case AMDIPrintOut::IDC_SUBSCRIPT: job->OnSubscript(dlg); return 1;
    case AMDIPrintOut::IDC_ADD_EMPTY: job->OnAddEmpty(dlg); return 1;
    case AMDIPrintOut::IDC_TILE_HORIZONTALLY:
      job->tileHorizontally = ::IsDlgButtonChecked(dlg, AMDIPrintOut::IDC_TILE_HORIZONTALLY) == BST_CHECKED ? 1 : 0;
      return 1;
    case AMDIPrintOut::IDC_DELETE: job->OnDelWindow(dlg); return 1;
    case AMDIPrintOut::IDC_ADD: job->OnAddWindow(dlg); return 1;
    case AMDIPrintOut::IDC_PAGE_SETUP: job->OnPageSetupDlg(nullptr, info); return 1;
    case AMDIPrintOut::IDC_PREVIEW: job->PreviewDlg(info); return 1;
  }
  // Zero passes the message on to the dialog's own procedure, which is how OK and Cancel keep
  // working.
  return 0;
}

int textHeight(CDC& dc) {
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  return std::abs((int)tm.tmHeight);
}

void messageBox(const char* text) { AfxMessageBox(text, MB_OK); }

}  // namespace

AMDIPrintOut::AMDIPrintOut(const CString& t) : APrintOut(t) {}

AMDIPrintOut::~AMDIPrintOut() = default;

// ---------------------------------------------------------------- the print dialog
void AMDIPrintOut::SetupPrintDlg(APrinter*, CPrintInfo* info) {
  info->SetMaxPage(1);
  addInfo.subscript = 1;
  addInfo.subscriptFormat = "~U";
}

int AMDIPrintOut::OnPrintDlg(APrinter*, CPrintInfo* info) {
  if (!childList || childList->count() < 1) return 0;
  HookData data{this, info};
  int ok = RunHookedPrintDlg(info, PrintHook, FramekitPrintResource(), IDD, (LPARAM)&data);
  // Cleared so that no pointer to this job or its info outlives the dialog.
  g_hook = HookData();
  // OK with an empty list of places counts as a cancelled dialog.
  return ok && places.count() > 0 ? 1 : 0;
}

void AMDIPrintOut::showPlaces(HWND dialog, int select) {
  HWND list = ::GetDlgItem(dialog, IDC_PLACES);
  if (list) {
    ::SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < places.count(); ++i) ::SendMessage(list, LB_ADDSTRING, 0, (LPARAM)places(i).Line().GetString());
    // After the last of five places (index 4) is deleted, four remain and min(4, 3) selects the
    // new last one. A select of -1 leaves nothing selected.
    if (select >= 0 && places.count() > 0) ::SendMessage(list, LB_SETCURSEL, (WPARAM)std::min(select, places.count() - 1), 0);
  }
  for (int id : kPlaceButtons) enableItem(dialog, id, places.count() > 0);
}

int AMDIPrintOut::OnAddWindow(HWND dialog) {
  APrnAddDlg dlg(CWnd::FromHandle(dialog));
  dlg.frames = childList;
  dlg.places = &places;
  if (dlg.DoModal() != IDOK) return 0;
  // The dialog works on the job's own list, so only the list box has to catch up, and only when
  // something was added.
  if (dlg.added > 0) showPlaces(dialog, -1);
  return 1;
}

int AMDIPrintOut::OnAddEmpty(HWND dialog) {
  places.Add(APrnSelWndItem());
  showPlaces(dialog, -1);
  return 1;
}

int AMDIPrintOut::OnDelWindow(HWND dialog) {
  HWND list = ::GetDlgItem(dialog, IDC_PLACES);
  int sel = list ? (int)::SendMessage(list, LB_GETCURSEL, 0, 0) : -1;
  // LB_GETCURSEL answers LB_ERR (-1) when nothing is selected.
  if (sel < 0 || sel >= places.count()) return 0;
  places.DeleteItems(sel, 1);
  showPlaces(dialog, sel);
  return 1;
}

int AMDIPrintOut::OnSubscript(HWND dialog) {
  AMDIPrintSubscriptDlg dlg(CWnd::FromHandle(dialog));
  dlg.text = addInfo.subscriptFormat;
  // The dialog edits a copy of the format, so Cancel leaves the job's unchanged.
  if (dlg.DoModal() == IDOK) addInfo.subscriptFormat = dlg.text;
  return 1;
}

int AMDIPrintOut::OnPrnOrder(CPrintInfo* info) {
  if (!IsValidPrintPar(info)) return 0;
  CPrintDialog* pd = info->m_pPD;
  APrnDialogDC printer(pd);
  CRect page(0, 0, 1, 1);
  // Without a printer context the order dialog gets a page of 1 by 1 rather than an empty one.
  if (printer.get()) page = CRect(0, 0, ::GetDeviceCaps(printer.get(), HORZRES), ::GetDeviceCaps(printer.get(), VERTRES));
  APrnOrderDlg dlg(places, page, tileHorizontally, CWnd::FromHandle(pd->GetSafeHwnd()));
  dlg.DoModal();
  return 1;
}

// ---------------------------------------------------------------- the clipboard
int AMDIPrintOut::OnCopyToClipboard(CPrintInfo* info) {
  if (!IsValidPrintPar(info)) return 0;
  CWaitCursor wait;
  // PrintPage() tests this flag before each place, so a leftover value would give a bitmap without
  // any windows in it.
  std::atomic_ref<int>(*GetAPrinterAbort()).store(0);  // raised by an earlier job that was stopped
  CPrintDialog* pd = info->m_pPD;
  HWND dialog = pd->GetSafeHwnd();
  CWnd* dialogWnd = CWnd::FromHandle(dialog);
  CClientDC client(dialogWnd);
  CDC mem;
  if (!mem.CreateCompatibleDC(&client)) {
    messageBox("Error create compatible DC. AMDIPrintOut::OnCopyToClipboard");
    return 0;
  }
  APrnDialogDC printer(pd);
  // No printer context means an empty area, so no bitmap is made and the bitmap message below
  // reports it.
  CRect area = printer.get() ? PrintRect(printer.get()) : CRect();
  int w = area.Width(), h = area.Height();
  CBitmap bmp;
  if (w > 0 && h > 0) {
    int pdx = std::max(1, ::GetDeviceCaps(printer.get(), LOGPIXELSX));
    int pdy = std::max(1, ::GetDeviceCaps(printer.get(), LOGPIXELSY));
    // Same physical size at screen resolution: 4800 dots at 600 per inch on a 96 per inch screen
    // give 4800 * 96 / 600 = 768 pixels. The product is formed in long long so that it cannot
    // overflow int.
    int cx = (int)((long long)w * client.GetDeviceCaps(LOGPIXELSX) / pdx);
    int cy = (int)((long long)h * client.GetDeviceCaps(LOGPIXELSY) / pdy);
    // Made compatible with the dialog's context, because a new memory context holds a monochrome
    // bitmap and would yield another monochrome one.
    if (cx > 0 && cy > 0) bmp.CreateCompatibleBitmap(&client, cx, cy);
    if (bmp.m_hObject) {
      CBitmap* old = mem.SelectObject(&bmp);
      {
        APrnAttribDC attributes(mem, printer.get());
        // Lets PrintPage() lay out in w by h printer units while the output lands on cx by cy
        // pixels. Both helpers end with the inner block, before the bitmap is selected out.
        APrnPageMapping mapping(mem, CPoint(0, 0), CSize(cx, cy), CSize(w, h));
        enableItem(dialog, IDC_INTO_CLIPBOARD, false);
        mem.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
        PrintPage(mem, 1, CRect(0, 0, w, h), addInfo);
        enableItem(dialog, IDC_INTO_CLIPBOARD, true);
      }
      // The bitmap must be out of the context before its handle can go to the clipboard.
      mem.SelectObject(old);
    }
  }
  if (!bmp.m_hObject) {
    messageBox("Error create compatible BitMap. Printer");
    return 0;
  }
  bool copied = false;
  if (OpenClipboard(dialog)) {
    // EmptyClipboard() makes the dialog the owner, which must come before setting data. Once
    // SetClipboardData() succeeds the system owns the handle; if it fails the bitmap is still ours
    // and is deleted below.
    copied = EmptyClipboard() && SetClipboardData(CF_BITMAP, bmp.m_hObject);
    CloseClipboard();
  }
  if (!copied) {
    bmp.DeleteObject();
    messageBox("Can` copy bitmap to clipboard.");
    return 0;
  }
  // Otherwise the destructor of bmp would delete a handle that is no longer ours.
  bmp.Detach();  // the clipboard's now
  return 1;
}

// ---------------------------------------------------------------- the page
void AMDIPrintOut::PrintPage(CDC& dc, int page, const CRect& rect, APrnAddInfo& info) {
  CRect r = rect;
  // Measured before another font is selected, so it is the height of the font the context came
  // with; the caption sizes and gaps below are scaled from it.
  int h = textHeight(dc);
  int bk = dc.SetBkMode(TRANSPARENT);
  COLORREF colour = dc.SetTextColor(RGB(0, 0, 0));
  int flags = 0;
  CString caption = FormatStr(info.subscriptFormat, page, flags);
  if (caption.GetLength() > 1) {
    CFont font;
    // With h = 30 the caption font is 60 high and DrawCaption() gets 2 * 30 / 3 = 20.
    font.CreateFont(2 * h, 0, 0, 0, 700, 0, 0, 0, 204, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                    VARIABLE_PITCH | FF_SWISS, "Arial Bold");
    CFont* old = dc.SelectObject(&font);
    DrawCaption(dc, r, caption, flags, 2 * h / 3);  // a third of the caption font
    // GDI cannot delete a font that is still selected, so the old one goes back before font is
    // destroyed.
    dc.SelectObject(old);
  }

  int n = places.count();
  if (n < 1) {
    // A page without places still gets its caption; this exit must restore the same two settings
    // as the end of the method.
    dc.SetTextColor(colour);
    dc.SetBkMode(bk);
    return;
  }
  ATile tile(r, n, tileHorizontally);
  auto update = [](const APrnSelWndItem& place) {
    // Makes a window with a pending repaint paint now, before it is measured for or printed. A
    // place may have no frame, or one whose window is gone.
    if (place.frame && place.frame->m_hWnd) place.frame->UpdateWindow();
  };
  // one caption height for every place: the largest the cells allow, no more than the page's text
  ABAxis axis;
  int tallest = 0;
  for (int i = 0; i < n; ++i) {
    update(places(i));
    CRect cell = tile.CalcRect(i);
    tallest = std::max(tallest, (int)(1.2 * axis.calcFontHeight(dc, cell)));
  }
  // Font heights of 20 and 25 give 24 and 30, so tallest is 30; with h = 28 the captions are 28
  // high.
  int captionHeight = std::min(tallest, h);
  std::atomic_ref<int> abort(*GetAPrinterAbort());
  // A stop takes effect between places: the remaining cells stay blank, and the text settings are
  // still restored.
  for (int i = 0; i < n && !abort.load(); ++i) {
    const APrnSelWndItem& place = places(i);
    update(place);
    CRect cell = tile.CalcRect(i);
    int placeFlags = 0;
    CString text = FormatStr(place.subscript, i + 1, placeFlags);
    if (!text.IsEmpty()) {
      CFont font;
      CreateFontA(font, captionHeight, 1, 0, "Arial Bold");
      CFont* old = dc.SelectObject(&font);
      // DT_CALCRECT with word breaking keeps the cell's width and extends the bottom, so the
      // height covers all wrapped lines. The top is 0 because only the height is used.
      CRect measure(cell.left, 0, cell.right, 0);
      dc.DrawText(text, &measure, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
      int t = measure.Height();
      // With t = 40, h = 30 and a cell bottom of 1000, the text strip starts at 1000 - 40 - 10 =
      // 950 and the window's cell then ends at 1000 - 40 - 15 = 945, which leaves a gap of 5.
      CRect strip(cell.left, cell.bottom - t - h / 3, cell.right, cell.bottom);
      dc.DrawText(text, &strip, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
      dc.SelectObject(old);
      cell.bottom -= t + h / 2;
    }
    ABWindow* wnd = place.Window();
    // A long subscript can use up the whole cell; the window is then not drawn.
    if (wnd && cell.Width() > 0 && cell.Height() > 0) {
      // a window draws into its own cell only
      int saved = dc.SaveDC();
      dc.IntersectClipRect(&cell);
      wnd->PrintWindow(dc, cell, 1);
      // Lifts the clip again; if it stayed, the next cell would be intersected with this one and
      // come out empty.
      dc.RestoreDC(saved);
    }
  }
  dc.SetTextColor(colour);
  dc.SetBkMode(bk);
}
