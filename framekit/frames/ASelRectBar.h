// The region bar "Region cutting parameters": a dialog bar with three columns of two bounds each (X1/X2,
// Y1/Y2, Z1/Z2), each edit with a caption above it. The Y and Z columns can be hidden; the bar is then narrower.
#pragma once
#include <platgui/CControlBar.h>

class ASelRectBar : public CDialogBar {
  DECLARE_DYNAMIC(ASelRectBar)
public:
  ASelRectBar();
  ~ASelRectBar() override;

  void SetX1(const CString& s);
  void SetY1(const CString& s);
  void SetX2(const CString& s);
  void SetY2(const CString& s);
  void SetZ1(const CString& s);
  void SetZ2(const CString& s);
  void SetX1Info(const CString& s);
  void SetY1Info(const CString& s);
  void SetX2Info(const CString& s);
  void SetY2Info(const CString& s);
  void SetZ1Info(const CString& s);
  void SetZ2Info(const CString& s);
  CString GetX1();
  CString GetY1();
  CString GetX2();
  CString GetY2();
  CString GetZ1();
  CString GetZ2();
  // 1 and the value when the edit holds a number; else 0 with the edit's text selected and focused.
  int IsValidX1(double& v);
  int IsValidY1(double& v);
  int IsValidX2(double& v);
  int IsValidY2(double& v);
  int IsValidZ1(double& v);
  int IsValidZ2(double& v);
  // Show or hide the Z column (the Y column shows), or the Y and Z columns together.
  void EnableZ(int on);
  void EnableY(int on);

  int IsZShown() const { return m_bZShown; }
  int IsYShown() const { return m_bYShown; }
  const CRect& GetFullRect() const { return m_rcFull; }

protected:
  int IsValidStr(double& v, UINT id);
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  DECLARE_MESSAGE_MAP()

  int m_bZShown = 1;
  int m_bYShown = 1;
  CRect m_rcFull;

private:
  void setText(UINT id, const CString& s);
  CString getText(UINT id);
  void showItems(std::initializer_list<UINT> ids, int on);
  int rightOf(UINT id);
  void relayout(int narrowBy);
};
