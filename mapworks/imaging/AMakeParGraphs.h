// Profiles of the make-map functions on a 2-D axis: a UV taper along U or V, and a gridding kernel along U or
// V with its central cell shaded; and the kernel's transform on the sky as the kernel dialog plots it.
#pragma once
#include <axes/AGraph.h>
#include <vector>

class AB3DFunc;

// The taper from -extent to extent along U (direction 1, V = 0) or V (direction 0, U = 0), values 0 to 1.
class ATaperGraph : public AGraph {
public:
  // owns: the graph deletes the function.
  ATaperGraph(ABAxis* axis, AB3DFunc* function, double uMax, double vMax, int direction, int owns);
  ~ATaperGraph() override;

  void getMinMax(TMinMax& range) override;
  // 65 points across the axis's current x range, joined by lines.
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  AB3DFunc* function;
  double uMax, vMax;
  int direction;
  int owns;
};

// The kernel over its support along U (direction 1) or V (direction 0), cells du, dv wavelengths.
class AKernelGraph : public AGraph {
public:
  static constexpr int kSamples = 129;

  AKernelGraph(ABAxis* axis, AB3DFunc* function, double uMax, double vMax, double du, double dv, int direction,
               int owns);
  ~AKernelGraph() override;

  // The support along the graph's direction (0: the kernel fills one cell) and the cell.
  double Support() const;
  double Cell() const { return direction ? du : dv; }
  // trunc(support / cell + 0.7): the cells on either side that the kernel reaches.
  int FunctionRange() const;

  int hasHeaderText(int) override { return 1; }
  // "Function range: " and FunctionRange.
  CString getHeaderText(int) override;
  void getMinMax(TMinMax& range) override;
  // The central cell in light grey over the whole height, then the kernel in 129 points.
  void draw(CDC& dc, CRect& rect, TMinMax& range) override;

  AB3DFunc* function;
  double uMax, vMax, du, dv;
  int direction;
  int owns;

private:
  double value(double t) const;
};

// The kernel's transform along RA (axis 0, kernel K(t, 0)) or DEC (axis 1, K(0, t)) at 129 offsets
// o_j = (j - 64) step radians, each the cosine sum over 512 samples t_k = (k - 256) g normalised by the sum
// of the samples, g = support / 512 (cell / 1024 when the support is 0).
void KernelSkyProfile(AB3DFunc& kernel, int axis, double cell, double step, std::vector<double>& out);
