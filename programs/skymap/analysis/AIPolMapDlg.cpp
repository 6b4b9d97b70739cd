#include "analysis/AIPolMapDlg.h"

#include <colour/APalette.h>
#include <maps/AMapFile.h>
#include <maps/AMapHeader.h>
#include <platcore/uihooks.h>
#include <platgui/CFileDialog.h>
#include <platgui/CMenu.h>
#include <colour/HLS.h>

namespace {

const char* const kRowNames[3] = {"I-POL ", "Q-POL ", "U-POL "};
const char* const kColumnNames[4] = {"Map file name", "", "Graph type", "Color"};

// The code comes from the map's header, not from its name. An empty path, a file that does not
// open or a header that does not load gives 0, which fits no row.
int stokesCodeOf(const CString& path) {
  AMapFile f;
  if (path.IsEmpty() || !f.AFile::Open(path, 0x8000)) return 0;
  AMapHeader h;
  if (!h.Load(f)) return 0;
  return h.mix.GetStokesID();
}

}  // namespace

// ---- AIPolMapTbl

AIPolMapTbl::AIPolMapTbl() {
  cols[0] = {7, cfUnits};
  cols[1] = {40, cfUnits | cfEdit | cfStretch};
  cols[2] = {3, cfUnits};
  cols[3] = {9, cfUnits};
  cols[4] = {15, cfUnits};
  AArray<DWORD> work;
  GetGlobalPaletteColors(kPaletteScaleEntries, kPaletteScaleEntries + 9, work);
  // The palette call fills an array of DWORD while colours holds unsigned long, so the values are
  // copied one by one.
  for (int k = 0; k < work.count(); ++k) colours.Add(work(k));
}

void AIPolMapTbl::SetParameters(AIPolMapPar* p, CDialog* owner) {
  par = p;
  dlg = owner;
  setColumnPar(cols, 5);
  setRows(3);
  setOpt(optHeaderRow | optVertLines | optHorzLines, 1);
  CheckFiles();
}

void AIPolMapTbl::CheckFiles() {
  for (int k = 0; k < 3; ++k) codes[k] = par && k < par->files.count() ? stokesCodeOf(par->files(k)) : 0;
  if (dlg && dlg->m_hWnd) {
    // The order counts: I, Q, U gives 1, 2, 3 and enables OK, while Q and U exchanged gives 1, 3,
    // 2 and disables it.
    if (CWnd* ok = dlg->GetDlgItem(IDOK)) ok->EnableWindow(codes[0] == 1 && codes[1] == 2 && codes[2] == 3);
  }
  if (m_hWnd) Invalidate();
}

void AIPolMapTbl::SetFile(int row, const CString& path) {
  if (!par || row < 1 || row > 3) return;
  par->files(row - 1) = path;
  CheckFiles();
}

CString AIPolMapTbl::cellAsStr(int row, int col, void*) {
  if (!par || row < 1 || row > 3) return CString();
  if (col == 1) return par->files(row - 1);
  if (col == 2) return "...";
  if (row != 1) return CString();
  if (col == 3) return par->graphType == 1 ? "Contour" : "Color";
  if (col == 4) {
    if (par->graphType != 1) return par->greyScale ? "Grey scale map" : "Color map";
    // The number stands at the left of the cell, and drawCell paints the colour itself from 24
    // pixels on.
    CString s;
    s.Format("%d:", par->contourColor);
    return s;
  }
  return CString();
}

CString AIPolMapTbl::hdrCellAsStr(int row, int col, void*) {
  if (row == 0 && col >= 1 && col <= 4) return kColumnNames[col - 1];
  if (col == 0 && row >= 1 && row <= 3) return kRowNames[row - 1];
  return CString();
}

