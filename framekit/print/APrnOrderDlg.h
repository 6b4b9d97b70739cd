// "Order and subscript": the numbered places beside a drawing of the page, and the caption of the current
// place. A double click on a line renumbers its place; the drawing chooses and swaps places too.
#pragma once
#include <platgui/CDialog.h>

#include "print/APrnOrderShowWnd.h"
#include "print/APrnSelWndItem.h"

class APrnOrderDlg : public CDialog {
public:
  enum { IDD = 12003, IDC_PLACES = 1017, IDC_PAGE = 1011, IDC_SUBSCRIPT = 1000 };
  // page: the printer page (0, 0, horizontal resolution, vertical resolution).
  APrnOrderDlg(APrnSelWndArray& places, const CRect& page, int horizontal, CWnd* parent = nullptr);

  // Makes place i current: the edit's text goes to the old current place first.
  void SetCurrent(int i);
  int GetCurrent() const { return current; }
  // Swaps the current place with place other (frames and captions) and makes target current.
  void SwapCurrent(int other, int target);
  // The double click on cell i of the drawing.
  void ChooseSwap(int i);

  APrnSelWndArray& places;
  APrnOrderShowWnd preview;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnSelChange();
  afx_msg void OnRenumber();
  DECLARE_MESSAGE_MAP()

private:
  void storeSubscript();
  void showCurrent();

  CRect page;
  int horizontal;
  int current = 0;
};
