// Scale biases of multi-scale CLEAN from linear programs over the peaks of the beam smoothed
// by pairs of scales: for each subset of scales containing scale 0, the smallest trial value c
// for which biases satisfying the inequalities exist, and among the subsets the best one.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class TaskPool;

// n x n: M(i, j) = the largest value of the beam smoothed by scales i and j, times the
// normalisation factor of scale j: the peak that scale j's normalised search finds on a source
// shaped like scale i's kernel.
struct CrossPeakMatrix {
  explicit CrossPeakMatrix(int n_ = 0) : n(n_ > 0 ? n_ : 0), m((size_t)n * n, 0.0) {}
  double& operator()(int i, int j) { return m[(size_t)i * n + j]; }
  double operator()(int i, int j) const { return m[(size_t)i * n + j]; }
  int n;
  std::vector<double> m;
};

// One linear program: minimise the sum of the biases x with x0 = 1, 0 <= xk <= 100 for the
// selected scales (0 for the others), and for every selected k and every other selected i
//   c M(k,k) xk - M(k,i) xi >= 0   (scale k takes a source of its own shape, by 1/c over i)
// and for every selected i < k   xi - xk >= 0   (smaller scales are favoured).
struct BiasProblem {
  CrossPeakMatrix cross;
  uint64_t selected = 1;  // bit k: scale k is in the subset (bit 0 always)
  double c = 0;
  double spare = 0.1;     // carried along, not used by the program
};

struct BiasResult {
  bool feasible = false;
  std::vector<double> biases;
  uint64_t selected = 0;
  double c = 0;
};

// The most scales a subset search takes: it solves 2^(n-1) bisections.
const int kMaxBiasScales = 12;

class ScaleBiasFitAlglib {
public:
  explicit ScaleBiasFitAlglib(int n);
  ~ScaleBiasFitAlglib();
  ScaleBiasFitAlglib(const ScaleBiasFitAlglib&) = delete;
  ScaleBiasFitAlglib& operator=(const ScaleBiasFitAlglib&) = delete;

  int Size() const { return n_; }
  // Loads the problem completely (constraints cleared first), solves it and reads the result;
  // feasible when the solver reports a solution found. A problem of another size is refused
  // (not feasible).
  BiasResult Solve(const BiasProblem& p);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::mutex lock_;
  int n_;
  bool feasible = false;
};

// Solvers of one size shared by several threads.
class BiasSolverPool {
public:
  BiasSolverPool(int n, int count);
  std::shared_ptr<ScaleBiasFitAlglib> Acquire();  // waits until a solver is free
  void Release(std::shared_ptr<ScaleBiasFitAlglib> s);
  BiasResult Solve(const BiasProblem& p);  // on a solver of the pool

private:
  std::mutex lock_;
  std::condition_variable available_;
  std::vector<std::shared_ptr<ScaleBiasFitAlglib>> free_;
};

// The subset search: one bisection of c over (0, beta] per subset containing scale 0 (to a
// width of 0.001; one solve at beta when beta <= 0.001), run on the pool. The chosen result is
// the feasible one with the most scales, then with the lower highest selected scale, then with
// the smaller c, then of the lower subset mask. Not feasible when no subset was (or the
// matrix is empty or larger than kMaxBiasScales).
BiasResult SearchScaleBiases(const CrossPeakMatrix& cross, double beta, TaskPool& pool);
