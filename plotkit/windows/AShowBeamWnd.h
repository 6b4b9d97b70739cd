// A sketch of a beam: the ellipse of its large and small axes at its position angle, filled light grey, with
// a cross through the middle of the pane.
#pragma once
#include <vector>

#include <foundation/Geometry.h>

#include "windows/ABWindow.h"

// The outline points of an ellipse in window coordinates with y growing upwards.
class AEllipseBeam : public AEllipse {
public:
  AEllipseBeam(POINT* dest, int windowHeight) : points(dest), height(windowHeight) {}

protected:
  void Point(int index, int x, int y) override { points[index] = POINT{x, height - y}; }

private:
  POINT* points;
  int32_t height;
};

class AShowBeamWnd : public ABWindow {
  DECLARE_DYNCREATE(AShowBeamWnd)
public:
  void SetParameters(double large, double small, double angle);
  void DrawWindow(CDC& dc, CRect& client, CRect& update) override;

protected:
  double largeAxis = 0, smallAxis = 0, angleDeg = 0;
};
