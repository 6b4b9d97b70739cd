// An axis window tied to the main frame's region bar: while it is in a rectangle mode the bar shows its region's
// bounds, it keeps the bar's six texts while another window is active, and "Execute" applies the typed bounds
// to its axis. The application's main window must be an AMDIFrameWnd.
#pragma once
#include <windows/AAxisWnd.h>
#include <zid/TMnMx.h>

class AMDIFrameWnd;
class ASelRectBar;

class ABQelWnd : public AAxisWnd {
  DECLARE_DYNCREATE(ABQelWnd)
public:
  ABQelWnd();
  ~ABQelWnd() override;

  BOOL DestroyWindow() override;
  void amSelRect() override;
  void amSelRectAlt() override;
  void amExecute() override;
  void amCancel() override;

  // Empty X and Y texts, Z from the axis' value range (active windows with an axis only).
  virtual void SelRectInit();
  // Sets the bar's captions; nothing here.
  virtual void SetSelRectInfo();
  // The bar's texts into the saved ones, and back.
  virtual void GetSelRectData();
  virtual void PutSelRectData();
  // Puts the region into the axis' shown ranges.
  virtual void amSelRectExec(TMinMax& r);
  // The frame holding the window was activated (nonzero) or deactivated.
  virtual void amActivate(int active);

  int IsActive() const { return m_bActive; }
  // Saved texts in the order X1, Y1, X2, Y2, Z1, Z2.
  const CString& SavedText(int i) const { return m_strSel[i]; }

  // The main frame and its region bar (null when the main window is no AMDIFrameWnd).
  static AMDIFrameWnd* MainFrame();
  static ASelRectBar* SelRectBar();

protected:
  afx_msg BOOL OnNcActivate(BOOL active);
  afx_msg LRESULT OnMinimizeRestore(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  CString m_strSel[6];
  int m_bActive = 0;

private:
  void showBar(BOOL show, BOOL delay);
};
