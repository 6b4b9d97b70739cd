/*
 * Gathers running sums and extremes point by point through Add, then turns them into mean, sigma
 * and signal-to-noise ratio in Finish, which has to run before Text or Show for those figures to
 * be filled in.
 */
#include "maps/AProfileStatistics.h"

#include <cmath>

#include <foundation/Convert.h>

#include "maps/Framekit_TextDlg.h"

void AProfileStatistics::Add(const TMinMax& r, double x, double v) {
  // Both range ends count. The test is negated so that a NaN, which fails each comparison, is
  // dropped instead of spoiling the sums.
  if (!(x >= r.x.min && x <= r.x.max && v >= r.y.min && v <= r.y.max)) return;
  if (v < min) min = v, minPos = x;
  if (v > max) max = v, maxPos = x;
  ++count;
  sum += v;
  sum2 += v * v;
}

void AProfileStatistics::Finish(double peakValue) {
  peak = peakValue;
  if (count > 0) {
    mean = sum / count;
    const double var = count > 1 ? (sum2 - sum * sum / count) / (count - 1) : 0;
    sigma = var > 0 ? std::sqrt(var) : 0;
  }
  // Peak 10, mean 4 and sigma 2 give 3.
  snr = sigma > 0 ? (peak - mean) / sigma : 0;
}

CString AProfileStatistics::Text() const {
  CString n;
  n.Format("%d", count);
  return "Mean = " + valToStr(mean) + "\r\nSigma = " + valToStr(sigma) + "\r\nSNR = " +
         (sigma > 0 ? valToStr(snr) : CString("-")) + "\r\nMin. value = " + valToStr(min) +
         "\r\nMin. pos = " + valToStr(minPos) + "\r\nMax. value = " + valToStr(max) + "\r\nMax. pos = " +
         valToStr(maxPos) + "\r\nPoints = " + n;
}

void AProfileStatistics::Show(CWnd* parent) const {
  Framekit_TextDlg dlg(parent);
  dlg.text = Text();
  dlg.DoModal();
}
