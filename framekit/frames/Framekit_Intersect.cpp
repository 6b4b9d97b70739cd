/*
 * Lets the user give several axis windows the same coordinate ranges. SetParameters fills
 * m_WorkList before the dialog opens, OnInitDialog copies it to m_ShowList, and each list box row
 * carries the index of its item there. A tick is written to both lists, and a tick or a union
 * switch recomputes the six range fields from the marked windows. OK reads the fields back, so
 * what the user typed counts, checks them and writes them into the axes of the marked windows.
 */
#include "frames/Framekit_Intersect.h"

#include <algorithm>

#include <axes/A2_3DAxis.h>
#include <axes/AAxisColorOP.h>
#include <axes/AAxisLevelOP.h>
#include <foundation/Convert.h>
#include <platcore/uihooks.h>
#include <platgui/CMenu.h>
#include <windows/AAxisWnd.h>

#include "frames/AChildWndList.h"
#include "frames/AMDIChildFrame.h"
#include "frames/FramesRes.h"

BEGIN_MESSAGE_MAP(Framekit_Intersect, CDialog)
  ON_CONTROL(CLBN_CHKCHANGE, IDC_INTERSECT_LIST, OnCheckChange)
  ON_BN_CLICKED(IDC_INTERSECT_UNITEDX, OnUnionX)
  ON_BN_CLICKED(IDC_INTERSECT_UNITEDY, OnUnionY)
  ON_BN_CLICKED(IDC_INTERSECT_UNITEDZ, OnUnionZ)
  ON_COMMAND(ID_INTERSECT_MARK_ALL, OnMarkAll)
  ON_COMMAND(ID_INTERSECT_UNMARK_ALL, OnUnMarkAll)
  ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {
// The axis of the window the frame hosts, when it is an axis window with one.
ABAxis* axisOf(AMDIChildFrame* frame) {
  auto* wnd = frame ? dynamic_cast<AAxisWnd*>(frame->GetChild()) : nullptr;
  return wnd ? wnd->GetAxis() : nullptr;
}
}  // namespace

Framekit_Intersect::Framekit_Intersect(CWnd* parent) : CDialog((UINT)IDD, parent) {}

Framekit_Intersect::Framekit_Intersect(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

Framekit_Intersect::~Framekit_Intersect() {
  m_WorkList.Free();
  m_ShowList.Free();
}

void Framekit_Intersect::SetParameters(AChildWndList* list, AAxisColorOP* colorOP, AAxisLevelOP* levelOP) {
  // Items are appended, so a second call would list the frames again. A null list adds none, but
  // the operators are still taken.
  if (list)
    for (int i = 0; i < list->count(); ++i) m_WorkList.Add(Framekit_IntersectWorkItem{0, (*list)(i)});
  // Only the pointers are kept: both operators must live until ApplyToWorkList has run.
  m_pColorOP = colorOP;
  m_pLevelOP = levelOP;
}

// The three union boxes are not exchanged here; their click handlers read them directly.
void Framekit_Intersect::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_INTERSECT_LIST, m_List);
  DDX_Check(pDX, IDC_INTERSECT_QUANT, m_bUseQuant);
  DDX_Text(pDX, IDC_INTERSECT_XMIN, m_xMin);
  DDX_Text(pDX, IDC_INTERSECT_XMAX, m_xMax);
  DDX_Text(pDX, IDC_INTERSECT_YMIN, m_yMin);
  DDX_Text(pDX, IDC_INTERSECT_YMAX, m_yMax);
  DDX_Text(pDX, IDC_INTERSECT_ZMIN, m_zMin);
  DDX_Text(pDX, IDC_INTERSECT_ZMAX, m_zMax);
  DDX_Check(pDX, IDC_INTERSECT_USEX, m_bUseX);
  DDX_Check(pDX, IDC_INTERSECT_USEY, m_bUseY);
  DDX_Check(pDX, IDC_INTERSECT_USEZ, m_bUseZ);
}

BOOL Framekit_Intersect::OnInitDialog() {
  // The base call comes first because its data exchange attaches m_List, which ShowWorkList needs.
  CDialog::OnInitDialog();
  if (CWnd* quant = GetDlgItem(IDC_INTERSECT_QUANT)) quant->EnableWindow(m_bEnableQuant ? TRUE : FALSE);
  CreateWorkListFromFilter();
  ShowWorkList();
  ShowWorkMinMax(CreateWorkMinMax());
  return TRUE;
}

