// "View toolbars": one check box per bar; OK shows or hides the bars whose box differs from what they show.
#pragma once
#include <platgui/CDialog.h>

class CFrameWnd;

class AToolbarViewDlg : public CDialog {
public:
  explicit AToolbarViewDlg(CFrameWnd* frame);
  BOOL OnInitDialog() override;
  void OnOK() override;

  struct Row {
    UINT box;
    UINT bar;
  };
  static const Row kRows[6];

private:
  CFrameWnd* m_pFrame;
};
