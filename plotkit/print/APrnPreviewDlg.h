// The print preview dialog: the page in the preview window (in place of control 1008), the page list, the page
// count, zooming and the copy to the clipboard; resizing moves the controls with the dialog's edges.
#pragma once
#include <platgui/CDialog.h>

#include "print/APrnPreviewWnd.h"
#include "windows/AStatic.h"

class APrnPreviewDlg : public CDialog {
public:
  enum {
    IDD = 10002,
    IDC_CURRENT_LABEL = 1003,
    IDC_PAGES = 1004,
    IDC_TOTAL_LABEL = 1005,
    IDC_TOTAL = 1006,
    IDC_GROUP = 1007,
    IDC_PREVIEW = 1008,
    IDC_TO_CLIPBOARD = 1025,
    IDC_ZOOM_OUT = 1027,
    IDC_ZOOM_IN = 1028,
    IDI_PREVIEW = 10000,
  };
  APrnPreviewDlg(const APrnPreviewPar& par, CWnd* parent = nullptr);

  APrnPreviewWnd preview;
  AStatic pageCount;

protected:
  BOOL OnInitDialog() override;
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();
  afx_msg void OnToClipboard();
  afx_msg void OnPageChosen();
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

private:
  void zoomBy(int step);

  APrnPreviewPar par;
  CRect lastRect;  // the window before the size change
};
