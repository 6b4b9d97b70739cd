// Statistics of points (abscissa, value) inside a range, as the profile and projection windows show them.
#pragma once
#include <platcore/CString.h>
#include <zid/TMnMx.h>

struct AProfileStatistics {
  double min = 1e38;
  double max = -1e38;
  double minPos = 0;
  double maxPos = 0;
  double mean = 0;
  double sigma = 0;
  double snr = 0;
  double peak = 0;
  int count = 0;

  // A point inside the range counts.
  void Add(const TMinMax& range, double x, double v);
  // Mean, sigma and (peak - mean) / sigma once all points are in.
  void Finish(double peakValue);
  // The dialog's text; an SNR over a sigma of 0 reads "-".
  CString Text() const;
  // The text in the "Statistics" dialog, modal over parent, with an empty title.
  void Show(class CWnd* parent) const;

private:
  double sum = 0, sum2 = 0;
};
