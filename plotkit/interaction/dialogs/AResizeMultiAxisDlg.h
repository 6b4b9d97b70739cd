// A resizable dialog (template 10016) around a paged multi-panel graph: the graph window fills the dialog, a page
// chooser and "Print..." and "Cancel" follow the lower edge. Derived dialogs set up the axis in PreInitWindow or
// put their own graph window there.
#pragma once
#include <cstdint>

#include <platcore/CString.h>

#include "interaction/dialogs/AResizeDlg.h"

class AMultiAxisDlgWnd;

class AResizeMultiAxisDlg : public AResizeDlg {
  DECLARE_DYNAMIC(AResizeMultiAxisDlg)
public:
  enum { IDD = 10016, IDC_GRAPH = 1005, IDC_PAGE = 1011, IDC_PRINT = 1015 };
  explicit AResizeMultiAxisDlg(CWnd* parent = nullptr, int templateId = IDD);
  ~AResizeMultiAxisDlg() override;

  CString caption;                     // the dialog's caption and the print job's title
  AMultiAxisDlgWnd* window = nullptr;  // the graph window
  int32_t ownsWindow = 0;              // 1: made here and deleted with the dialog

protected:
  // Before the graph window is made: set up the axis, or put a window of your own into window.
  virtual void PreInitWindow();

  BOOL OnInitDialog() override;
  void ReSizeChilds(int dx, int dy) override;
  void DoDataExchange(CDataExchange* pDX) override;

  afx_msg void OnPrint();
  afx_msg void OnSelchangePage();
  DECLARE_MESSAGE_MAP()

private:
  CSize graphSize;  // the graph window's size before clamping to the window
};
