// Half-plane UV grid to real map, in the grid's own buffer.
//
// The grid has ny rows (v from -V upwards, v = 0 in row ny/2) and m = nx/2 + 1 columns
// (u = 0 upwards) of complex floats; the other half plane is the Hermitian mirror. The map
// takes over the buffer as ny rows of 2m floats, the first nx of each row being pixels, with
// the field centre at (ny/2, nx/2).
#pragma once
#include <complex>
#include <functional>

#include "foundation/AMatrix.h"

// What a transform reports to its caller and asks of it; every member may stay empty.
struct AFFTMonitor {
  int* cancel = nullptr;                               // stop flag, polled between steps
  std::function<void(const char*)> status;             // stage text
  std::function<void(int done, int total)> progress;   // steps of the column and row passes

  int Stopped() const;
  void Status(const char* text) const;
  void Progress(int done, int total) const;
};

class AGridFFT {
public:
  // How MapFFT runs the passes: the plain path transforms column by column and row by row
  // through a copy buffer; the banded path runs blocks of columns and rows in place with the
  // swaps folded into sign changes (power-of-two sizes; other sizes take the plain path).
  enum Path { kAuto = 0, kPlain = 1, kBanded = 2 };

  // The map of the grid (sign -1 forward, +1 backward), owned by the caller; null when the
  // transform was stopped or could not be set up, the grid then keeping its (spoilt) buffer.
  // On success the grid is left empty. The banded path runs on threads (0: every processor);
  // the monitor is called on the calling thread only.
  static AMatrix<float>* MapFFT(AMatrix<std::complex<float>>& grid, int sign, const AFFTMonitor* monitor = nullptr,
                                int path = kAuto, int threads = 0);

  // Exchanges row r with row r + rows/2 for r < rows/2 (v = 0 to row 0); nothing for one row.
  static void SwapMatr(AMatrix<std::complex<float>>& grid);
  // Column transforms of length rows, then the half-length step and the transforms of length
  // columns - 1 along the rows; 1 done, 0 stopped or refused.
  static int HFFT3D(AMatrix<std::complex<float>>& grid, int sign, const AFFTMonitor* monitor = nullptr);
  // Exchanges the quadrants of the rows x columns corner of the map.
  static void SwapFMatr(AMatrix<float>& map, int rows, int columns);

  // The banded passes, swaps included; 1 done, 0 stopped or refused or sizes it cannot take.
  static int BandedFFT(AMatrix<std::complex<float>>& grid, int sign, const AFFTMonitor* monitor = nullptr,
                       int threads = 0);
  // Whether the banded passes take a grid of this shape.
  static bool CanBand(int rows, int columns);
  // The half-length post-step on one row X[0..N].
  static void HalfLengthStep(std::complex<float>* X, int N, int sign);
};
