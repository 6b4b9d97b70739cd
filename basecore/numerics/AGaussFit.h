// Gaussian through the origin, y = A exp(-k x^2), by least squares of ln y against x^2.
#pragma once

class AGaussFit {
public:
  AGaussFit() = default;
  virtual ~AGaussFit() = default;

  // Adds a point; y must be above 0.
  void Add(double* x, double* y);
  // Sets A and k; 0 (A = k = 0) without points or when every x^2 is the same.
  int Calc();
  virtual double GetValue(double* x);

  double Sx2 = 0;
  double Sx4 = 0;
  double Sly = 0;
  double Sx2ly = 0;
  double A = 0;
  double k = 0;
  int n = 0;
};
