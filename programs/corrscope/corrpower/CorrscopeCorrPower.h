// The computing side of the cross-spectrum and correlation view: the central window of a record's correlation
// function for one IF, and the label a curve prints of its drawn points (maximum, its position, SNR).
#pragma once
#include <complex>
#include <vector>

#include <platcore/CString.h>

class AUVXVisibility;

namespace corrscope {

// The channel values of one IF and product of a record; 0 where the weight is 0 or less.
std::vector<std::complex<float>> ChannelValues(AUVXVisibility& vis, int IF, int stokesIndex);

// The correlation function of one IF's channel values (flagged channels already 0): the unnormalised inverse
// DFT of the values padded with zeros to channels x scale points, centred so that lag 0 sits at index N / 2,
// the central `channels` points of it divided by channels. Empty when the transform cannot be set up.
std::vector<std::complex<float>> CorrelationWindow(const std::vector<std::complex<float>>& channels, int scale);

// The value a curve draws of a point: 0 real, 1 imaginary, 2 modulus, 3 phase in degrees.
double VisValue(const std::complex<float>& v, int kind);

// What a curve prints over its drawn points: from the last point before [xMin, xMax] (or the first) to the
// first beyond it (or the last). snr is set only with n >= 3 points and a positive spread (kind 3 has none).
struct VisLabel {
  int n = 0;
  int index = -1;  // of the (first) highest value
  double max = 0, x = 0, phase = 0;
  bool hasSnr = false;
  double snr = 0;
  CString text;  // "Max. = ...", ", pos = ... [MHz]" or " [µs]", " (index)", ", SNR = ..."
};
// Point i lies at x = start + i x step. funcType 0 "Visibility" (x in Hz), 1 "Correlation" (x in seconds).
VisLabel VisLabelOf(const std::vector<std::complex<float>>& points, double start, double step, double xMin,
                    double xMax, int kind, int funcType);

}  // namespace corrscope
