// Colour play: the play function of a shown map's colour operator edited as a line function; each change
// rebuilds the play map and shows the axis's cached pictures through it at once, without drawing the map again.
// The dialog keeps a copy of the operator so that Cancel brings the old colours back.
#pragma once
#include <foundation/AArray.h>
#include <platgui/CDialog.h>

#include "axes/AAxisColorOP.h"
#include "windows/ALineWnd.h"

class AAxisWnd;
class ADIBase;

class APlayColorWnd : public ALineWnd {
public:
  APlayColorWnd() = default;
  ~APlayColorWnd() override;

  // Binds the window to the colour operator and the cached pictures of the axis window's axis.
  void SetAxisWindow(AAxisWnd* wnd);
  // The operator as it was when the window was bound.
  void RestoreColors();
  // The pictures through the current play map on the axis window.
  void RedrawBitmaps();
  void SendAboutChange(int index) override;

  int bitmapCount() const { return bitmaps ? bitmaps->count() : 0; }

protected:
  AAxisWnd* axisWnd = nullptr;
  AArray<ADIBase*>* bitmaps = nullptr;
  AAxisColorOP* colorOp = nullptr;
  AAxisColorOP savedColorOp;
};

class APlayColorDlg : public CDialog {
public:
  enum { IDD = 10007, IDC_PLAY_LINE = 1008 };

  APlayColorDlg() : CDialog((UINT)IDD, nullptr) {}

  void SetAxisWindow(AAxisWnd* wnd);
  void RestoreColors() { playWnd.RestoreColors(); }
  APlayColorWnd& GetPlayWnd() { return playWnd; }

  // Where the dialog of height h goes for an axis area (screen coordinates): above it, else below it within the
  // work area.
  static CPoint Placement(const CRect& axisArea, int h, const CRect& workArea);

  BOOL OnInitDialog() override;

protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

  APlayColorWnd playWnd;
  AAxisWnd* axisWnd = nullptr;
  CRect lastRect;  // the window rectangle before a size change
};

// Icons of the dialog's buttons.
#define IDI_PLAY_OK 10003
#define IDI_PLAY_CANCEL 10004
