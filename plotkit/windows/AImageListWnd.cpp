/*
 * Fills its client area with a colour derived from the face colour and draws at most one image of
 * a list over it. SetNewList and SetCurImage keep current at -1 or at an index of the list and ask
 * for a repaint; DrawWindow reads it when the paint comes.
 */
#include "windows/AImageListWnd.h"

#include <platgui/drawing.h>
#include <platgui/resources.h>

#include "colour/HLS.h"

IMPLEMENT_DYNCREATE(AImageListWnd, ABWindow)

AImageListWnd::AImageListWnd() : background(HLS_TRANSFORM(GetSysColor(COLOR_3DFACE), 30, 0)) {}

void AImageListWnd::SetNewList(int bitmapId, int imageWidth, int count, COLORREF mask) {
  images.DeleteImageList();
  current = -1;
  if (count == 1) {
    // The bitmap is loaded here just to be measured, so its real width replaces imageWidth; Create
    // loads the resource by itself.
    HBITMAP bmp = LoadBitmap(nullptr, MAKEINTRESOURCE(bitmapId));
    BITMAP bm{};
    if (bmp && GetObject(bmp, sizeof bm, &bm)) imageWidth = bm.bmWidth;
    if (bmp) DeleteObject(bmp);
  }
  if (imageWidth > 0 && images.Create((UINT)bitmapId, imageWidth, count, mask) && images.GetImageCount() > 0)
    current = 0;
  if (m_hWnd) Invalidate(FALSE);
}

void AImageListWnd::SetCurImage(int index) {
  int n = images.IsValid() ? images.GetImageCount() : 0;
  // With 4 images, index 7 becomes 3 and index -2 becomes -1, which DrawWindow takes as no image.
  current = (index < 0 || n == 0) ? -1 : (index >= n ? n - 1 : index);
  if (m_hWnd) Invalidate(FALSE);
}

void AImageListWnd::DrawWindow(CDC& dc, CRect& client, CRect&) {
  dc.FillSolidRect(&client, background);
  IMAGEINFO info{};
  if (current < 0 || !images.IsValid() || !images.GetImageInfo(current, &info)) return;
  int w = info.rcImage.right - info.rcImage.left, h = info.rcImage.bottom - info.rcImage.top;
  images.Draw(&dc, current, CPoint(client.left + (client.Width() - w) / 2, client.top + (client.Height() - h) / 2),
              ILD_TRANSPARENT);
}
