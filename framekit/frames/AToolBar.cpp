/*
 * Draws a toolbar over a stretched background picture, chosen by orientation, and supplies greyed
 * images for disabled buttons. The client background is painted from the custom-draw notification,
 * the borders and the gripper from the non-client paint, both through the same fill routine. The
 * pictures come from this library's own module and live as long as the bar. Setting an image list
 * also builds its greyed copy, which the bar owns.
 */
#include "frames/AToolBar.h"

#include <algorithm>

#include <colour/HLS.h>
#include <platgui/CImageList.h>
#include <platgui/CPaintDC.h>
#include <platgui/alphablend.h>
#include <platgui/resources.h>

#include "frames/FramesRes.h"

IMPLEMENT_DYNAMIC(AToolBar, CToolBar)

BEGIN_MESSAGE_MAP(AToolBar, CToolBar)
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnNMCustomdraw)
  ON_WM_NCPAINT()
END_MESSAGE_MAP()

namespace {
HINSTANCE framesModule() { return plat::res::FindModule("framekit_frames"); }
}  // namespace

AToolBar::AToolBar() {
  m_bmpHorz.Attach(::LoadBitmap(framesModule(), MAKEINTRESOURCE(IDB_TOOLBAR_BK_HORZ)));
  m_bmpVert.Attach(::LoadBitmap(framesModule(), MAKEINTRESOURCE(IDB_TOOLBAR_BK_VERT)));
}

// The window goes first, while the pictures and the greyed list it may draw with still exist.
AToolBar::~AToolBar() {
  if (m_hWnd) DestroyWindow();
  m_bmpHorz.DeleteObject();
  m_bmpVert.DeleteObject();
}

