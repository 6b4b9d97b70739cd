/*
 * Hosts four dialogs as child windows and swaps which one is visible. Creating the window runs
 * OnCreate, which makes the pages, lists them in task order and records the largest width and
 * height, from which the frame computes its own size. OnSize stretches hidden pages too, so a page
 * already fits when ShowPage reveals it.
 */
#include "app/AMPagesWnd.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(AMPagesWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
END_MESSAGE_MAP()

AMPagesWnd::AMPagesWnd() : pages(0, 0, 4) {}

BOOL AMPagesWnd::Create(CWnd* parent, UINT id) {
  return CWnd::Create(AfxRegisterWndClass(0, nullptr, (HBRUSH)(COLOR_BTNFACE + 1)), "", WS_CHILD | WS_VISIBLE,
                      CRect(0, 0, 100, 100), parent, id);
}

int AMPagesWnd::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  pages.Free();
  struct Made {
    CDialog* page;
    UINT id;
  } made[] = {{&page1, AMPage1::IDD}, {&page2, AMPage2::IDD}, {&page3, AMPage3::IDD}, {&page4, AMPage4::IDD}};
  for (const Made& m : made) {
    if (!m.page->Create(m.id, this)) return -1;
    pages.Add(m.page);
    CRect r;
    m.page->GetWindowRect(&r);
    width = std::max(width, r.Width());
    height = std::max(height, r.Height());
  }
  current = &page1;
  page1.ShowWindow(SW_SHOW);
  return 0;
}

void AMPagesWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  for (int i = 0; i < pages.count(); ++i)
    if (pages(i)->m_hWnd) pages(i)->MoveWindow(0, 0, cx, cy);
}

void AMPagesWnd::ShowPage(int task) {
  if (task < 1 || task > pages.count()) return;
  if (current && current->m_hWnd) current->ShowWindow(SW_HIDE);
  // Tasks count from 1 and the list from 0: task 3 shows pages(2).
  current = pages(task - 1);
  if (current->m_hWnd) current->ShowWindow(SW_SHOW);
}
