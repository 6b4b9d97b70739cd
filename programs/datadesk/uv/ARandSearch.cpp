/*
 * Fits the sum of two Gaussians centred at 0 to a set of points and evaluates the result. The
 * constructor derives start values and step sizes from the data's range, and RunGaussFit then runs
 * the search, which calls Model for each point. Model adds the trial offsets Tm to P, while
 * GaussModel and GaussModelSlope read P alone, so they describe the fit only after the search has
 * returned.
 */
#include "ARandSearch.h"

#include <algorithm>

namespace {

// The floor of -600 keeps the exponential near 1e-261 instead of letting it underflow far from the
// centre. The width must not be zero.
double Term(double amplitude, double width, double x) {
  double q = x / std::fabs(width);
  return std::fabs(amplitude) * std::exp(std::max(-600.0, -(q * q)));
}

}  // namespace

ARSearch::ARSearch(double* x_, double* y_, int n_) : ARandSearch<double>(2, 2, 1), x(x_), y(y_), n(n_) {
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  if (n > 0) {
    xmin = *std::min_element(x, x + n);
    xmax = *std::max_element(x, x + n);
    ymin = *std::min_element(y, y + n);
    ymax = *std::max_element(y, y + n);
  }
  AMatrix<double> P0(2, 2), S0(2, 2);
  // For x from 0 to 80 and y from 0 to 8, the first component starts at amplitude 8 with step 1
  // and width 10 with step 40; the second starts at 2 with step 2 and 10 with step 20.
  P0(0, 0) = ymax;
  S0(0, 0) = (ymax - ymin) / 8;
  P0(1, 0) = (xmax - xmin) / 8;
  S0(1, 0) = (xmax - xmin) / 2;
  P0(0, 1) = ymax / 4;
  S0(0, 1) = (ymax - ymin) / 4;
  P0(1, 1) = (xmax - xmin) / 8;
  S0(1, 1) = (xmax - xmin) / 4;
  SetParameters(P0, S0, 0.0001, 0.001, 0.5, 0.001);
}

double ARSearch::Model(double& X, double&, int&, int&) {
  double f = 0;
  for (int k = 0; k < 2; ++k) f += Term(P(0, k) + Tm(0, k), P(1, k) + Tm(1, k), X);
  return f;
}

double GaussModel(ARSearch* fit, double x) {
  double f = 0;
  for (int k = 0; k < 2; ++k) f += Term(fit->P(0, k), fit->P(1, k), x);
  return f;
}

double GaussModelSlope(ARSearch* fit, double x) {
  double s = 0;
  for (int k = 0; k < 2; ++k) {
    double a = fit->P(0, k), w = fit->P(1, k);
    double q = x / std::fabs(w);
    s += std::exp(std::max(-600.0, -(q * q))) * 2 * std::fabs(a) * x / (w * w);
  }
  return -s;
}

void RunGaussFit(ARSearch* fit) {
  int points = fit->n, repeats = 5, trials = 10;
  // So large that the first batch's best trial is accepted even when it fits worse than the start
  // values, which are not scored themselves.
  double e0 = 1e38;
  fit->Search(points, repeats, trials, e0);
}
