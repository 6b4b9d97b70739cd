/*
 * Creates the pages in kind order and keeps one of them, or the empty page, visible through
 * m_current.
 */
#include "AmpfixPagesWnd.h"

BEGIN_MESSAGE_MAP(AmpfixPagesWnd, ABWindow)
  ON_WM_CREATE()
END_MESSAGE_MAP()

AmpfixPagesWnd::AmpfixPagesWnd() : m_pageList(0, 0, 16) {}

AmpfixPage* AmpfixPagesWnd::Page(int kind) {
  AmpfixPage* pages[] = {&m_page1,  &m_page2,  &m_page3,  &m_page4,  &m_page5,  &m_page6,  &m_page7,
                         &m_page8,  &m_page9,  &m_page10, &m_page11, &m_page12, &m_page13, &m_page14};
  return kind >= 1 && kind <= 14 ? pages[kind - 1] : nullptr;
}

int AmpfixPagesWnd::OnCreate(LPCREATESTRUCT cs) {
  if (int r = ABWindow::OnCreate(cs); r != 0) return r;
  m_pageList.Free();
  for (int kind = 1; kind <= 14; ++kind) {
    AmpfixPage* page = Page(kind);
    // m_nIDHelp serves as the id of the dialog template, so the page must have set it before this
    // call.
    page->Create(page->m_nIDHelp, this);
    m_pageList.Add(page);
  }
  m_noPage.Create(IDD_NOPAGE, this);
  ShowPage(0, 1);
  return 0;
}

void AmpfixPagesWnd::ShowPage(int index, int available) {
  if (m_current && m_current->m_hWnd) m_current->ShowWindow(SW_HIDE);
  // Index 4 shows the page of kind 5; an index out of range falls back to the empty page.
  m_current = available && index >= 0 && index < m_pageList.count() ? m_pageList(index) : &m_noPage;
  if (m_current->m_hWnd) m_current->ShowWindow(SW_SHOW);
}
