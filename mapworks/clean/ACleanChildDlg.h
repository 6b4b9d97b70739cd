// "CLEAN show": the CLEAN map and the residual as they change, the convergence figures, Pause/Continue, Stop, the
// view modes, the colour-scale slider, "Show as components" and "Change parameters...".
#pragma once
#include <platgui/CDialog.h>
#include <platgui/CSliderCtrl.h>
#include <windows/AStatic.h>

#include "clean/ACleanWnd.h"

class ABAxis;
class ACleanDlg;
class ATrackerArrayInAxis;

class ACleanChildDlg : public CDialog {
public:
  enum {
    IDD = 11031,
    IDC_COMPONENT_PANE = 1002,
    IDC_RESIDUAL_PANE = 1003,
    IDC_STOP = 1004,
    IDC_PAUSE = 1005,
    IDC_COMPONENT_MODE = 1006,
    IDC_RESIDUAL_MODE = 1007,
    IDC_SLIDER = 1008,
    IDC_SLIDER_TEXT = 1009,
    IDC_CHANGE = 1022,
    IDC_AS_COMPONENTS = 1023,
    IDC_CONVERGENCE = 1024,
    IDC_FLUX = 1025,
    IDC_SUBTRACTED = 1026,
    IDC_HELP_BUTTON = 1027
  };
  explicit ACleanChildDlg(ACleanDlg* owner);

  // Edits the boxes and the loop parameters of the paused run, the map shown on axis.
  virtual void ChangeParameters(ABAxis* axis);

  ACleanWnd componentPane;
  ACleanWnd residualPane;
  AStatic subtractedText;
  AStatic convergenceText;
  AStatic fluxText;
  CSliderCtrl slider;
  ACleanDlg* dialog;

  // The buttons' work, for the handlers and the owner.
  void OnPause();
  void OnStop();
  void OnChangeParameters();

protected:
  // The record's boxes (a copy bound to axis) and the engine's loop parameters into p for a parameter dialog;
  // the edited boxes back into the record, just before the engine changes.
  void GiveParameters(ABAxis* axis, ATrackerArrayInAxis& boxes, struct ACLNSelectParameters& p);
  void TakeBoxes(ATrackerArrayInAxis& boxes);

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override {}

  afx_msg void OnShowAsComponents();
  afx_msg void OnComponentMode();
  afx_msg void OnResidualMode();
  afx_msg LRESULT OnSliderScroll(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  void sliderText(int pos);
  void applyAsComponents();
};
