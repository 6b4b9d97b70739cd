// What an axis draws: the graph base, which registers itself with its axis and tells it its range, colour and
// level needs and header texts, and the kit's curves: a polyline through (x, y) points, the same points as
// crosses, and a polyline over an evenly spaced x.
#pragma once
#include <platcore/CString.h>
#include <platcore/geometry.h>
#include <zid/TMnMx.h>

class ABAxis;
class CDC;

class AGraph {
public:
  // Registers with the axis (addChildItem when item is non-zero, else addChild); the axis then owns the graph.
  // A null axis makes a free-standing graph.
  explicit AGraph(ABAxis* axis = nullptr, int item = 0);
  // A copy keeps the axis pointer but is not registered with it.
  AGraph(const AGraph& o) : axis(o.axis) {}
  AGraph& operator=(const AGraph& o) {
    axis = o.axis;
    return *this;
  }
  virtual ~AGraph() = default;

  virtual int isLevels() { return 0; }
  virtual int getNLevels() { return 0; }
  virtual int isColors() { return 0; }
  virtual int getNColors() { return 0; }
  virtual int getFirstColor() { return 0; }
  virtual int getPlusColor() { return 0; }
  virtual CString& getOY(CString& name) { return name; }
  virtual CString GetOXName() { return CString(); }
  virtual CString GetOYName() { return CString(); }
  virtual CString GetOZName() { return CString(); }
  virtual int hasHeaderText(int) { return 0; }
  virtual CString getHeaderText(int) { return CString(); }
  virtual void getMinMax(TMinMax&) {}
  virtual void draw(CDC&, CRect&, TMinMax&) {}

  void init();        // addChild on the axis
  void initAsItem();  // addChildItem on the axis
  ABAxis* getAxis() const { return axis; }

protected:
  ABAxis* axis = nullptr;
};

// A polyline through n points; the curve owns the arrays (made with array new by the caller).
class AGraphXYLine : public AGraph {
public:
  // size: the pen width when >= 0, else the axis font height / |size|; with a range the curve reports it and never
  // scans its data.
  AGraphXYLine(ABAxis* axis, double* x, double* y, int n, TMinMax* range, int style, int size, DWORD color, int item);
  AGraphXYLine(const AGraphXYLine& o);
  AGraphXYLine& operator=(const AGraphXYLine& o);
  ~AGraphXYLine() override;

  CString& getOY(CString& name) override;
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  int count() const { return n; }
  const double* xValues() const { return x; }
  const double* yValues() const { return y; }
  int getSize() const { return size; }
  int getStyle() const { return style; }
  DWORD getColor() const { return color; }

protected:
  int penWidth() const;

  double* x = nullptr;
  double* y = nullptr;
  int n = 0;
  int size = 0;
  int style = 0;
  DWORD color = 0;
  TMinMax cache;
};

// The points of AGraphXYLine as crosses whose arm is the axis font height / size.
class AGraphXYPoint : public AGraphXYLine {
public:
  AGraphXYPoint(ABAxis* axis, double* x, double* y, int n, TMinMax* range, int style, int size, DWORD color,
                int item);
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;
};

// A polyline over samples at x0 + i * dx; the curve owns the array (array new).
class AGraphYLine : public AGraph {
public:
  AGraphYLine(ABAxis* axis, double* y, int n, TMinMax* range, int style, double x0, double dx, int size, DWORD color,
              int item);
  AGraphYLine(const AGraphYLine& o);
  AGraphYLine& operator=(const AGraphYLine& o);
  ~AGraphYLine() override;

  CString& getOY(CString& name) override;
  int hasHeaderText(int phase) override;
  CString getHeaderText(int phase) override;
  void getMinMax(TMinMax& range) override;
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  void setHeaderText(const CString& text) { header = text; }
  int count() const { return n; }

protected:
  CString header;
  double* y = nullptr;
  double x0 = 0;
  double dx = 1;
  int n = 0;
  int size = 0;
  int style = 0;
  DWORD color = 0;
  TMinMax cache;
};
