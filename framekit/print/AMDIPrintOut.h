// The print job of a set of child windows on one page: the print dialog (template 12001) lets the user choose
// the windows and blank places, order and caption them, tile them horizontally or vertically, preview the page
// or copy it to the clipboard as one bitmap. APrinter runs the job like any other.
//
//   APrinter printer(app);
//   AMDIPrintOut job("Maps");
//   job.SetParameters(&mainFrame->childList);
//   printer.Printing(&job);
#pragma once
#include <print/APrintOut.h>

#include "print/APrnSelWndItem.h"

class AChildWndList;

class AMDIPrintOut : public APrintOut {
public:
  // The print dialog's template and its controls.
  enum {
    IDD = 12001,
    IDC_PLACES = 1017,
    IDC_ADD = 1203,
    IDC_DELETE = 1202,
    IDC_ORDER = 1000,
    IDC_PAGE_SETUP = 1204,
    IDC_PREVIEW = 1205,
    IDC_TILE_HORIZONTALLY = 1018,
    IDC_INTO_CLIPBOARD = 1001,
    IDC_SUBSCRIPT = 1002,
    IDC_ADD_EMPTY = 1003,
  };

  explicit AMDIPrintOut(const CString& title);
  AMDIPrintOut(const AMDIPrintOut&) = default;
  AMDIPrintOut& operator=(const AMDIPrintOut&) = default;
  ~AMDIPrintOut() override;

  // The frames to choose from (not owned).
  void SetParameters(AChildWndList* list) { childList = list; }

  void SetupPrintDlg(APrinter* printer, CPrintInfo* info) override;
  int OnPrintDlg(APrinter* printer, CPrintInfo* info) override;
  void PrintPage(CDC& dc, int page, const CRect& rect, APrnAddInfo& info) override;

  // The print dialog's commands; dialog is the print dialog.
  virtual int OnDelWindow(HWND dialog);
  virtual int OnAddWindow(HWND dialog);
  virtual int OnAddEmpty(HWND dialog);
  virtual int OnPrnOrder(CPrintInfo* info);
  virtual int OnCopyToClipboard(CPrintInfo* info);
  int OnSubscript(HWND dialog);

  AChildWndList* childList = nullptr;
  APrnSelWndArray places{0, 0, 256};
  int tileHorizontally = 0;

private:
  // List 1017 from the places, and the buttons that need a place.
  void showPlaces(HWND dialog, int select);
};

// The module of framekit's printing resources (the print dialog's template among them).
HINSTANCE FramekitPrintResource();