void Framekit_Intersect::CreateWorkListFromFilter() { m_ShowList = m_WorkList; }

void Framekit_Intersect::ShowWorkList() {
  if (!m_List.m_hWnd) return;
  m_List.ResetContent();
  for (int i = 0; i < m_ShowList.count(); ++i) {
    CString title;
    // A frame without a window still gets a row, with an empty title, so that its item stays
    // reachable.
    if (AMDIChildFrame* f = m_ShowList(i).frame; f && f->m_hWnd) f->GetWindowText(title);
    const int at = m_List.AddString(" " + title);
    // A sorted list box may put the row elsewhere than at i, so the handlers find the item through
    // this number and not through the row.
    m_List.SetItemData(at, (DWORD_PTR)i);
    m_List.SetCheck(at, m_ShowList(i).marked);
  }
  if (m_List.GetCount() > 0) m_List.SetCurSel(0);
}

TMinMax Framekit_Intersect::CreateWorkMinMax() {
  const int united[3] = {m_bUnitedX, m_bUnitedY, m_bUnitedZ};
  TMinMax r;
  TMnMx* pairs[3] = {&r.x, &r.y, &r.z};
  // A union starts inverted, so the first window replaces both limits; an intersection starts
  // unbounded and is narrowed. Windows showing 0 to 10 and 5 to 20 give the union 0 to 20 and the
  // intersection 5 to 10. Ranges that do not meet, 0 to 5 and 8 to 10, leave min 8 above max 5,
  // which OnOK refuses for an axis in use.
  for (int k = 0; k < 3; ++k) *pairs[k] = united[k] ? TMnMx(1e38, -1e38) : TMnMx(-1e38, 1e38);
  for (int i = 0; i < m_ShowList.count(); ++i) {
    if (!m_ShowList(i).marked) continue;
    ABAxis* axis = axisOf(m_ShowList(i).frame);
    if (!axis) continue;
    const TMinMax& shown = axis->getMinMax();
    const TMnMx* have[3] = {&shown.x, &shown.y, &shown.z};
    for (int k = 0; k < 3; ++k) {
      TMnMx& p = *pairs[k];
      if (united[k]) {
        p.min = std::min(p.min, have[k]->min);
        p.max = std::max(p.max, have[k]->max);
      } else {
        p.min = std::max(p.min, have[k]->min);
        p.max = std::min(p.max, have[k]->max);
      }
    }
  }
  return r;
}

// Writes to the controls only; the members such as m_xMin keep their values until UpdateData(TRUE)
// reads the text back.
void Framekit_Intersect::ShowWorkMinMax(const TMinMax& r) {
  SetDlgItemText(IDC_INTERSECT_XMIN, valToStr(r.x.min));
  SetDlgItemText(IDC_INTERSECT_XMAX, valToStr(r.x.max));
  SetDlgItemText(IDC_INTERSECT_YMIN, valToStr(r.y.min));
  SetDlgItemText(IDC_INTERSECT_YMAX, valToStr(r.y.max));
  SetDlgItemText(IDC_INTERSECT_ZMIN, valToStr(r.z.min));
  SetDlgItemText(IDC_INTERSECT_ZMAX, valToStr(r.z.max));
}

// Replaces all six fields, including limits the user has typed since the last tick or switch.
void Framekit_Intersect::recompute() { ShowWorkMinMax(CreateWorkMinMax()); }

// Finds the item by its frame and not by index, since an override of CreateWorkListFromFilter may
// leave the two lists with different positions.
void Framekit_Intersect::markFrame(AMDIChildFrame* frame, int marked) {
  for (int i = 0; i < m_WorkList.count(); ++i)
    if (m_WorkList(i).frame == frame) m_WorkList(i).marked = marked;
}

void Framekit_Intersect::OnCheckChange() {
  const int at = m_List.GetCurSel();
  if (at < 0) return;
  const int i = (int)m_List.GetItemData(at);
  if (i < 0 || i >= m_ShowList.count()) return;
  const int marked = m_List.GetCheck(at) > 0 ? 1 : 0;
  m_ShowList(i).marked = marked;
  markFrame(m_ShowList(i).frame, marked);
  recompute();
}

