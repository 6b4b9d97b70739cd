// The right-hand part of the frame: the four task pages, exactly one shown, each filling the window.
#pragma once
#include <foundation/AArray.h>
#include <platcore/CWnd.h>

#include "page1/AMPage1.h"
#include "page2/AMPage2.h"
#include "page3/AMPage3.h"
#include "page4/AMPage4.h"

class AMPagesWnd : public CWnd {
public:
  AMPagesWnd();
  BOOL Create(CWnd* parent, UINT id);
  void ShowPage(int task);  // 1..4

  AMPage1 page1;
  AMPage2 page2;
  AMPage3 page3;
  AMPage4 page4;
  int width = 0, height = 0;  // the largest page
  CDialog* current = nullptr;
  AArray<CDialog*> pages;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};
