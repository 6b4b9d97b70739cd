/*
 * Walks the integer points of a segment, or the outline points of a rotated ellipse, and hands
 * each one to a visitor. Line drawing and the point-near-segment test share one walker: drawing
 * runs it to the far end, the test stops it at the first hit. Derived classes receive drawn points
 * by overriding Point.
 */
#include "foundation/Geometry.h"

#include <cmath>
#include <cstdlib>

namespace {

// The integer points of a segment in order; stops early when visit returns true.
template <class Visit>
bool walkLine(int x1, int y1, int x2, int y2, Visit visit) {
  long long dx = std::llabs((long long)x2 - x1), dy = std::llabs((long long)y2 - y1);
  int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  int straightX = sx, straightY = 0;
  long long major = dx, minor = dy;
  if (dx < dy) {
    straightX = 0;
    straightY = sy;
    major = dy;
    minor = dx;
  }
  // The sign of e chooses a straight or a diagonal step with integers alone. From (0,0) to (3,1)
  // it starts at -1, and the points are (0,0), (1,0), (2,1), (3,1).
  long long e = 2 * minor - major;
  int x = x1, y = y1;
  for (long long i = 0; i <= major; ++i) {
    if (visit(x, y)) return true;
    if (e < 0) {
      x += straightX;
      y += straightY;
      e += 2 * minor;
    } else {
      x += sx;
      y += sy;
      e += 2 * minor - 2 * major;
    }
  }
  return false;
}

}  // namespace

void ALine::Draw(int x1, int y1, int x2, int y2) {
  walkLine(x1, y1, x2, y2, [this](int x, int y) {
    Point(x, y);
    return false;
  });
}

int APtInLine::PtInLine(const POINT& p1, const POINT& p2) {
  return walkLine(p1.x, p1.y, p2.x, p2.y, [this](int x, int y) {
           return std::llabs((long long)x - x_) <= dx_ && std::llabs((long long)y - y_) <= dy_;
         })
             ? 1
             : 0;
}

void AEllipse::Draw(const POINT& centre, int a, int b, int angle, int n) {
  if (n < 1) return;
  double rot = angle * 0.1 * 0.017453292519943295;
  double c = std::cos(rot), s = std::sin(rot);
  // A single point has no step to turn by.
  double step = n > 1 ? 6.283185307179586 / (n - 1) : 0;
  double cs = std::cos(step), ss = std::sin(step);
  double u = 1, v = 0;
  for (int k = 0; k < n; ++k) {
    double X = a * u, Y = b * v;
    int x = (int)(centre.x + X * c - Y * s);
    int y = (int)(centre.y + X * s + Y * c);
    Point(k, x, y);
    // Turns the unit vector (u, v) by one step without new sine or cosine calls; nu waits because
    // v still needs the old u.
    double nu = u * cs - v * ss;
    v = u * ss + v * cs;
    u = nu;
  }
}
