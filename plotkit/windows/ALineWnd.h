// An editor of a piecewise-linear transfer function on 0..1 x 0..1: up to 64 points whose x values increase and
// whose function never decreases; the first and the last point stay where they are. Points are moved with the
// mouse or the arrow keys, added with the right button or Insert and removed with Delete.
#pragma once
#include <foundation/Geometry.h>

#include "windows/ABWindow.h"

class ALineWnd : public ABWindow {
  DECLARE_DYNCREATE(ALineWnd)
public:
  static constexpr int kMaxPoints = 64;

  ALineWnd();

  // Copies n points (2 to 64; more are cut to 64, fewer leave the function as it is).
  void SetFunc(APoint<double>* pts, int n);
  int GetFuncPts() const { return count; }
  const APoint<double>* GetFunc() const { return points; }
  int GetFocusPoint() const { return focusIndex; }

  // Between values of 0..1 and pixels of the plot rectangle of the last paint.
  int RXtoGX(const double& x) const;
  int RYtoGY(const double& y) const;
  double GXtoRX(int gx) const;
  double GYtoRY(int gy) const;

  virtual void DrawLine(CDC& dc, CRect& area);
  virtual void SendAboutPoint(int index);   // the focused point changed
  virtual void SendAboutChange(int index);  // the function changed

  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;
  const char* GetWndClassName() override;
  int GetClassParms(WNDCLASS& wc) override;

protected:
  afx_msg void OnKeyDown(UINT ch, UINT repeat, UINT keyFlags);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnLButtonDown(UINT keys, CPoint point);
  afx_msg void OnLButtonUp(UINT keys, CPoint point);
  afx_msg void OnMouseMove(UINT keys, CPoint point);
  afx_msg void OnRButtonUp(UINT keys, CPoint point);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnKillFocus(CWnd* next);
  DECLARE_MESSAGE_MAP()

  int count = 3;
  APoint<double> points[kMaxPoints];
  CRect plot;  // the drawing area of the last paint, right and bottom one pixel inside the client
  int focusIndex = 0;
  int dragIndex = -1;

private:
  bool inner(int i) const { return i >= 1 && i <= count - 2; }
  CRect focusRect() const;
  void movePoint(int i, double x, double y);
  void moveFocus(int to);
  void insertAt(int index, const APoint<double>& p);
  void changed();
};
