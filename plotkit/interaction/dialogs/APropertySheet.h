// A property sheet that leaves margins around its tab control for controls of its own: a derived sheet sets
// addMargins in its constructor and creates the controls in CreateAddControl, placing them by GetTabRect.
#pragma once
#include <platgui/CPropertySheet.h>

class APropertySheet : public CPropertySheet {
  DECLARE_DYNAMIC(APropertySheet)
public:
  explicit APropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
  explicit APropertySheet(LPCSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);

  // The tab control's rectangle in the sheet's client coordinates.
  CRect GetTabRect();
  BOOL OnInitDialog() override;

  CRect addMargins;  // left, top, right and bottom margins around the tab control, in pixels

protected:
  // When the sheet's window is created: the extra controls; 0 makes the creation fail.
  virtual int CreateAddControl();

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  DECLARE_MESSAGE_MAP()
};
