#include "selfcal/ANewton.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

double norm(const AMatrix<double>& v) {
  double s = 0;
  for (uint64_t i = 0; i < v.size(); ++i) s += v.lpMatrix()[i] * v.lpMatrix()[i];
  return std::sqrt(s);
}

}  // namespace

double ANewton::TryStep(AMatrix<double>& direction, AMatrix<double>* g, AMatrix<double>* H, double F,
                        AMatrix<double>* probe) {
  if (direction.size() == 0 || direction.size() != g->size()) return F;
  const double alpha = StepLength(direction, g, H);
  AMatrix<double> step = direction * alpha;
  const double length = norm(step);
  if (!std::isfinite(length) || length < tol) return F;
  AddStep(step);
  const double Fn = Func();
  if (Fn < F && !probe) return Fn;
  AMatrix<double> back = step * -1.0;
  AddStep(back);
  if (!(Fn < F)) return F;
  *probe = step;
  return Fn;
}

std::unique_ptr<AMatrix<double>> ANewton::Filled(const AMatrix<double>& H) {
  auto out = std::make_unique<AMatrix<double>>(H);
  std::unique_ptr<AMatrix<double>> n(GaugeDirection());
  const unsigned N = H.rows();
  if (!n || n->size() != N || H.columns() != N) return out;
  const double length = norm(*n);
  double top = 0;
  for (unsigned i = 0; i < N; ++i) top = std::max(top, std::fabs(H.lpMatrix()[(size_t)i * N + i]));
  if (!(length > 0) || !(top > 0) || !std::isfinite(length)) return out;
  const double* v = n->lpMatrix();
  double* h = out->lpMatrix();
  const double mu = top / (length * length);
  for (unsigned i = 0; i < N; ++i)
    for (unsigned j = 0; j < N; ++j) h[(size_t)i * N + j] += mu * v[i] * v[j];
  return out;
}

int ANewton::Solve(int maxIterations) {
  Init();
  const double F0 = Func();
  if (F0 <= tol) return 0;
  bool stopped = false;
  int i = Descend(maxIterations, F0, 0, &stopped);
  std::vector<double> best = Unknowns();
  double Fbest = Func();
  // (no further start where no step may be taken)
  for (int s = 1; maxIterations > 0 && !stopped && !best.empty() && FurtherStart(s); ++s) {
    const double Fs = Func();
    if (!std::isfinite(Fs)) continue;
    i += Descend(maxIterations, Fs, i, &stopped);
    const double Fe = Func();
    if (Fe < Fbest) {
      Fbest = Fe;
      best = Unknowns();
    }
  }
  if (!best.empty()) SetUnknowns(best);
  Finish();
  return i;
}

int ANewton::Descend(int maxIterations, double F, int first, bool* stopped) {
  int i = 0;
  // The last Newton step lowered the misfit by tol of it or less: the next point is judged by the other
  // directions.
  bool stalled = false;
  while (i < maxIterations) {
    std::unique_ptr<AMatrix<double>> g(Gradient());
    if (!g || !std::isfinite(norm(*g))) break;
    // A gradient below gradTol of the misfit: a minimum, unless the curvature says it is a saddle point.
    const bool flat = !(norm(*g) >= gradTol * F);
    std::unique_ptr<AMatrix<double>> H(Hessian());
    if (!H) break;
    // Newton's step through the pseudo-inverse of the Hessian with its eigenvalues taken positive: where the
    // Hessian is positive definite (near a minimum) the plain Newton step, elsewhere still a descent, so that
    // a saddle point does not draw the steps as a minimum does. Where the Hessian with its gauge direction
    // filled in (curvature of the diagonal's size along it; the gradient is across it) is positive definite and
    // well conditioned, its Cholesky factor gives the step at a fraction of the cost: a descent, and the same
    // step at a minimum, where the gauge direction is the Hessian's null space.
    AMatrix<double> negative, newton;
    bool factored = false;
    if (std::unique_ptr<AMatrix<double>> x(Filled(*H)->SolvePositiveDefinite(*g, kDefiniteRcond)); x) {
      newton = *x * -1.0;
      factored = true;
    } else if (std::unique_ptr<AMatrix<double>> Hp(H->PInverseOfModulus(1e-13, &negative)); Hp) {
      newton = (*Hp * *g) * -1.0;
    }
    double Fn = F;
    if (flat && negative.size() == 0) break;
    if (newton.size() && !stalled && !flat) {
      Fn = TryStep(newton, g.get(), H.get(), F);
      // A factored step that gains nothing (its gauge fill off the Hessian's null space): the pseudo-inverse's.
      if (factored && !(F - Fn > tol * F)) {
        if (std::unique_ptr<AMatrix<double>> Hp(H->PInverseOfModulus(1e-13, &negative)); Hp) {
          newton = (*Hp * *g) * -1.0;
          Fn = std::min(Fn, TryStep(newton, g.get(), H.get(), Fn));
        }
      }
    }
    bool last = false;
    if (F - Fn > tol * F) {
      stalled = false;
    } else if (Fn < F) {
      stalled = true;
    } else {
      // Nothing from Newton's direction here: the better of the steepest descent (at the length where the
      // quadratic along it is least) and the direction of the most negative curvature. When that gains tol of
      // the misfit or less too, this is the minimum.
      const double gg = norm(*g) * norm(*g);
      const AMatrix<double> Hg = *H * *g;
      double gHg = 0;
      for (uint64_t r = 0; r < g->size() && r < Hg.size(); ++r) gHg += g->lpMatrix()[r] * Hg.lpMatrix()[r];
      const double scale = std::isfinite(gHg) && gHg != 0 ? gg / std::fabs(gHg) : F / gg;
      AMatrix<double> descent = *g * -scale, fromDescent, fromNegative;
      const double Fd = TryStep(descent, g.get(), H.get(), F, &fromDescent);
      const double Fc = negative.size() ? TryStep(negative, g.get(), H.get(), F, &fromNegative) : F;
      AMatrix<double>& best = Fc < Fd ? fromNegative : fromDescent;
      Fn = std::min(Fc, Fd);
      if (Fn < F) AddStep(best);
      last = !(F - Fn > tol * F);
      if (last && !(Fn < F)) break;
      stalled = false;
    }
    g.reset();
    H.reset();
    const int more = OnIteration(first + i, Fn, F);
    F = Fn;
    ++i;
    if (!more) *stopped = true;
    if (!more || last) break;
  }
  return i;
}
