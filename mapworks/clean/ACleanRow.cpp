/*
 * Subtracts a scaled beam row from a stretch of a residual row and, in the same pass, finds the
 * best candidate among the pixels of a bit window. Segment picks the form to use once per process.
 * The eight-wide form hands the uneven ends of a stretch to SegmentScalar, and best is passed from
 * part to part so that the result covers the whole stretch.
 */
#include "clean/ACleanRow.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CLEANROW_X86 1
#endif

namespace cleanrow {

namespace {

inline int bitOf(const unsigned char* w, int c) { return (w[c >> 3] >> (c & 7)) & 1; }

}  // namespace

float SegmentScalar(float* res, const float* beam, int off, int c0, int c1, double f, const unsigned char* w,
                    int positiveOnly, float best) {
  for (int c = c0; c < c1; ++c) {
    float v = res[c];
    // The difference is rounded to float before it is compared, so the candidate is the value the
    // map now holds.
    if (beam) res[c] = v = (float)((double)v - (double)beam[c + off] * f);
    if (bitOf(w, c)) best = std::max(best, Candidate(v, positiveOnly));
  }
  return best;
}

#ifdef CLEANROW_X86
namespace {

// Eight pixels per step, in double as the scalar loop; the window byte of the eight gives the
// lane mask. Starts and ends off the eight-pixel grid of the window go through the scalar loop.
__attribute__((target("avx2"))) float segmentAvx2(float* res, const float* beam, int off, int c0, int c1, double f,
                                                  const unsigned char* w, int positiveOnly, float best) {
  // Rounds c0 up to a multiple of 8 so that each vector step has one whole window byte: c0 = 5
  // gives head 8, c0 = 8 stays. A stretch that ends sooner stops at c1.
  int head = std::min(c1, (c0 + 7) & ~7);
  best = SegmentScalar(res, beam, off, c0, head, f, w, positiveOnly, best);
  int c = head;
  const __m256d vf = _mm256_set1_pd(f);
  const __m256i bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
  const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
  const __m256 zero = _mm256_setzero_ps();
  __m256 acc = _mm256_set1_ps(best);
  for (; c + 8 <= c1; c += 8) {
    __m256 v;
    if (beam) {
      __m256d r0 = _mm256_cvtps_pd(_mm_loadu_ps(res + c)), r1 = _mm256_cvtps_pd(_mm_loadu_ps(res + c + 4));
      __m256d b0 = _mm256_cvtps_pd(_mm_loadu_ps(beam + c + off)), b1 = _mm256_cvtps_pd(_mm_loadu_ps(beam + c + off + 4));
      __m128 v0 = _mm256_cvtpd_ps(_mm256_sub_pd(r0, _mm256_mul_pd(b0, vf)));
      __m128 v1 = _mm256_cvtpd_ps(_mm256_sub_pd(r1, _mm256_mul_pd(b1, vf)));
      v = _mm256_set_m128(v1, v0);
      _mm256_storeu_ps(res + c, v);
    } else {
      v = _mm256_loadu_ps(res + c);
    }
    // The store above does not depend on this byte: pixels outside the window are still subtracted
    // from, they are just not searched.
    int byte = w[c >> 3];
    if (byte) {
      // max(x, acc) keeps acc where x is NaN.
      __m256 cand = positiveOnly ? _mm256_max_ps(v, zero) : _mm256_and_ps(v, absMask);
      // Lane i becomes all ones when bit i of the byte is set; byte 5 selects lanes 0 and 2.
      __m256i lane = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_set1_epi32(byte), bits), bits);
      acc = _mm256_max_ps(_mm256_and_ps(cand, _mm256_castsi256_ps(lane)), acc);
    }
  }
  // Folds the eight lanes to four, then two, then one.
  __m128 m = _mm_max_ps(_mm256_castps256_ps128(acc), _mm256_extractf128_ps(acc, 1));
  m = _mm_max_ps(m, _mm_movehl_ps(m, m));
  m = _mm_max_ss(m, _mm_shuffle_ps(m, m, 1));
  best = std::max(best, _mm_cvtss_f32(m));
  return SegmentScalar(res, beam, off, c, c1, f, w, positiveOnly, best);
}

}  // namespace
#endif

SegmentFn Segment() {
#ifdef CLEANROW_X86
  static const SegmentFn fn = __builtin_cpu_supports("avx2") ? segmentAvx2 : SegmentScalar;
  return fn;
#else
  return SegmentScalar;
#endif
}

}  // namespace cleanrow
