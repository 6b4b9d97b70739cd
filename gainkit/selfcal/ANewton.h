// Minimisation of a smooth function of many real unknowns by full Newton steps, the step solved with the
// pseudo-inverse of the Hessian and scaled by an exact line search. A subclass supplies the unknowns, the
// function and its derivatives.
#pragma once
#include <foundation/AMatrix.h>

class ANewton {
public:
  ANewton() = default;
  virtual ~ANewton() = default;

  double gradTol = 1e-11;  // the gradient's norm relative to the misfit below which the loop ends
  double tol = 1e-10;      // the initial misfit, the step's norm and the relative change that end the loop

  virtual void Init() {}
  virtual double Func() { return 0; }
  // A new column of the derivatives, or null; the caller deletes it.
  virtual AMatrix<double>* Gradient() { return nullptr; }
  // A new square matrix of the second derivatives, or null; the caller deletes it.
  virtual AMatrix<double>* Hessian() { return nullptr; }
  virtual double StepLength(AMatrix<double>& /*step*/, AMatrix<double>* /*gradient*/, AMatrix<double>* /*hessian*/) {
    return 0;
  }
  virtual void AddStep(AMatrix<double>& /*step*/) {}
  virtual void Finish() {}
  // 0 ends the iterations.
  virtual int OnIteration(int /*iteration*/, double /*misfit*/, double /*previous*/) { return 1; }

  // The Newton loop; the number of iterations completed. An initial misfit of tol or less returns 0 at once,
  // without Finish. A step that is not finite is not applied, and one that makes the misfit non-finite is taken
  // back; either ends the loop.
  int Solve(int maxIterations);
};
