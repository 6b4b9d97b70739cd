// A print job's contents: the pane to print, the page margins and the page decorations (page numbers at the top,
// a caption at the bottom or top), with the dialogs that edit them. APrinter::Printing runs the job; a subclass
// may replace any step.
#pragma once
#include <cstdint>

#include <platcore/CString.h>
#include <platcore/geometry.h>
#include <platcore/handles.h>

class ABWindow;
class APrinter;
class CDC;
class CPrintInfo;

// The decorations of the pages of a job.
struct APrnAddInfo {
  int32_t pageNumbers = 0;     // 1: a page number at the top of each page
  int32_t subscript = 1;       // 1: the caption
  CString subscriptFormat;     // "%d" the page, "%%" a per cent sign, and the "~" codes of FormatStr
  int32_t firstPageNumber = 1;  // the number of the first page
};

class APrintOut {
public:
  explicit APrintOut(const CString& title);
  APrintOut(const APrintOut&) = default;
  APrintOut& operator=(const APrintOut&) = default;
  virtual ~APrintOut();

  // Lays out the current page of info inside the margins and prints it with PrintPage.
  virtual void OnPrintPage(CDC* dc, CPrintInfo* info);
  virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info);
  virtual void OnEndPrinting(CDC* dc, CPrintInfo* info);
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info);
  // The print dialog (template 10001 with the decorations' controls); 0 when it was not ended with OK.
  virtual int OnPrintDlg(APrinter* printer, CPrintInfo* info);
  // The page set-up for the margins; 1 when OK took new margins.
  virtual int OnPageSetupDlg(APrinter* printer, CPrintInfo* info);
  // The page count and caption of the pane, before the print dialog.
  virtual void SetupPrintDlg(APrinter* printer, CPrintInfo* info);
  // Draws page into rect: page number band, caption band, then the pane in what is left.
  virtual void PrintPage(CDC& dc, int page, const CRect& rect, APrnAddInfo& info);
  // 1 when the page range typed into the print dialog is usable; otherwise a message and the focus on the field.
  virtual int IsValidPrintPar(CPrintInfo* info);
  virtual void PreviewDlg(CPrintInfo* info);
  virtual void Subscript(CPrintInfo* info);
  virtual void PGNumber(CPrintInfo* info);
  // The print dialog's range controls after the page count may have changed (printer or margins).
  virtual void ReSetupPrintDlg(HWND dialog, CPrintInfo* info);

  CString GetTitle() const { return title; }
  void SetPrintWindow(ABWindow* wnd) { printWindow = wnd; }
  ABWindow* GetPrintWindow() const { return printWindow; }

  // The caption of page: "%d" becomes the page, "%%" a "%", every other "%" stays as typed (the format is the
  // user's text, never a printf format). The first "~C" becomes "(Continued)" after the first page and goes on
  // it; "~D", "~U" (twice), "~R" and "~L" go and set flags 2, 1, 16 and 4 (flags start at 10): 1 puts the
  // caption at the top, 4 aligns it left, 16 right.
  static CString FormatStr(const CString& format, int page, int& flags);
  // Runs the print dialog of info on a template of module with hook, which gets data with WM_INITDIALOG (as the
  // record's lCustData); 1 when it ended with OK, the printer's context made.
  static int RunHookedPrintDlg(CPrintInfo* info, UINT_PTR (*hook)(HWND, UINT, WPARAM, LPARAM), HINSTANCE module,
                               UINT templateId, LPARAM data);
  // Draws a caption formatted by FormatStr in the selected font, word-broken across area, at its top (flag 1) or
  // bottom, aligned by flags 4 and 16; area loses the caption's height and gap from that side.
  static void DrawCaption(CDC& dc, CRect& area, const CString& caption, int flags, int gap);
  // The printable rectangle of a device inside the margins, in its pixels.
  CRect PrintRect(HDC dc) const;

  CString title;
  CRect margins{2000, 1000, 1000, 1000};  // left, top, right, bottom in hundredths of a millimetre
  ABWindow* printWindow = nullptr;         // not owned
  APrnAddInfo addInfo;
};

// Ids of the print dialog's template and its extra controls.
#define IDD_APRINT_DIALOG 10001
#define IDC_APRINT_SUBSCRIPT_ON 1200
#define IDC_APRINT_PGNUMBER_ON 1201
#define IDC_APRINT_SUBSCRIPT 1202
#define IDC_APRINT_PGNUMBER 1203
#define IDC_APRINT_PAGE_SETUP 1204
#define IDC_APRINT_PREVIEW 1205
#define IDC_APRINT_REFRESH 2000  // the page count is to be refreshed
