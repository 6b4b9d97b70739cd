// A pane that shows one image of a strip of equally wide images from a bitmap resource, centred.
#pragma once
#include <platgui/CImageList.h>

#include "windows/ABWindow.h"

class AImageListWnd : public ABWindow {
  DECLARE_DYNCREATE(AImageListWnd)
public:
  AImageListWnd();

  // Images of imageWidth cut from the bitmap (count 1: the whole bitmap is one image); the first one shows.
  void SetNewList(int bitmapId, int imageWidth, int count, COLORREF mask);
  // The image to show; an index past the end shows the last image, a negative one none.
  void SetCurImage(int index);
  int GetCurImage() const { return current; }

  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;

protected:
  COLORREF background;
  CImageList images;
  int current = -1;
};
