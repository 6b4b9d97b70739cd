// Normal-equation least squares and Gauss-Jordan solvers with complete pivoting.
#pragma once
#include "foundation/AMatrix.h"

// Status of the Gauss-Jordan solvers: 0 unique solution, 1 rank below the unknown count
// (unknowns without a pivot are 0), 2 inconsistent, -1 the shapes of A and B do not agree.

// Solves A X = B (A m x n, B m x r); X becomes n x r. A and B are not changed. On entry *eps is
// the relative tolerance of the consistency test, on return the largest absolute residual.
int GaussJordanFull(const AMatrix<double>& A, const AMatrix<double>& B, double tol, AMatrix<double>& X, int* rank,
                    double* eps);
// The same, reducing A and B in place with a tolerance that grows with every pivot; *out = 1.
int GaussJordanInPlace(AMatrix<double>& A, AMatrix<double>& B, double tol, AMatrix<double>& X, int* rank,
                       double* out);

class ALsqSystem {
public:
  ALsqSystem() = default;
  explicit ALsqSystem(int n) { Init(n); }
  // A system given whole: copies of A and b, the solution starting as b.
  ALsqSystem(const AMatrix<double>& A_, const AMatrix<double>& b_) : A(A_), b(b_), x(b_) {}

  // n x n normal matrix, n x 1 right-hand side and solution, all zero.
  int Init(int n);
  // Adds row^T row to A and y row to b; scale row and y by the root of a weight to weight it.
  int AddEquation(double* row, double y);
  // The Gauss-Jordan status; the solution in x.
  int Solve(double tol);

  AMatrix<double> A;
  AMatrix<double> b;
  AMatrix<double> x;
};
