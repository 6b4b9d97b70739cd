// Two-dimensional complex FFT of a matrix in place: every row, then every column, each pass shared out
// among the calling thread and worker threads that are kept between calls. Directions -1 and +1 run on
// the signal module's transforms in blocks of lines of one layout, which the threads take as they come
// free; other directions run the radix-2 lines in contiguous bands. The result is the same on any number
// of threads.
#pragma once
#include <complex>
#include <cstdint>

#include "foundation/AMatrix.h"

class CEvent;

// Work packet of one band: rows in the row pass, columns in the column pass.
struct AMT_FFT_Matr_Data_F {
  AMatrix<std::complex<float>>* matrix;
  int32_t first;      // first row or column of the band
  int32_t last;       // last one, inclusive; before first for an empty band
  int32_t direction;
  int32_t done;       // set by the worker: 1 when its whole band was transformed
  CEvent* event;      // signalled by the worker when it is through
};

struct AMT_FFT_Matr_Data_D {
  AMatrix<std::complex<double>>* matrix;
  int32_t first;
  int32_t last;
  int32_t direction;
  int32_t done;
  CEvent* event;
};

static_assert(sizeof(AMT_FFT_Matr_Data_F) == 32 && sizeof(AMT_FFT_Matr_Data_D) == 32);

// direction -1: forward, unscaled; +1: inverse, scaled by 1/(rows x columns). threads < 1: one per processor.
// Each dimension must be 1 (left as it is) or a power of two; otherwise 0 is returned and m is untouched.
// 0 also for an empty matrix or when the work storage cannot be had.
int MT_FFT_Matr_F(AMatrix<std::complex<float>>& m, int direction, int threads);
int MT_FFT_Matr_D(AMatrix<std::complex<double>>& m, int direction, int threads);

namespace mtfft {
// Band k of `bands` over `count` lines: trunc(count / bands) lines each, the last band taking the rest.
void BandOf(int count, int bands, int k, int* first, int* last);
}  // namespace mtfft
