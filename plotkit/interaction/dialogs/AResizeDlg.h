// A dialog the user can resize: every change of its client size goes to ReSizeChilds, with which derived dialogs
// move and stretch their controls.
#pragma once
#include <platgui/CDialog.h>

class AResizeDlg : public CDialog {
  DECLARE_DYNAMIC(AResizeDlg)
public:
  AResizeDlg(UINT templateId, CWnd* parent);

  CRect lastClient;  // the client rectangle at the last size change

protected:
  // The client area grew by dx, dy (negative: shrank).
  virtual void ReSizeChilds(int dx, int dy);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void PostNcDestroy() override;

  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

private:
  bool initialised = false;  // sizes before OnInitDialog are the window's creation, not the user's
};