// Returns true even when there is no picture and nothing was drawn, so the result does not tell
// whether the area was filled.
bool AToolBar::FillRectFromBmp(CDC& dc, const CRect& r) {
  CBitmap& pic = IsVertical() ? m_bmpVert : m_bmpHorz;
  BITMAP bm{};
  if (!pic.m_hObject || !pic.GetBitmap(&bm)) return true;
  CDC src;
  if (!src.CreateCompatibleDC(&dc)) return true;
  CBitmap* old = src.SelectObject(&pic);
  dc.StretchBlt(r.left, r.top, r.Width(), r.Height(), &src, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  // The picture must leave the temporary DC before that DC is destroyed, so that it can be
  // selected again next time.
  src.SelectObject(old);
  return true;
}

void AToolBar::DrawMyGripper(CDC& dc, const CRect& r) {
  auto square = [&](int x, int y, COLORREF c) { dc.FillSolidRect(x, y, 2, 2, c); };
  if (!IsVertical()) {
    if (r.Width() < 4) return;
    const int x = r.left + (r.Width() - 2) / 2;
    // A strip from 0 to 20 gets four dots, with their dark squares at 2, 6, 10 and 14. The light
    // square is drawn first, one pixel right and down, so the dark one covers its corner and it
    // looks like a highlight.
    for (int y = r.top + 5; y - 3 < r.bottom - 5; y += 4) {
      square(x + 1, y - 2, ::GetSysColor(COLOR_3DLIGHT));
      square(x, y - 3, ::GetSysColor(COLOR_BTNSHADOW));
    }
  } else {
    if (r.Height() < 4) return;
    const int y = r.top + (r.Height() - 2) / 2;
    for (int x = r.left + 5; x - 3 < r.right - 5; x += 6) {
      square(x - 2, y + 1, RGB(255, 255, 255));
      square(x - 3, y, RGB(192, 192, 192));
    }
  }
}

// The caller owns the bitmap. Null for an empty size or when a GDI object cannot be created.
CBitmap* AToolBar::GetBkBMP(int cx, int cy) {
  if (cx <= 0 || cy <= 0) return nullptr;
  CWindowDC wdc(m_hWnd ? this : nullptr);
  auto* bmp = new CBitmap;
  CDC mem;
  if (!bmp->CreateCompatibleBitmap(&wdc, cx, cy) || !mem.CreateCompatibleDC(&wdc)) {
    delete bmp;
    return nullptr;
  }
  CBitmap* old = mem.SelectObject(bmp);
  FillRectFromBmp(mem, CRect(0, 0, cx, cy));
  mem.SelectObject(old);
  return bmp;
}

// The client's background: the picture or the button face, with the places of embedded controls (separators
// with an id) kept out of what the control draws next.
void AToolBar::OnNMCustomdraw(NMHDR* hdr, LRESULT* result) {
  auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(hdr);
  *result = CDRF_DODEFAULT;
  CDC* dc = cd ? CDC::FromHandle(cd->hdc) : nullptr;
  if (!dc) return;
  CRect r;
  // Turned into client coordinates, the window rectangle starts left of and above the client area,
  // so the picture is stretched over the whole bar and lines up with the part drawn in OnNcPaint.
  GetWindowRect(&r);
  ScreenToClient(&r);
  if (m_bBkBitmap)
    FillRectFromBmp(*dc, r);
  else
    dc->FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
  const int n = (int)SendMessage(TB_BUTTONCOUNT);
  for (int i = 0; i < n; ++i) {
    if (!(GetButtonStyle(i) & TBBS_SEPARATOR) || GetItemID(i) == 0) continue;
    CRect item;
    GetItemRect(i, &item);
    dc->ExcludeClipRect(&item);
  }
}

// The bar's borders and gripper strip (what lies outside the inside rectangle) with the picture and the dots.
void AToolBar::OnNcPaint() {
  CWindowDC dc(this);
  CRect window;
  GetWindowRect(&window);
  // A window DC has its origin at the window's corner, so the rectangle is moved to 0, 0.
  window.OffsetRect(-window.left, -window.top);
  CRect inside = window;
  CalcInsideRect(inside, !IsVertical());
  // Keeps the client area, which is painted separately, out of everything drawn below.
  dc.ExcludeClipRect(&inside);
  CRect borders = window;
  DrawBorders(&dc, borders);
  dc.IntersectClipRect(&window);
  dc.FillSolidRect(&window, ::GetSysColor(COLOR_BTNFACE));
  DrawGripper(&dc, window);
  // The picture covers the standard gripper just drawn, so the bar's own dots have to come after
  // it.
  FillRectFromBmp(dc, window);
  CRect strip = IsVertical() ? CRect(inside.left, window.top, inside.right, inside.top)
                             : CRect(window.left, inside.top, inside.left, inside.bottom);
  DrawMyGripper(dc, strip);
}

// Returns a new list that the caller owns, or null when no image has a size. The cells take the
// largest width and height found in the source.
CImageList* MakeGreyedImageList(CImageList& list, COLORREF mask) {
  const int n = list.GetImageCount();
  int cx = 0, cy = 0;
  for (int i = 0; i < n; ++i) {
    IMAGEINFO info{};
    if (!list.GetImageInfo(i, &info)) continue;
    cx = std::max(cx, (int)(info.rcImage.right - info.rcImage.left));
    cy = std::max(cy, (int)(info.rcImage.bottom - info.rcImage.top));
  }
  auto* grey = new CImageList;
  if (cx <= 0 || cy <= 0 || !grey->Create(cx, cy, ILC_COLOR24 | ILC_MASK, 0, std::max(1, n))) {
    delete grey;
    return nullptr;
  }
  CDC screen;
  screen.CreateCompatibleDC(nullptr);
  for (int i = 0; i < n; ++i) {
    CBitmap a, b;
    CDC da, db;
    if (!a.CreateCompatibleBitmap(&screen, cx, cy) || !b.CreateCompatibleBitmap(&screen, cx, cy) ||
        !da.CreateCompatibleDC(&screen) || !db.CreateCompatibleDC(&screen))
      continue;
    CBitmap* oa = da.SelectObject(&a);
    CBitmap* ob = db.SelectObject(&b);
    // The ground is filled with the mask colour first, so that pixels the image leaves transparent
    // can be recognized afterwards. An image pixel of exactly that colour counts as transparent
    // too.
    da.FillSolidRect(0, 0, cx, cy, mask);
    list.Draw(&da, i, CPoint(0, 0), ILD_TRANSPARENT);
    // The image is laid over this light ground at 96/255, about 38 percent: a component of 0 comes
    // out near 140 and one of 255 near 236.
    db.FillSolidRect(0, 0, cx, cy, RGB(224, 224, 230));
    // A compatible bitmap has no alpha channel of its own: only the constant opacity counts.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 96, 0};
    ::AlphaBlend(db.m_hDC, 0, 0, cx, cy, da.m_hDC, 0, 0, cx, cy, blend);
    for (int y = 0; y < cy; ++y)
      for (int x = 0; x < cx; ++x) {
        if (da.GetPixel(x, y) == mask) continue;
        DWORD hls = RGB_HLS(db.GetPixel(x, y));
        // Keeps the hue, sets a low fixed saturation and lifts the lightness to at least 40. The
        // colour is read from the blended copy but written to the first bitmap, whose mask pixels
        // stay as they are.
        const DWORD h = hls & 0xFF, l = std::max<DWORD>((hls >> 8) & 0xFF, 40);
        da.SetPixel(x, y, HLS_RGB(h | (l << 8) | (16u << 16)));
      }
    // A bitmap still selected into a DC cannot be added to an image list.
    da.SelectObject(oa);
    db.SelectObject(ob);
    grey->Add(&a, mask);
  }
  return grey;
}

// The new greyed list reaches the control before the old one is freed, so the control never holds
// a dead handle in between. The normal list is not owned here and must outlive its use by the
// control.
void AToolBar::SetImageListA(CImageList* list, COLORREF mask) {
  if (!list) return;
  std::unique_ptr<CImageList> grey(MakeGreyedImageList(*list, mask));
  SendMessage(TB_SETIMAGELIST, 0, (LPARAM)ToImageListHandle(list));
  SendMessage(TB_SETDISABLEDIMAGELIST, 0, (LPARAM)ToImageListHandle(grey.get()));
  // The bar keeps the greyed list as long as the control may draw with it.
  m_pGreyed = std::move(grey);
}
