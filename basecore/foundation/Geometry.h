// Plane geometry: a point of any coordinate type, line and ellipse walks and a point-near-segment test.
#pragma once
#include <cstdint>

#include <platcore/wintypes.h>

// A point (x, y); plain data, so arrays of points can be stored and copied as bytes.
template <class T>
struct APoint {
  T x{}, y{};
  APoint() = default;
  APoint(T px, T py) : x(px), y(py) {}
  APoint operator+(const APoint& o) const { return APoint(x + o.x, y + o.y); }
  APoint operator-(const APoint& o) const { return APoint(x - o.x, y - o.y); }
  APoint& operator+=(const APoint& o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  bool operator==(const APoint& o) const { return x == o.x && y == o.y; }
};

// A rectangle (left, top, right, bottom) of any coordinate type; not kept ordered.
template <class T>
struct ARect {
  T left{}, top{}, right{}, bottom{};
  ARect() = default;
  ARect(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}
  APoint<T> CenterPoint() const { return APoint<T>((left + right) / 2, (top + bottom) / 2); }
  ARect operator+(const APoint<T>& p) const { return ARect(left + p.x, top + p.y, right + p.x, bottom + p.y); }
  ARect& operator+=(const APoint<T>& p) {
    left += p.x;
    top += p.y;
    right += p.x;
    bottom += p.y;
    return *this;
  }
  bool operator==(const ARect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// Visits every integer point of a segment (Bresenham), both ends included, from the first end.
class ALine {
public:
  virtual ~ALine() = default;
  void Draw(int x1, int y1, int x2, int y2);

protected:
  virtual void Point(int /*x*/, int /*y*/) {}
};

// n points of a rotated ellipse outline; the last point closes on the first.
class AEllipse {
public:
  virtual ~AEllipse() = default;
  // a along the rotated x axis, b across it, angle in tenths of a degree.
  void Draw(const POINT& centre, int a, int b, int angle, int n);

protected:
  virtual void Point(int /*index*/, int /*x*/, int /*y*/) {}
};

// Whether a segment passes within a tolerance box around a point.
class APtInLine {
public:
  APtInLine(int x, int y, int xTolerance, int yTolerance) : x_(x), y_(y), dx_(xTolerance), dy_(yTolerance) {}
  // 1 when some integer point of the segment lies within both tolerances of the point.
  int PtInLine(const POINT& p1, const POINT& p2);

private:
  int32_t x_, y_, dx_, dy_;
};
