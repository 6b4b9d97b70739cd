// Scoped drawing settings of the spatial graphs.
#pragma once
#include <platcore/CProgressCtrl.h>

#include "axes/ABAxis.h"
#include "axes/APartCrossScope.h"

// The progress window shown for the life of the object.
class AEUVShown {
public:
  explicit AEUVShown(CProgressCtrl* p) : progress(p) {
    if (progress && progress->m_hWnd) progress->ShowWindow(SW_SHOW);
  }
  ~AEUVShown() {
    if (progress && progress->m_hWnd) progress->ShowWindow(SW_HIDE);
  }
  AEUVShown(const AEUVShown&) = delete;
  AEUVShown& operator=(const AEUVShown&) = delete;

private:
  CProgressCtrl* progress;
};

// The kit's cross size divisor for the life of the object.
using AEUVCrossSize = APartCrossScope;

// The axis drawing straight into dc, without its bitmap, through its palette, for the life of the object.
class AEUVDirectDrawing {
public:
  AEUVDirectDrawing(ABAxis* a, CDC& dc) : axis(a), options(a->getOptions()), oldDc(a->dc()), oldDib(a->dib()) {
    axis->setFlag(ABAxis::afDIB, 0);
    axis->setDc(&dc);
    axis->SetDib(nullptr);
    palette = axis->BeginPalette();
  }
  ~AEUVDirectDrawing() {
    axis->EndPalette(palette);
    axis->setDc(oldDc);
    axis->SetDib(oldDib);
    axis->setOptions(options);
  }
  AEUVDirectDrawing(const AEUVDirectDrawing&) = delete;
  AEUVDirectDrawing& operator=(const AEUVDirectDrawing&) = delete;

private:
  ABAxis* axis;
  int options;
  CDC* oldDc;
  ADIBase* oldDib;
  HPALETTE palette = nullptr;
};
