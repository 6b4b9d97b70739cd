/*
 * Finds scale biases by trying each subset of scales that holds scale 0 as one pool task. A task
 * bisects the factor c, and each trial is a linear program solved on an ALGLIB solver borrowed
 * from a shared set, whose state is reused from trial to trial. The tasks write their results to
 * separate slots, and the calling thread compares them once all are done.
 */
#include "clean/ScaleBiasFitAlglib.h"

#include <optimization.h>

#include <algorithm>
#include <bit>

#include "clean/TaskPool.h"

struct ScaleBiasFitAlglib::Impl {
  alglib::minlpstate state;
  alglib::minlpreport report;
  alglib::real_1d_array x;
  alglib::sparsematrix none;  // the empty constraint set
  BiasProblem problem;
};

ScaleBiasFitAlglib::ScaleBiasFitAlglib(int n) : n_(n > 0 ? n : 0) {
  if (n_ == 0) return;
  try {
    auto impl = std::make_unique<Impl>();
    alglib::minlpcreate(n_, impl->state);
    alglib::real_1d_array cost;
    cost.setlength(n_);
    for (int k = 0; k < n_; ++k) cost[k] = 1;
    alglib::minlpsetcost(impl->state, cost);
    alglib::sparsecreate(1, n_, impl->none);
    alglib::sparseconverttocrs(impl->none);
    impl_ = std::move(impl);
  } catch (const alglib::ap_error&) {
    impl_.reset();
  }
}

ScaleBiasFitAlglib::~ScaleBiasFitAlglib() = default;

BiasResult ScaleBiasFitAlglib::Solve(const BiasProblem& p) {
  std::lock_guard<std::mutex> g(lock_);
  BiasResult r;
  r.selected = p.selected;
  r.c = p.c;
  feasible = false;
  if (!impl_ || p.cross.n != n_) return r;
  Impl& s = *impl_;
  s.problem = p;
  const int n = n_;
  const CrossPeakMatrix& M = s.problem.cross;
  auto in = [&](int k) { return ((s.problem.selected >> k) & 1) != 0; };
  try {
    alglib::real_1d_array none;
    none.setlength(1);
    none[0] = 0;
    // The state still holds the rows of the previous trial; loading zero rows drops them before
    // the new ones are appended.
    alglib::minlpsetlc2(s.state, s.none, none, none, 0);
    alglib::real_1d_array lo, hi;
    lo.setlength(n);
    hi.setlength(n);
    for (int k = 0; k < n; ++k) {
      lo[k] = k == 0 ? 1 : 0;
      // Equal bounds pin a variable: with scales 0 and 2 of three selected (mask 5), the ranges
      // are 1..1, 0..0 and 0..100.
      hi[k] = k == 0 ? 1 : in(k) ? 100 : 0;
    }
    alglib::minlpsetbc(s.state, lo, hi);
    alglib::integer_1d_array idx;
    alglib::real_1d_array val;
    idx.setlength(2);
    val.setlength(2);
    // Appends the row a x_k - b x_i >= 0; passing -1 for both gives x_i - x_k >= 0.
    auto add = [&](int k, int i, double a, double b) {
      idx[0] = k;
      idx[1] = i;
      val[0] = a;
      val[1] = -b;
      alglib::minlpaddlc2(s.state, idx, val, 2, 0, alglib::fp_posinf);
    };
    for (int k = 0; k < n; ++k) {
      if (!in(k)) {
        alglib::minlpsetbci(s.state, k, 0, 0);
        continue;
      }
      for (int i = 0; i < n; ++i)
        if (i != k && in(i)) add(k, i, s.problem.c * M(k, k), M(k, i));
      // x_i - x_k >= 0: no larger scale is favoured over a smaller one.
      for (int i = 0; i < k; ++i)
        if (in(i)) add(k, i, -1, -1);
    }
    alglib::minlpoptimize(s.state);
    alglib::minlpresults(s.state, s.x, s.report);
    const int t = (int)s.report.terminationtype;
    feasible = t >= 1 && t <= 4;
    // Filled even when no solution was found, so the biases mean something only with feasible set.
    r.biases.assign((size_t)n, 0.0);
    for (int k = 0; k < n; ++k) r.biases[(size_t)k] = s.x[k];
  } catch (const alglib::ap_error&) {
    feasible = false;
  }
  r.feasible = feasible;
  return r;
}

