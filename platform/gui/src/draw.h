// Internal: helpers shared by the drawing sources.
#pragma once
#include <QBrush>
#include <QPen>

#include "gdiimpl.h"

namespace plat::gdi {

// The selected pen as one drawing call sees it (device pixels, resolved colours).
struct PenInfo {
  bool null = true;
  bool cosmetic = true;  // one device pixel wide: drawn pixel by pixel
  int width = 1;
  int kind = PS_SOLID;
  uint32_t color = 0, gap = 0;
  bool opaqueGaps = true;
  bool insideFrame = false;
  std::vector<int> runs;  // on/off lengths of styled cosmetic pens; empty = solid
  int period = 0;
  Qt::PenCapStyle cap = Qt::RoundCap;
  Qt::PenJoinStyle join = Qt::RoundJoin;
};
PenInfo penInfo(const DcImpl& d);

QPen qtPen(const PenInfo& pi, QColor color);
QBrush qtBrush(const DcImpl& d, const BrushObj* b);
// The painter of a device context with its clip applied (save/restore around it), or null.
QPainter* beginDevice(DcImpl& d);
// Fills a device rectangle with a paint through a three-operand raster operation.
void fillDevRect(DcImpl& d, const QRect& r, const Paint& paint, int rop3, const BrushObj* brushForDevice);
QRegion toDevRegion(const DcImpl& d, const QRegion& logical);

void cosmeticLine(Canvas* c, Mask* m, const PenInfo& pi, int rop2, int& dash, QPoint a, QPoint b);
void applyMask(Canvas& c, Mask& m, const PenInfo& pi, const Paint& brush, int rop2);

}  // namespace plat::gdi
