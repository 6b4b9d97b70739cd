// The base of the dialogs in which regions are drawn with trackers over a map: the axis window takes the place of
// control 1003 and passes the mouse to the tracker array bound to the axis; the controls follow the dialog's size
// through ReSizeChilds. The tracker array stays the caller's; the axis goes with the dialog when it is owned.
#pragma once
#include <platgui/CDialog.h>

#include "interaction/trackers/AAxisTrkSelWnd.h"

class A2_3DAxis;
class ATrackerArrayInAxis;

class AAreaSelectDlg : public CDialog {
  DECLARE_DYNAMIC(AAreaSelectDlg)
public:
  enum { IDD = 10017, IDC_AXIS = 1003 };
  explicit AAreaSelectDlg(CWnd* parent = nullptr, UINT templateId = IDD);

  void SetParameters(A2_3DAxis* axis, ATrackerArrayInAxis* trackers, int ownsAxis);
  void SetMenuID(int id) { axisWnd.contextMenuId = id; }
  // Moves the controls after the dialog's size changed by dx, dy pixels; subclasses call the base first.
  virtual void ReSizeChilds(int dx, int dy);

  AAxisTrkSelWnd axisWnd;
  CRect previous{-1, -1, -1, -1};

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Moves control id by (dx, dy) and grows it by (dw, dh); 0 when the dialog has no such control.
  int MoveChild(int id, int dx, int dy, int dw = 0, int dh = 0);

  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};
