// Model visibilities of a large component map by degridding: the components, divided by the
// transform of a gridding kernel of the imaging engine, on a padded grid around them; its FFT; at
// each (u, v) the kernel-weighted sum of the grid cells around it. The result follows the direct
// sum of AMapComps to a few parts in 1e6 of the map's absolute flux, at a cost that does not grow
// with the number of components.
#pragma once
#include <complex>
#include <memory>
#include <vector>

#include "foundation/AMatrix.h"
#include "zid/TMnMx.h"

class ABitMatrix;
class AGridKernel;
class AB3DFunc;
class AMapComps;

class AMapCompsGrid {
public:
  // The Gaussian kernel: its FWHM and the cells it reaches on either side of the nearest cell, in
  // grid cells; the grid is at least `oversampling` times as wide as the components' box.
  struct Kernel {
    double width = 3.0;
    int support = 6;
    int oversampling = 2;
  };

  // Component maps with at least this many components are predicted by the grid.
  static constexpr int kFrom = 256;
  // The widest grid made along either axis; wider component boxes are left to the direct sum.
  static constexpr int kMaxSize = 8192;

  AMapCompsGrid();
  AMapCompsGrid(const AMapCompsGrid&) = delete;
  AMapCompsGrid& operator=(const AMapCompsGrid&) = delete;
  ~AMapCompsGrid();

  // The grid of the non-zero finite pixels inside the mask (null: all), placed as AMapComps
  // places them. 0 (and nothing held) for a map of less than two rows or columns, without a
  // component, too wide a box, or when the memory cannot be had.
  int SetMap(const AMatrix<float>& map, const TMinMax& range, const ABitMatrix* mask, const Kernel& kernel);
  int SetMap(const AMatrix<float>& map, const TMinMax& range, const ABitMatrix* mask = nullptr);
  // Reads an EXM map read-only into comps as AMapComps::LoadMap does and, when it has kFrom
  // components or more, makes the grid of it too. -1 when the map does not open or its pixels
  // cannot be read, else the number of components.
  int LoadMap(const char* path, AMapComps& comps, int* undefined = nullptr);

  int Ready() const { return ready_; }
  // V(u, v) = sum flux e^(+i 2 pi (u l + v m)), u and v in wavelengths; serial, and safe to call
  // from many threads at once.
  std::complex<float> GetVis(double u, double v) const;

private:
  void Release();

  int ready_ = 0;
  int nx_ = 0, ny_ = 0, s_ = 0, width_ = 0;  // grid size, support and stored row length
  double cellX_ = 0, cellY_ = 0;              // pixel sizes in radians times the grid size
  double centreX_ = 0, centreY_ = 0;          // 2 pi times the box centre in radians
  // The grid with the s cells beyond each edge repeated, so that a kernel never wraps.
  std::vector<std::complex<float>> cells_;
  std::unique_ptr<AB3DFunc> function_;
  std::unique_ptr<AGridKernel> kernel_;
};
