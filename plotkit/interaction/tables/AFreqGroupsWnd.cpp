/*
 * Binds three child tables to one group array: the setups, the grid of the current setup and the
 * list of groups. SetParameters hands each table the array or pointers into it, so the array must
 * outlive their use of it. The tables find one another through Of, which looks up their parent.
 * OnCreate makes the children, and Layout places them after a resize, new parameters or a new
 * direction and then rebuilds them.
 */
#include "interaction/tables/AFreqGroupsWnd.h"

#include <platcore/uihooks.h>
#include <platgui/CDC.h>

#include "interaction/tables/AFreqGroupArray.h"
#include "interaction/tables/KitControls.h"

BEGIN_MESSAGE_MAP(AFreqGroupsWnd, ABWindow)
  ON_WM_CREATE()
  ON_WM_SIZE()
END_MESSAGE_MAP()

AFreqGroupsWnd::AFreqGroupsWnd() = default;

// The window goes while the member tables still exist; they are destroyed after this body and
// before the base class.
AFreqGroupsWnd::~AFreqGroupsWnd() {
  if (m_hWnd) DestroyWindow();
}

AFreqGroupsWnd* AFreqGroupsWnd::Of(const CWnd& table) {
  if (!table.m_hWnd) return nullptr;
  return dynamic_cast<AFreqGroupsWnd*>(CWnd::FromHandlePermanent(::GetParent(table.m_hWnd)));
}

void AFreqGroupsWnd::SetParameters(AFreqGroupArray* g) {
  groups = g;
  freqIdTable.SetParameters(g ? &g->FqTbl() : nullptr, g ? &g->GetFqIDMark() : nullptr);
  groupTable.SetParameters(g);
  infoTable.SetParameters(g);
  if (m_hWnd) Layout();
}

void AFreqGroupsWnd::SetDirect(int d) {
  direction = d;
  if (m_hWnd) Layout();
}

void AFreqGroupsWnd::SetScrollMode(int mode) {
  freqIdTable.SetScrollMode(mode);
  groupTable.SetScrollMode(mode);
  infoTable.SetScrollMode(mode);
}

void AFreqGroupsWnd::ReConstruct() {
  ASelectRect first{1, 1, 1, 1};
  if (freqIdTable.m_hWnd) freqIdTable.ReConstruct(first);
  if (groupTable.m_hWnd) groupTable.ReConstruct(first);
  if (infoTable.m_hWnd) infoTable.ReConstruct(first);
}

int AFreqGroupsWnd::IsValidClose(int showMessages) {
  if (!groups || groups->GetFqIDMark().GetMarks() == 0) {
    if (showMessages) AfxMessageBox("Not selected Freq. ID", MB_OK);
    return 0;
  }
  if (groups->count() == 0) {
    if (showMessages) AfxMessageBox("Not selected frequency group.", MB_OK);
    return 0;
  }
  return 1;
}

void AFreqGroupsWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  dc.FillSolidRect(&client, GetSysColor(COLOR_3DFACE));
}

int AFreqGroupsWnd::OnCreate(LPCREATESTRUCT cs) {
  if (ABWindow::OnCreate(cs) == -1) return -1;
  // The tables take the font of the editor's parent through the editor.
  AdoptParentFont(*this);
  ATableWnd* tables[3] = {&freqIdTable, &groupTable, &infoTable};
  UINT ids[3] = {IDC_FREQ_ID_TABLE, IDC_GROUP_TABLE, IDC_GROUP_LIST};
  for (int k = 0; k < 3; ++k)
    if (!CreatePaneTable(*tables[k], *this, ids[k], framed)) return -1;
  return 0;
}

void AFreqGroupsWnd::OnSize(UINT type, int cx, int cy) {
  ABWindow::OnSize(type, cx, cy);
  Layout();
}

void AFreqGroupsWnd::Layout() {
  // A size message can come before OnCreate has made all three tables.
  if (!freqIdTable.m_hWnd || !groupTable.m_hWnd || !infoTable.m_hWnd) return;
  CRect c;
  GetClientRect(&c);
  int W = c.Width(), H = c.Height();
  int h = freqIdTable.GetCellHeight();
  // The list takes a fifth of the height with a 2-pixel gap above it: H = 500 gives listH 100,
  // upper 398 and the list at 400.
  int listH = (int)(0.2 * H), upper = H - 2 - listH;
  // The automatic direction asks whether the setups fit side by side.
  bool horizontal = direction < 0;
  if (direction == 0) {
    // The width depends on the columns, so the table is first laid out as a row to be measured;
    // the check below turns it back when the row does not fit.
    freqIdTable.SetDirect(1);
    horizontal = freqIdTable.getColumnsWidth() <= W;
  }
  if ((freqIdTable.IsHorizontal() != 0) != horizontal) freqIdTable.SetDirect(horizontal ? 1 : 0);
  int w = freqIdTable.getColumnsWidth();
  if (horizontal) {
    freqIdTable.MoveWindow(0, 0, W, h + 2);
    groupTable.MoveWindow(0, h + 4, W, upper - (h + 2) - 2);
  } else {
    freqIdTable.MoveWindow(0, 0, w + 4, upper);
    groupTable.MoveWindow(w + 5, 0, W - (w + 4) - 1, upper);
  }
  infoTable.MoveWindow(0, upper + 2, W, listH);
  ReConstruct();
}