void Framekit_Intersect::OnUnionX() {
  m_bUnitedX = IsDlgButtonChecked(IDC_INTERSECT_UNITEDX) ? 1 : 0;
  recompute();
}
void Framekit_Intersect::OnUnionY() {
  m_bUnitedY = IsDlgButtonChecked(IDC_INTERSECT_UNITEDY) ? 1 : 0;
  recompute();
}
void Framekit_Intersect::OnUnionZ() {
  m_bUnitedZ = IsDlgButtonChecked(IDC_INTERSECT_UNITEDZ) ? 1 : 0;
  recompute();
}

// Sets the rows and both lists together, then recomputes once after the loop instead of once per
// row.
void Framekit_Intersect::CheckListBox(int check) {
  for (int at = 0; at < m_List.GetCount(); ++at) {
    m_List.SetCheck(at, check);
    const int i = (int)m_List.GetItemData(at);
    if (i < 0 || i >= m_ShowList.count()) continue;
    m_ShowList(i).marked = check;
    markFrame(m_ShowList(i).frame, check);
  }
  recompute();
}

void Framekit_Intersect::OnMarkAll() { CheckListBox(1); }
void Framekit_Intersect::OnUnMarkAll() { CheckListBox(0); }

void Framekit_Intersect::OnContextMenu(CWnd* wnd, CPoint point) {
  if (!wnd || wnd->m_hWnd != m_List.m_hWnd) return;
  CMenu menu;
  if (!menu.LoadMenu(IDR_INTERSECT_MENU)) return;
  // With the dialog as owner, the chosen command arrives at OnMarkAll or OnUnMarkAll through the
  // message map.
  if (CMenu* popup = menu.GetSubMenu(0)) popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void Framekit_Intersect::OnOK() {
  // Each refusal returns before the base OnOK, which keeps the dialog open for a correction.
  if (!UpdateData(TRUE)) return;
  bool any = false;
  for (int i = 0; i < m_ShowList.count(); ++i) any = any || m_ShowList(i).marked;
  if (!any) {
    AfxMessageBox("Please select intersect/united windows.", MB_OK);
    return;
  }
  if (!m_bUseX && !m_bUseY && !m_bUseZ && !m_bUseQuant) {
    AfxMessageBox("Not use any coordinate or quantization.", MB_OK);
    return;
  }
  // The negated comparison refuses a NaN limit too; equal limits pass. An axis that is not in use
  // may hold any limits.
  if (m_bUseX && !(m_xMax >= m_xMin)) {
    AfxMessageBox("Maximum must be greater minimum for coorinate X.", MB_OK);
    return;
  }
  if (m_bUseY && !(m_yMax >= m_yMin)) {
    AfxMessageBox("Maximum must be greater minimum for coorinate Y.", MB_OK);
    return;
  }
  if (m_bUseZ && !(m_zMax >= m_zMin)) {
    AfxMessageBox("Maximum must be greater minimum for coorinate Z.", MB_OK);
    return;
  }
  TMinMax r;
  r.x = TMnMx(m_xMin, m_xMax);
  r.y = TMnMx(m_yMin, m_yMax);
  r.z = TMnMx(m_zMin, m_zMax);
  ApplyToWorkList(r);
  CDialog::OnOK();
}

void Framekit_Intersect::ApplyToWorkList(const TMinMax& r) {
  for (int i = 0; i < m_ShowList.count(); ++i) {
    if (!m_ShowList(i).marked) continue;
    AMDIChildFrame* frame = m_ShowList(i).frame;
    auto* wnd = frame ? dynamic_cast<AAxisWnd*>(frame->GetChild()) : nullptr;
    ABAxis* axis = wnd ? wnd->GetAxis() : nullptr;
    if (!axis) continue;
    // A reference to the axis' own ranges: the assignments below change the axis itself, and an
    // axis left unticked keeps its range.
    TMinMax& shown = axis->getMinMax();
    if (m_bUseX) shown.x = r.x;
    if (m_bUseY) shown.y = r.y;
    if (m_bUseZ) shown.z = r.z;
    const int type = axis->GetAxisType();
    if (m_bUseQuant && type >= 20 && type <= 29) {
      if (auto* map = dynamic_cast<A2_3DAxis*>(axis)) {
        // Assigns the contents and not the pointer, so the map keeps its own operator object; a
        // side that has none is skipped.
        if (map->GetColorOP() && m_pColorOP) *map->GetColorOP() = *m_pColorOP;
        if (map->GetLevelOP() && m_pLevelOP) *map->GetLevelOP() = *m_pLevelOP;
      }
    }
    wnd->RefreshWindow();
  }
}
