// Visibilities spread onto the half-plane grids of the map-making pipeline with the kernel of a
// run, on all cores. The grid's rows are cut into stretches of about equal work, one per task;
// each task takes, in their order, the points whose kernel reaches its rows and adds them there,
// so that every cell sums its contributions in the same order whatever the number of threads.
#pragma once
#include <complex>
#include <cstdint>
#include <vector>

#include "foundation/AMatrix.h"

class AGridKernel;

class AUVGridder {
public:
  typedef std::complex<float> cfloat;

  // One visibility (or its mirror) on the grid.
  struct Point {
    int32_t col, row;  // the nearest cell
    float dx, dy;      // the nearest cell's offset from the point, in cells
    float w;           // weight
    float re, im;      // value
  };

  // The points of a stretch of visibilities, the work they bring to every band of rows, and for
  // every task of the last Grid the indices of those that reach its rows, in their order.
  struct Batch {
    std::vector<Point> points;
    std::vector<uint32_t> load;   // band b: the points that reach it
    std::vector<uint32_t> order;  // task t: order[start[t]] .. order[start[t + 1] - 1]
    std::vector<uint32_t> start;
    void Clear() { points.clear(); }
  };

  // Grids of rows x (half + 1) cells of du x dv wavelengths over u in [0, U], v in [-V, V);
  // vis is the caller's visibility grid, resized and cleared here. withSums also keeps the
  // kernel sum of every cell. The kernel must outlive the gridder. 0 when out of memory.
  int Init(const AGridKernel& kernel, AMatrix<cfloat>& vis, int rows, int half, double U, double V, int withSums);

  // The point of (u, v) (wavelengths) with its value and weight, and its mirror (-u, -v) with
  // the conjugate value, as far as their kernels reach the grid, appended to the batch.
  void AddPoint(Batch& batch, double u, double v, cfloat value, float w) const;
  // Counts the batch's work per band; batches may be sorted in parallel.
  void Sort(Batch& batch) const;
  // Adds the points of the sorted batches, batch by batch in the order given, on the current
  // task arena: the bands are shared out in runs of about equal work, a run of rows per task.
  void Grid(std::vector<Batch>& batches, size_t count);
  // The same on the calling thread alone, a cell at a time in point order: the plain path.
  void GridPlain(const std::vector<Batch>& batches, size_t count);

  // Hands the beam grid (real parts; imaginary parts 0) and, if kept, the kernel sums over; the
  // visibility grid is already the caller's. 0 when out of memory.
  int Finish(AMatrix<cfloat>& beam, AMatrix<float>* sums);

  int Bands() const { return bands_; }
  int BandRows() const { return bandRows_; }

private:
  // The indices of the batch's points that reach each task's rows; taskOf maps bands to tasks.
  void Distribute(Batch& batch, const std::vector<int>& taskOf, int tasks) const;
  // Adds the points order[0 .. n - 1] of points into rows [r0, r1).
  void AddInto(const Point* points, const uint32_t* order, size_t n, int r0, int r1, std::vector<float>& scratch);

  const AGridKernel* kernel_ = nullptr;
  int form_ = 0;
  int rows_ = 0, cols_ = 0, half_ = 0, sx_ = 0, sy_ = 0;
  double du_ = 0, dv_ = 0, U_ = 0, V_ = 0;
  int bands_ = 0, bandRows_ = 0;
  float* vis_ = nullptr;        // the caller's grid, interleaved re, im
  AMatrix<float> beam_, sums_;  // real parts of the beam grid, kernel sums
  int withSums_ = 0;
  // Phase tables, their oversampling and strides; Lorentz inverse widths.
  const float* tu_ = nullptr;
  const float* tv_ = nullptr;
  double qu_ = 0, qv_ = 0;
  int wu_ = 0, wv_ = 0;
  float iu_ = 0, iv_ = 0;
};