namespace {
void cellText(CDC& dc, const CRect& rect, const CString& text, UINT align, int indent) {
  CRect r = rect;
  r.DeflateRect(indent, 0);
  dc.DrawText(text, &r, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}
}  // namespace

void AIPolMapTbl::drawHeaderCell(CDC& dc, CRect& rect, int row, int col) {
  ABMarkTable::drawHeaderCell(dc, rect, row, col);
  // A row is marked when its file's code differs from its number: a Q map (2) in row 1 is marked,
  // in row 2 it is not. Code 0 is marked in every row.
  const bool marker = col == 0 && row >= 1 && row <= 3 && codes[row - 1] != row;
  if (marker) DrawMarkImage(dc, rect, imFixedMarked, 2, 1);
  cellText(dc, rect, hdrCellAsStr(row, col, nullptr), marker || col == 0 ? DT_RIGHT : DT_CENTER, 3);
}

void AIPolMapTbl::drawCell(CDC& dc, CRect& rect, int row, int col, int state) {
  ABMarkTable::drawCell(dc, rect, row, col, state);
  // The index is checked against the palette colours actually loaded, so one out of range shows
  // its number without a swatch.
  const bool swatch = par && row == 1 && col == 4 && par->graphType == 1 && par->contourColor >= 0 &&
                      par->contourColor < colours.count();
  CRect text = rect;
  if (col == 1) text.right -= 16;  // the edit indicator
  cellText(dc, text, cellAsStr(row, col, nullptr), col == 2 ? DT_CENTER : DT_LEFT, 3);
  if (swatch) {
    CRect sw(rect.left + 24, rect.top + 3, rect.right - 4, rect.bottom - 3);
    // The mask keeps the three colour bytes, as the high byte of a COLORREF selects a palette
    // form.
    dc.FillSolidRect(&sw, (COLORREF)(colours(par->contourColor) & 0xFFFFFF));
  }
}

COLORREF AIPolMapTbl::GetCellBkColor(int row, int col, int state) {
  if (row > 1 && col >= 3) return HLS_TRANSFORM(GetSysColor(COLOR_BTNFACE), 60, 0);
  return ABMarkTable::GetCellBkColor(row, col, state);
}

UINT AIPolMapTbl::PopupAt(int row, int col, const std::vector<std::pair<UINT, CString>>& items) {
  HMENU menu = ::CreatePopupMenu();
  for (const auto& [id, text] : items) ::AppendMenu(menu, MF_STRING, id, text);
  CRect r = cellRect(row, col);
  CPoint p(r.left, r.bottom);
  ClientToScreen(&p);
  // TPM_RETURNCMD makes the call return the chosen id, or 0 when the menu is dismissed, instead of
  // sending a command message. The position must be in screen coordinates.
  const UINT cmd = (UINT)::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN, p.x, p.y, 0, m_hWnd, nullptr);
  ::DestroyMenu(menu);
  return cmd;
}

void AIPolMapTbl::changeCell(int row, int col) {
  if (!par || row < 1 || row > 3) return;
  if (col == 2) {
    CFileDialog fd(TRUE, "*.exm", par->files(row - 1), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                   "Qel map files (*.AMAP, *.EXM)|*.amap;*.exm|All files (*.*)|*.*||", this);
    // SetFile already checks the codes and repaints, so this branch returns at once.
    if (fd.DoModal() == IDOK) SetFile(row, fd.GetPathName());
    return;
  }
  if (row != 1) return;
  if (col == 3) {
    const UINT c = PopupAt(row, col, {{cmColor, "Color"}, {cmContour, "Contour"}});
    // A dismissed menu returns 0, which matches neither command, and the old choice stays; the two
    // menus below work the same way.
    if (c == cmColor || c == cmContour) par->graphType = c == cmContour ? 1 : 0;
  } else if (col == 4 && par->graphType != 1) {
    const UINT c = PopupAt(row, col, {{cmColorMap, "Color map"}, {cmGreyMap, "Grey scale map"}});
    if (c == cmColorMap || c == cmGreyMap) par->greyScale = c == cmGreyMap ? 1 : 0;
  } else if (col == 4) {
    std::vector<std::pair<UINT, CString>> items;
    for (int k = 0; k < 10; ++k) {
      CString s;
      s.Format("%d", k);
      items.push_back({(UINT)(cmWorkColor + k), s});
    }
    const UINT c = PopupAt(row, col, items);
    // The colour is the offset from cmWorkColor: command 2004 gives 2004 - 2001 = 3.
    if (c >= (UINT)cmWorkColor && c < (UINT)cmWorkColor + 10) par->contourColor = (int)(c - cmWorkColor);
  }
  if (m_hWnd) Invalidate();
}

int AIPolMapTbl::setCellStr(int row, int col, const CString& text) {
  if (col != 1) return 0;
  // Typed paths take the same way as browsed ones, so OK and the row marks follow them too.
  SetFile(row, text);
  return 1;
}

// ---- AIPolMapDlg

BOOL AIPolMapDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CWnd* place = GetDlgItem(IDC_TABLE);
  if (place) {
    CRect r;
    place->GetWindowRect(&r);
    ScreenToClient(&r);
    place->ShowWindow(SW_HIDE);
    table.SetParameters(&par, this);
    table.CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, r.left, r.top, r.Width(),
                   r.Height(), m_hWnd, nullptr);
  }
  // SetParameters checked the files before the table had a window; this pass repaints it as well.
  table.CheckFiles();
  return TRUE;
}

void AIPolMapDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // True only in the first exchange, before the control is attached. The ten items must be in the
  // list before DDX_CBIndex below can select one of them.
  if (!vectorColor.m_hWnd) {
    vectorColor.SetColors(&table.colours);
    DDX_Control(pDX, IDC_VECTOR_COLOR, vectorColor);
    for (int k = 0; k < 10; ++k) {
      CString s;
      s.Format("%d", k);
      vectorColor.AddString(s);
    }
  }
  DDX_CBIndex(pDX, IDC_VECTOR_COLOR, par.vectorColor);
  DDX_Text(pDX, IDC_SIZE_X, par.mapSizeX);
  DDV_MinMaxInt(pDX, par.mapSizeX, 16, 512);
  DDX_Text(pDX, IDC_SIZE_Y, par.mapSizeY);
  DDV_MinMaxInt(pDX, par.mapSizeY, 16, 512);
}

void AIPolMapDlg::OnOK() {
  // A size outside 16 to 512 makes the exchange fail, and the dialog stays open for correction.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}
