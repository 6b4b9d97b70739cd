// The window that shows an axis with its graphs: the axis fills the client area; a region of the plot can be
// selected with draggable lines ("Precision") or a rubber band ("Fast") and zoomed into; the context menu copies
// the picture and, for colour maps, inverts or replays the colours.
#pragma once
#include "windows/ASelRectAlt.h"

class ABAxis;

class AAxisWnd : public ASelRectAlt {
  DECLARE_DYNCREATE(AAxisWnd)
public:
  AAxisWnd();
  ~AAxisWnd() override;

  // A title for the dialogs of this window; empty.
  virtual CString GetTitleName();
  virtual void amSelRect();
  virtual void amSelRectAlt();
  // Applies the selected region: SelRectExec with its real coordinates, each pair ascending.
  virtual void amExecute();
  virtual void amCancel();
  // The default zooms the axis to the rectangle (x minimum, y minimum, x maximum, y maximum).
  virtual void SelRectExec(double xmin, double ymin, double xmax, double ymax);

  BOOL DestroyWindow() override;
  int GetMenuID() override { return menuId; }
  void amMenuParse(CMenu* popup) override;
  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;
  // The axis into the area with bitmap mode off for the call.
  void PrintWindow(CDC& dc, CRect& area, int page) override;

  // Takes the axis (the current one is deleted unless it is the same); no repaint.
  void SetAxis(ABAxis* a);
  ABAxis* GetAxis() const { return axis; }
  // The next paint draws the axis afresh.
  void RefreshWindow();
  void SetSelRectMode();
  void SetSelRectAltMode();
  void CancelMode();
  // Opens the colour play dialog for a colour axis with a colour operator; 0 without it.
  int PlayPalette();
  // A selection mode is active.
  int inMode() const { return IsFlagSet(wfEdgesActive) || IsFlagSet(wfRubberBand) ? 1 : 0; }

  int menuId = 10004;

protected:
  afx_msg void OnSelRect();
  afx_msg void OnSelRectAlt();
  afx_msg void OnExecute();
  afx_msg void OnCancel();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnCopyToClipboard();
  afx_msg void OnCopyToBMP();
  afx_msg void OnInvertColor();
  afx_msg void OnPlayColors();
  DECLARE_MESSAGE_MAP()

  // The axis when it is a colour axis with a colour operator.
  class A2_3DAxis* colorAxis() const;

  ABAxis* axis = nullptr;
  CRect lastFrame{-1, -1, -1, -1};
  HCURSOR cursor = nullptr;
};

// Commands of the axis window's context menu (menu resource 10004).
#define ID_AXIS_SEL_RECT 10100
#define ID_AXIS_SEL_RECT_ALT 10101
#define ID_AXIS_CANCEL 10102
#define ID_AXIS_EXECUTE 10103
#define ID_AXIS_INVERT_COLORS 10106
#define ID_AXIS_PLAY_COLORS 10107
#define IDR_AXIS_MENU 10004
