// Small dense systems: Gaussian elimination without pivoting and Jacobi iteration.
#pragma once
#include "foundation/AArray.h"
#include "foundation/AMatrix.h"

// Solves A x = b for a square A by elimination without pivoting. A pivot below 1e-14 of its
// original diagonal element, a non-finite result or shapes that do not agree leave x empty.
class AGaussSystem {
public:
  AGaussSystem(AMatrix<double>& A, AArray<double>& b);
  AArray<double>& Solve();

  AMatrix<double> A;
  AArray<double> b;
  AArray<double> x;
};

// The same with b and x as one-column matrices.
class AGaussSystemM {
public:
  AGaussSystemM(AMatrix<double>& A, AMatrix<double>& b);
  AMatrix<double>& Solve();

  AMatrix<double> A;
  AMatrix<double> b;
  AMatrix<double> x;
};

// Jacobi iteration x' = M x + c, M = -A / diag(A) with a zero diagonal, c = b / diag(A).
// A zero diagonal element or shapes that do not agree leave M, c and x empty.
class AJacobiSolver {
public:
  AJacobiSolver(AMatrix<double>& A, AMatrix<double>& b);
  // Iterates until the largest change is at most *tol: the number of iterations (at least 1),
  // or 0 when the iteration diverges or does not converge within maxIterations.
  int Iterate(double* tol);

  static const int maxIterations = 100000;

  AMatrix<double> M;
  AMatrix<double> c;
  AMatrix<double> x;
};
