// Minimisation of a smooth function of many real unknowns by full Newton steps, the step solved with the
// pseudo-inverse of the Hessian and scaled by an exact line search. A subclass supplies the unknowns, the
// function and its derivatives.
#pragma once
#include <memory>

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
  // A new column along which the function does not change at the current unknowns (a symmetry of the problem,
  // which leaves the Hessian singular), or null; the caller deletes it.
  virtual AMatrix<double>* GaugeDirection() { return nullptr; }
  virtual void Finish() {}
  // 0 ends the iterations.
  virtual int OnIteration(int /*iteration*/, double /*misfit*/, double /*previous*/) { return 1; }

  // The Newton loop; the number of steps taken. An initial misfit of tol or less returns 0 at once, without
  // Finish. Every step is the exact line search along a direction, kept only when it lowers the misfit: Newton's
  // direction through the pseudo-inverse of the Hessian's modulus (the Hessian with its eigenvalues taken
  // positive, the plain Newton step near a minimum; solved through the Cholesky factor of the Hessian with its
  // gauge direction filled in where that is positive definite and well conditioned); where that gains tol of the
  // current misfit or less, the steepest descent and the direction of the most negative curvature. The loop ends
  // when none of them gains more, when the gradient's norm is below gradTol of the current misfit, or when
  // OnIteration says so.
  int Solve(int maxIterations);

protected:
  // The reciprocal condition number from which a positive definite Hessian is solved through its Cholesky factor.
  static constexpr double kDefiniteRcond = 1e-8;
  // A copy of the Hessian with the gauge direction n filled in: H + |diag H| n n^T / |n|^2.
  std::unique_ptr<AMatrix<double>> Filled(const AMatrix<double>& H);

  // The line search along the direction from the unknowns of misfit F, with the gradient and Hessian there: the
  // step is applied when it lowers the misfit, and the new misfit returned; otherwise the unknowns stay and F is
  // returned. With probe, the unknowns always stay and the lowering step goes to *probe.
  double TryStep(AMatrix<double>& direction, AMatrix<double>* gradient, AMatrix<double>* hessian, double F,
                 AMatrix<double>* probe = nullptr);
};
