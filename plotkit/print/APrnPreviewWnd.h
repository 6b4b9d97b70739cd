// The page of a print preview: one page of the range laid out by the print-out's PrintPage on a sheet of paper
// colour, fitted into the window (zoom 1), at its true size (zoom 3) or halfway (zoom 2), scrollable when larger
// than the window. Zoomed pages are drawn once into a cached bitmap.
#pragma once
#include <cstdint>

#include <platcore/geometry.h>

#include "windows/ABWindow.h"

class APrintOut;
class CBitmap;

// What the preview shows, in printer pixels.
struct APrnPreviewPar {
  CRect paperRect;            // (0, 0, horizontal resolution, vertical resolution)
  CRect printRect;            // the printable rectangle inside the margins
  int32_t firstPage = 1, lastPage = 1;
  int32_t currentPage = 1;
  int32_t firstPageNumber = 1;
  HDC printerDC = nullptr;    // measures all text
  APrintOut* printOut = nullptr;
};

class APrnPreviewWnd : public ABWindow {
  DECLARE_DYNCREATE(APrnPreviewWnd)
public:
  APrnPreviewWnd();
  ~APrnPreviewWnd() override;

  void SetParameters(const APrnPreviewPar& p);
  const APrnPreviewPar& GetParameters() const { return par; }

  // Zoom 1 to 3; a change resets the view to the page's top-left corner.
  void SetZoom(int z);
  int GetZoom() const { return zoom; }
  void ShowPage(int page);
  int GetShownPage() const { return shownPage; }
  // The shown page at no more than 300 dots per inch, as a bitmap on the clipboard.
  void CopyPageToClipboard();

  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;
  const char* GetWndClassName() override { return "APrnPreviewWnd"; }
  int GetClassParms(WNDCLASS& wc) override;
  void SetUpWindow() override;

  static constexpr COLORREF kPaperColour = RGB(255, 255, 232);

protected:
  afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

private:
  void forgetBitmap();
  // Sets the bar for a page of pageSize pixels in clientSize; true when the bar is needed.
  bool fitBar(int bar, int pageSize, int clientSize, int32_t& offset);
  void scroll(int bar, UINT code, UINT pos);
  void drawFrame(CDC& dc, const CRect& area);

  APrnPreviewPar par;
  int32_t shownPage = 1;
  int32_t zoom = 1;
  int32_t scrollX = 0, scrollY = 0;
  CBitmap* pageBitmap = nullptr;  // owned
};
