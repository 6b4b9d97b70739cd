// Sample statistics, the normality test, histograms and the intersection of two lines.
#pragma once
#include "platcore/wintypes.h"

// Mean and (biased) variance of n values; both 0 when n < 1.
void meanAndVariance(const double* x, int n, double* mean, double* variance);
// 1 when sample skewness and excess kurtosis both lie within two standard errors of 0;
// 0 otherwise, and for n < 4 or a variance that is not positive.
int IsGaussDistribution(const double* x, int n, double* mean, double* variance);
// Third and fourth central moments about the given mean, sum (x - mean)^k / n; 0 when n < 1.
double CentralMoment3(const double* x, int n, const double& mean);
double CentralMoment4(const double* x, int n, const double& mean);
// The test of IsGaussDistribution from the moments m2 = (1 - 1/n) variance, m3 and m4 of n
// values; 0 for n < 4 or m2 not positive.
int NormalityTest(const double& m2, const double& m3, const double& m4, int n);
// Fractions of the n values in nbins equal bins over [range[0], range[1]); values at or above
// the top go to the last bin, values below the bottom to the first, NaN values nowhere.
// A zero range, n < 1 or nbins < 1 leave the bins 0.
void histogram(const double* x, int n, const double range[2], double* bins, int nbins);
// 1 and the intersection of line a1-a2 with line b1-b2, or 0 for parallel lines
// (and for an intersection beyond the 32-bit range).
int linesIntersection(const POINT& a1, const POINT& a2, const POINT& b1, const POINT& b2, POINT* result);
