// The delay / fringe-rate map behind its window: the map access with the title line of the peak, the peak of
// the brightest box and their signal-to-noise ratios, and the map graph that draws it.
#pragma once
#include <maps/AMapAccess.h>
#include <maps/AMapGraph.h>

// The peak search of the title line over a visible cell rectangle.
struct AFqTimePeak {
  int count = 0;                 // finite cells
  double sum = 0, sum2 = 0;
  double o = 0;                  // the highest cell, first in row-major order
  int oi = -1, oj = -1;
  int box = 0;                   // the box size, 0 without one
  double v = 0;                  // the highest cell of the brightest box
  int vi = -1, vj = -1;
  int hasSnr = 0;
  double snr = 0, boxSnr = 0;
};

class AFqTimeAccess : public AMapAccess {
public:
  // The file goes when the access made for the window is destroyed; its duplicates leave it.
  explicit AFqTimeAccess(const char* file, int ownsFile = 1) : AMapAccess(file), ownsFile_(ownsFile) {}
  AFqTimeAccess(const AFqTimeAccess& o) : AMapAccess(o), ownsFile_(0) {}
  ~AFqTimeAccess() override;

  AMatrixAccess* Duplicate() override { return new AFqTimeAccess(*this); }
  CString GetHeaderStr(AGraph* graph) override;

  // The search over the cells rect of a loaded map whose oversampling code is code.
  AFqTimePeak Search(const AMatrixRect& rect, double code);

private:
  int ownsFile_;
};

class AFqTimeGraph : public AMapGraph {
public:
  AFqTimeGraph(ABAxis* axis, int flag) : AMapGraph(axis, flag) {}
};