BiasSolverPool::BiasSolverPool(int n, int count) {
  for (int i = 0; i < std::max(count, 1); ++i) free_.push_back(std::make_shared<ScaleBiasFitAlglib>(n));
}

std::shared_ptr<ScaleBiasFitAlglib> BiasSolverPool::Acquire() {
  std::unique_lock<std::mutex> g(lock_);
  available_.wait(g, [&] { return !free_.empty(); });
  auto s = free_.back();
  free_.pop_back();
  return s;
}

void BiasSolverPool::Release(std::shared_ptr<ScaleBiasFitAlglib> s) {
  std::lock_guard<std::mutex> g(lock_);
  free_.push_back(std::move(s));
  available_.notify_one();
}

BiasResult BiasSolverPool::Solve(const BiasProblem& p) {
  auto s = Acquire();
  BiasResult r = s->Solve(p);
  Release(std::move(s));
  return r;
}

namespace {

// The bisection of one subset, then the solve at the upper end.
BiasResult searchSubset(BiasSolverPool& solvers, const CrossPeakMatrix& cross, uint64_t mask, double beta) {
  BiasProblem p;
  p.cross = cross;
  p.selected = mask;
  double upper = beta, lower = 0;
  // Raising c only loosens the rows while M(k,k) is not negative, so feasibility can be bisected.
  // From beta 0.6 the width halves to about 0.00059 in 10 trials; whichever half is kept, gap is
  // its new width.
  if (upper > 0.001) {
    for (;;) {
      double mid = (upper + lower) / 2, gap;
      p.c = mid;
      if (solvers.Solve(p).feasible) {
        upper = mid;
        gap = upper - lower;
      } else {
        gap = upper - mid;
        lower = mid;
      }
      if (!(gap > 0.001)) break;
    }
  }
  // The last trial may have been infeasible, so its biases cannot be used. If no trial was
  // feasible, upper is still beta and this solve decides the subset.
  p.c = upper;
  return solvers.Solve(p);
}

int highestBit(uint64_t m) { return m ? 63 - std::countl_zero(m) : -1; }

// Whether a beats b: more scales, then a lower highest scale, then a smaller c.
bool better(const BiasResult& a, const BiasResult& b) {
  int na = std::popcount(a.selected), nb = std::popcount(b.selected);
  if (na != nb) return na > nb;
  int ha = highestBit(a.selected), hb = highestBit(b.selected);
  // Masks 7 and 11 both hold three scales; 7 wins because its highest bit is 2, not 3.
  if (ha != hb) return ha < hb;
  return a.c < b.c;
}

}  // namespace

BiasResult SearchScaleBiases(const CrossPeakMatrix& cross, double beta, TaskPool& pool) {
  const int n = cross.n;
  if (n < 1 || n > kMaxBiasScales) return BiasResult();
  // Scale 0 is in every subset, so t numbers the choices of the others: for n = 3, t = 0..3 gives
  // the masks 1, 3, 5 and 7.
  const uint64_t subsets = (uint64_t)1 << (n - 1);
  BiasSolverPool solvers(n, (int)std::min<uint64_t>(subsets, (uint64_t)std::max(n, pool.MaxThreads())));
  std::vector<BiasResult> results((size_t)subsets);
  {
    TaskBatch batch(pool);
    for (uint64_t t = 0; t < subsets; ++t)
      batch.Run([&, t] { results[(size_t)t] = searchSubset(solvers, cross, 2 * t + 1, beta); });
    batch.Wait();
  }
  const BiasResult* best = nullptr;
  for (const BiasResult& r : results)
    if (r.feasible && (!best || better(r, *best))) best = &r;
  return best ? *best : BiasResult();
}
