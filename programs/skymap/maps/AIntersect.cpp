/*
 * Runs two dialogs of the imager. In the first, the chosen filter row cuts the full window list
 * down to the show list, after which the list is shown and computed again. The second offers the
 * .pal files in the program's folder; each change of selection hands a path to the preview, which
 * reads the file afresh on every paint. The palette in use changes only when OK is pressed with a
 * line selected.
 */
#include "maps/AIntersect.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include <colour/APalette.h>
#include <foundation/AFile.h>
#include <foundation/FilePath.h>
#include <frames/AMDIChildFrame.h>
#include <platcore/uihooks.h>
#include <platgui/CComboBox.h>
#include <platgui/CDC.h>
#include <platgui/drawing.h>

// ---------------------------------------------------------------- AIntersect

const AIntersect::Filter AIntersect::kFilters[4] = {
    {"None", 0, 2147483647}, {"Maps", 1, 3}, {"Grid. Maps & UV_Plane", 10, 19}, {"2-D Graphics", 20, 100}};

BEGIN_MESSAGE_MAP(AIntersect, Framekit_Intersect)
ON_CBN_SELCHANGE(IDC_FILTER, OnFilterChange)
END_MESSAGE_MAP()

AIntersect::AIntersect(CWnd* parent) : Framekit_Intersect((UINT)IDD, parent) {
  m_bUseZ = 1;
  m_bEnableQuant = 1;
}

BOOL AIntersect::OnInitDialog() {
  if (CWnd* combo = GetDlgItem(IDC_FILTER)) {
    // The combo is declared without CBS_SORT, so line i stays kFilters[i]; OnFilterChange takes
    // the line number directly as the filter index.
    for (const Filter& f : kFilters) combo->SendMessage(CB_ADDSTRING, 0, (LPARAM)f.name);
    combo->SendMessage(CB_SETCURSEL, 0);
  }
  filterIndex = 0;
  return Framekit_Intersect::OnInitDialog();
}

void AIntersect::CreateWorkListFromFilter() {
  const Filter& f = kFilters[std::clamp(filterIndex, 0, 3)];
  // Built anew from m_WorkList, which stays whole, so a wider filter brings back the windows a
  // narrower one dropped.
  m_ShowList.Free();
  for (int i = 0; i < m_WorkList.count(); ++i) {
    AMDIChildFrame* frame = m_WorkList(i).frame;
    // -1 lies below each range, so an entry without a frame is dropped even by "None", which
    // starts at 0.
    const int type = frame ? frame->GetAWindowType() : -1;
    if (type >= f.first && type <= f.last) m_ShowList.Add(m_WorkList(i));
  }
}

void AIntersect::OnFilterChange() {
  CWnd* combo = GetDlgItem(IDC_FILTER);
  const int at = combo ? (int)combo->SendMessage(CB_GETCURSEL) : -1;
  if (at < 0 || at > 3 || at == filterIndex) return;
  filterIndex = at;
  CreateWorkListFromFilter();
  ShowWorkList();
  recompute();
}

// ---------------------------------------------------------------- the palette preview

AIShowPalWnd::AIShowPalWnd() {
  SetFlag(wfNoWaitCursor, 1);
  palettePath = GetGlobalPaletteName();
}

std::vector<COLORREF> AIShowPalWnd::ScaleColours(const CString& path) {
  std::vector<COLORREF> out;
  AFile f;
  if (path.IsEmpty() || !f.Open(path, 0x8000)) return out;
  unsigned char head[4];
  if (!f.ReadL(head, 4)) return out;
  // Low byte first: bytes 16 and 0 give n = 16, of which the last ten are work colours and six
  // become bands.
  const int n = head[2] | (head[3] << 8);
  // 11 to 236 entries: at least one scale colour beside the ten work colours.
  if (n < 11 || n > 236) return out;
  std::vector<unsigned char> entries((size_t)n * 4);
  if (!f.ReadL(entries.data(), (int64_t)n * 4)) return out;
  for (int k = 0; k < n - 10; ++k) out.push_back(RGB(entries[(size_t)k * 4], entries[(size_t)k * 4 + 1], entries[(size_t)k * 4 + 2]));
  return out;
}

void AIShowPalWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  const std::vector<COLORREF> bands = ScaleColours(palettePath);
  const int n = (int)bands.size();
  int top = client.top;
  for (int k = 1; k <= n; ++k) {
    // Each edge is rounded from the full height, so errors don't add up and the last band ends at
    // the client's bottom: height 100 with 3 bands gives edges 33, 67 and 100.
    const int bottom = client.top + (int)std::lround((double)client.Height() * k / n);
    dc.FillSolidRect(client.left, top, client.Width(), bottom - top, bands[(size_t)k - 1]);
    top = bottom;
  }
}

// ---------------------------------------------------------------- AIPalSelDlg

BEGIN_MESSAGE_MAP(AIPalSelDlg, CDialog)
ON_LBN_SELCHANGE(IDC_LIST, OnSelChange)
ON_BN_CLICKED(IDC_EDIT, OnEdit)
ON_BN_CLICKED(IDC_REFRESH, OnRefresh)
END_MESSAGE_MAP()

BOOL AIPalSelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  list.SubclassDlgItem(IDC_LIST, this);
  preview.UpDateControl("", this, IDC_PREVIEW, WS_GROUP | WS_TABSTOP);
  // Needs the list subclassed and the preview created, as it fills the one and repaints the other.
  OnRefresh();
  return TRUE;
}

CString AIPalSelDlg::SelectedPath() {
  const int at = list.m_hWnd ? list.GetCurSel() : -1;
  if (at < 0) return CString();
  CString name;
  list.GetText(at, name);
  return getExePath() + name + ".pal";
}

void AIPalSelDlg::OnRefresh() {
  list.ResetContent();
  std::vector<std::string> names;
  std::error_code ec;
  // With ec, a folder that can't be opened yields the end iterator, and the list stays empty.
  for (const auto& e : std::filesystem::directory_iterator(getExePath().str(), ec)) {
    if (!e.is_regular_file(ec)) continue;
    const std::string ext = e.path().extension().string();
    if (ext == ".pal" || ext == ".PAL") names.push_back(e.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) list.AddString(n.c_str());
  const CString current = getfName(GetGlobalPaletteName());
  for (int i = 0; i < list.GetCount() && !current.IsEmpty(); ++i) {
    CString line;
    list.GetText(i, line);
    if (line.Find(current) == 0) {
      list.SetCurSel(i);
      break;
    }
  }
  // SetCurSel sends no LBN_SELCHANGE, so the preview is updated by hand; without a match it gets
  // an empty path.
  OnSelChange();
}

void AIPalSelDlg::OnSelChange() {
  preview.palettePath = SelectedPath();
  if (preview.m_hWnd) preview.Invalidate(FALSE);
}

// The palette editor gets the path as one argument; a missing editor is not reported.
void AIPalSelDlg::OnEdit() {
  const CString path = SelectedPath();
  if (path.IsEmpty()) return;
  plat::StartProgram(plat::ResolveProgram(getExePath() + "huetool"), {path}, SW_SHOWNORMAL);
}

void AIPalSelDlg::OnOK() {
  const CString path = SelectedPath();
  if (!path.IsEmpty()) LoadPalette(path);
  CDialog::OnOK();
}
