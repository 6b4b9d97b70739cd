// The right-hand part of the main dialog: one page per task kind and the empty page, exactly one shown.
#pragma once
#include <foundation/AArray.h>
#include <windows/ABWindow.h>

#include "AmpfixNoPage.h"
#include "pages/AmpfixPage1.h"
#include "pages/AmpfixPage10.h"
#include "pages/AmpfixPage11.h"
#include "polar/AmpfixPage12.h"
#include "pages/AmpfixPage13.h"
#include "pages/AmpfixPage14.h"
#include "pages/AmpfixPage2.h"
#include "pages/AmpfixPage3.h"
#include "pages/AmpfixPage4.h"
#include "pages/AmpfixPage5.h"
#include "pages/AmpfixPage6.h"
#include "pages/AmpfixPage7.h"
#include "pages/AmpfixPage8.h"
#include "pages/AmpfixPage9.h"

class AmpfixPagesWnd : public ABWindow {
public:
  AmpfixPagesWnd();

  // Hides the page shown; shows entry index of the list when available, else the empty page.
  void ShowPage(int index, int available);
  // The page of a kind (1..14), whether or not its window exists.
  AmpfixPage* Page(int kind);

  AmpfixPage1 m_page1;
  AmpfixPage2 m_page2;
  AmpfixPage3 m_page3;
  AmpfixPage4 m_page4;
  AmpfixPage5 m_page5;
  AmpfixPage6 m_page6;
  AmpfixPage7 m_page7;
  AmpfixPage8 m_page8;
  AmpfixPage9 m_page9;
  AmpfixPage10 m_page10;
  AmpfixPage11 m_page11;
  AmpfixPage12 m_page12;
  AmpfixPage13 m_page13;
  AmpfixPage14 m_page14;
  AmpfixNoPage m_noPage;
  CDialog* m_current = nullptr;
  AArray<CDialog*> m_pageList;  // the fourteen pages, index kind - 1

protected:
  // Creates the pages in kind order, then the empty page, and shows the first kind's page.
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  DECLARE_MESSAGE_MAP()
};
