// The gridding kernel of one run: the kernel function of the make-map parameters for the grid's
// cells, its support in cells, its values as the gridder takes them (tables of the axis factors
// sampled once, or the per-cell formula of a kernel that is not a product of axis factors) and
// its transform, by which the grid corrector divides the maps.
//
// A visibility reaches the cells within the support of its nearest cell, so that on average the
// kernel is applied out to half a cell beyond the support (or to where the kernel ends, if
// sooner): the transform is that of the kernel cut there.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "foundation/AArray.h"
#include "foundation/AMatrix.h"
#include "zid/TMnMx.h"

class AB3DFunc;
class ABMakeParameters;

class AGridKernel {
public:
  // How the gridder evaluates the kernel: a product of one factor per axis (pill box, Gaussian,
  // Hat), from the squared scaled offsets of each axis (Lorentz), or the kernel object at every
  // cell (any other function).
  enum Form { kNone = 0, kProduct = 1, kLorentz = 2, kGeneral = 3 };

  AGridKernel();
  AGridKernel(const AGridKernel&) = delete;
  AGridKernel& operator=(const AGridKernel&) = delete;
  ~AGridKernel();

  // The kernel of the parameters for cells of du x dv wavelengths; 0 (and Form kNone) for a
  // type outside 1..4 or cells that are not positive and finite. tables = 0 evaluates every
  // cell through the kernel object (the reference the tables are checked against). With a
  // function, that function (the caller's, kept until this object goes) instead of the
  // parameters' kernel.
  int Init(const ABMakeParameters& p, double du, double dv, int tables = 1, AB3DFunc* function = nullptr);

  Form form() const { return form_; }
  // Whether the kernel is a product of one factor per axis, so that its transform is the
  // product of the axis transforms.
  bool Separable() const { return separable_; }
  AB3DFunc* Function() const { return kernel_; }
  double CellU() const { return du_; }
  double CellV() const { return dv_; }
  // Cells on either side of a visibility's nearest cell that its kernel reaches.
  int SupportU() const { return sx_; }
  int SupportV() const { return sy_; }
  // Half-extents (wavelengths) over which the kernel is applied on average.
  double ExtentU() const { return ex_; }
  double ExtentV() const { return ey_; }

  // kProduct: the kernel's factor along u (axis 0) or v (axis 1) at an offset of x cells, from
  // the axis table (linear interpolation between its samples; 0 beyond the support).
  double Factor(int axis, double x) const;
  // The axis table by phase: row p (0 .. Oversampling) holds the factors of the 2 s + 1 cells a
  // visibility reaches when its nearest cell lies p / Oversampling - 0.5 cells from it, cell j
  // at the offset j - s - 0.5 + p / Oversampling, padded with zeros to Stride(axis) values (a
  // multiple of 8), s the support.
  const float* Phases(int axis) const { return axis ? phaseV_.data() : phaseU_.data(); }
  int Stride(int axis) const { return axis ? wv_ : wu_; }
  int Oversampling(int axis) const { return axis ? qv_ : qu_; }
  // kLorentz: 1 / gamma of each axis, in cells.
  double InverseWidth(int axis) const { return axis ? 1 / gv_ : 1 / gu_; }

  // The kernel as the gridder takes it at an offset of (x, y) cells.
  double Value(double x, double y) const;
  // The kernel as gridded, sampled perCell times per cell over its extent: (2 m + 1) x (2 n + 1)
  // values (row j: y = (j - n) / perCell cells, column i: x = (i - m) / perCell). 0 when perCell
  // is below 1 or the table cannot be had.
  int Table2D(int perCell, AMatrix<float>& out) const;

  // The transform along one axis at n positions x_j = lo + j (hi - lo) / (n - 1) arcseconds,
  // 1 at 0: the corrector of a product kernel. step(j) is asked before value j and ends the
  // computation with 0 when it returns 0.
  int AxisTransform(int axis, int n, double lo, double hi, AArray<double>& out,
                    const std::function<int(int)>& step = nullptr) const;
  // Turns an axis transform t (samples in order of position, the origin at `centre`) into the
  // corrector's divisor: outward from the origin the transform itself until it falls below
  // `bound` (at a sample below it, or at the last sample before the transform passes through
  // zero), from there on the largest magnitude it still reaches further out, never less than the
  // bound. A transform that falls steadily (the Gaussian) is held at the bound; one that swings
  // back through zero (the wider Hats) divides nothing by its zeros and outer lobes, where the
  // aliased sidelobes outweigh it.
  static void BoundCorrector(AArray<double>& t, int centre, double bound);
  // The two-dimensional transform at nx x ny positions over range (x along columns, y along
  // rows, arcseconds), 1 at the origin: the corrector of a kernel that is not a product.
  // step(done, total) is asked before each block of rows, on the calling thread.
  int Transform(int nx, int ny, const TMinMax& range, AMatrix<float>& out,
                const std::function<int(int, int)>& step = nullptr, int threads = 0) const;

private:
  struct Nodes {
    std::vector<double> t, w;  // positions (wavelengths from 0) and weights over [0, extent]
  };
  Nodes NodesOf(int axis) const;
  void MakeTable(int axis);

  std::unique_ptr<AB3DFunc> owned_;
  AB3DFunc* kernel_ = nullptr;
  Form form_ = kNone;
  bool separable_ = false;
  double du_ = 0, dv_ = 0;
  int sx_ = 0, sy_ = 0;
  double ex_ = 0, ey_ = 0;
  double gu_ = 1, gv_ = 1;  // Lorentz widths in cells
  std::vector<float> phaseU_, phaseV_;
  int qu_ = 0, qv_ = 0, wu_ = 0, wv_ = 0;
};
