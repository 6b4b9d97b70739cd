#include "selfcal/ANewton.h"

#include <cmath>
#include <memory>

namespace {

double norm(const AMatrix<double>& v) {
  double s = 0;
  for (uint64_t i = 0; i < v.size(); ++i) s += v.lpMatrix()[i] * v.lpMatrix()[i];
  return std::sqrt(s);
}

}  // namespace

int ANewton::Solve(int maxIterations) {
  Init();
  const double F0 = Func();
  if (F0 <= tol) return 0;
  int i = 0;
  double Fprev = F0;
  while (i < maxIterations) {
    std::unique_ptr<AMatrix<double>> g(Gradient());
    if (!g || !(Fprev > 0) || norm(*g) / Fprev < gradTol) break;
    std::unique_ptr<AMatrix<double>> H(Hessian());
    if (!H) break;
    std::unique_ptr<AMatrix<double>> Hp(H->PInverse(1e-13));
    if (!Hp) break;
    AMatrix<double> step = (*Hp * *g) * -1.0;
    Hp.reset();
    if (step.size() != g->size()) break;
    const double alpha = StepLength(step, g.get(), H.get());
    step = step * alpha;
    g.reset();
    H.reset();
    const double length = norm(step);
    if (!std::isfinite(length) || length < tol) break;
    AddStep(step);
    const double F = Func();
    if (!std::isfinite(F)) {
      AMatrix<double> back = step * -1.0;
      AddStep(back);
      break;
    }
    if (!OnIteration(i, F, Fprev) || std::fabs(Fprev - F) / F0 <= tol) break;
    Fprev = F;
    ++i;
  }
  Finish();
  return i;
}
