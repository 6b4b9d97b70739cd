/*
 * Checks dense matrix arithmetic, several linear solvers and two polynomial fits against answers
 * known in advance. Small builders make the inputs, and one helper reduces a matrix comparison to
 * its largest entry difference. In the well-posed cases the right side comes from a chosen
 * solution, which the solver must return within a tolerance. The other cases feed singular,
 * contradictory, empty or wrongly shaped systems and check the status code, the rank or the empty
 * result. Tests share no state, and the random one seeds its own generator, so each can run alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "numerics/AEvenPolyFit.h"
#include "numerics/AGaussSystem.h"
#include "numerics/ALsqSystem.h"
#include "numerics/AQuadFitSums.h"

namespace numerics_solvers_test {

namespace {

// The list goes straight into the storage, which is row by row: mat(2, 3, {1, 2, 3, 4, 5, 6}) has
// rows 1 2 3 and 4 5 6. Pass exactly R * C values, because the loop follows the length of the list
// and not the size of the matrix.
AMatrix<double> mat(unsigned R, unsigned C, std::initializer_list<double> v) {
  AMatrix<double> m(R, C);
  unsigned k = 0;
  for (double e : v) m.lpMatrix()[k++] = e;
  return m;
}

// The generator comes in by reference so that successive calls continue one sequence. A copy would
// start every matrix of a test with the same numbers.
AMatrix<double> randomMatrix(unsigned R, unsigned C, std::mt19937& g) {
  std::uniform_real_distribution<double> d(-1, 1);
  AMatrix<double> m(R, C);
  for (unsigned i = 0; i < R * C; ++i) m.lpMatrix()[i] = d(g);
  return m;
}

// A shape mismatch is reported without stopping the test, so the loop is bounded by both sizes to
// stay inside the smaller matrix. Two empty matrices give 0.
double maxDiff(const AMatrix<double>& a, const AMatrix<double>& b) {
  EXPECT_EQ(a.rows(), b.rows());
  EXPECT_EQ(a.columns(), b.columns());
  double w = 0;
  for (uint64_t i = 0; i < a.size() && i < b.size(); ++i)
    w = std::fmax(w, std::fabs(a.lpMatrix()[i] - b.lpMatrix()[i]));
  return w;
}

TEST(MatrixArithmetic, ProductAndSum) {
  AMatrix<double> A = mat(2, 3, {1, 2, 3, 4, 5, 6}), B = mat(3, 2, {7, 8, 9, 10, 11, 12});
  EXPECT_EQ(maxDiff(A * B, mat(2, 2, {58, 64, 139, 154})), 0);
  // Inner sizes 3 and 2 do not agree, and the product answers with an empty matrix.
  EXPECT_EQ((A * A).size(), 0u);
  AMatrix<double> S = A + B;  // the common 2 x 2 part
  // The third column of A and the third row of B drop out, leaving 1+7, 2+8, 4+9 and 5+10.
  EXPECT_EQ(maxDiff(S, mat(2, 2, {8, 10, 13, 15})), 0);
  EXPECT_EQ((A + AMatrix<double>()).size(), 0u);
}

TEST(LsqSystem, WorkedExample) {
  ALsqSystem s(2);
  double r1[] = {1, 0}, r2[] = {0, 1}, r3[] = {1, 1};
  EXPECT_EQ(s.AddEquation(r1, 3), 0);
  s.AddEquation(r2, 4);
  // The third equation is the sum of the first two, 3 + 4 = 7, so three equations in two unknowns
  // still have an exact solution.
  s.AddEquation(r3, 7);
  ASSERT_EQ(s.Solve(1e-12), 0);
  EXPECT_NEAR(s.x(0, 0), 3, 1e-12);
  EXPECT_NEAR(s.x(1, 0), 4, 1e-12);
}

// An exact cubic sampled at 30 weighted points: the least-squares solution is the cubic.
TEST(LsqSystem, FitsAPolynomialBack) {
  const double c[4] = {0.7, -1.1, 0.35, 0.05};
  ALsqSystem s;
  ASSERT_EQ(s.Init(4), 1);
  for (int i = 0; i < 30; ++i) {
    // The weights cycle through 1, sqrt(2) and sqrt(3). Row and right side are both multiplied by
    // w, so each equation keeps its solution and only its influence changes.
    double x = -2 + 0.15 * i, w = std::sqrt(1.0 + (i % 3));
    double row[4] = {w, w * x, w * x * x, w * x * x * x};
    double y = c[0] + c[1] * x + c[2] * x * x + c[3] * x * x * x;
    s.AddEquation(row, w * y);
  }
  ASSERT_EQ(s.Solve(1e-10), 0);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(s.x(k, 0), c[k], 1e-10) << k;
}

TEST(LsqSystem, EmptyAndRankDeficient) {
  ALsqSystem empty;
  double row[2] = {1, 1};
  // A system without unknowns takes an equation and solves with status 0 in both calls.
  EXPECT_EQ(empty.AddEquation(row, 1), 0);
  EXPECT_EQ(empty.Solve(1e-12), 0);
  ALsqSystem s(2);
  s.AddEquation(row, 2);
  // Status 1 reports too low a rank. One equation fixes only the sum of the two unknowns, so the
  // sum is what the next line checks.
  EXPECT_EQ(s.Solve(1e-12), 1);
  EXPECT_NEAR(s.x(0, 0) + s.x(1, 0), 2, 1e-12);
}

// One system A X = B with m equations, n unknowns and one right side; A is listed row by row. The
// status is 0 for a unique solution, 1 when unknowns stay free and 2 when the equations contradict
// each other.
struct FullCase {
  const char* name;
  unsigned m, n;
  std::vector<double> A, B;
  int status, rank;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FullCase.
void PrintTo(const FullCase& c, std::ostream* os) { *os << c.name; }

class GaussJordan : public ::testing::TestWithParam<FullCase> {};

TEST_P(GaussJordan, StatusRankAndSolution) {
  const FullCase& c = GetParam();
  AMatrix<double> A(c.m, c.n), B(c.m, 1), X;
  for (unsigned i = 0; i < c.m * c.n; ++i) A.lpMatrix()[i] = c.A[i];
  for (unsigned i = 0; i < c.m; ++i) B(i, 0) = c.B[i];
  // The copies serve twice: they show that GaussJordanFull leaves its inputs as they were, and
  // they are the matrices handed to the in-place form.
  AMatrix<double> A0(A), B0(B);

  // No rank can be -7, so the check passes only if the call writes the result.
  int rank = -7;
  double eps = 1e-13;
  EXPECT_EQ(GaussJordanFull(A, B, 1e-12, X, &rank, &eps), c.status);
  EXPECT_EQ(rank, c.rank);
  EXPECT_EQ(maxDiff(A, A0), 0);
  EXPECT_EQ(maxDiff(B, B0), 0);
  ASSERT_EQ(X.rows(), c.n);
  // With status 2 there is no solution, so neither the error value nor the agreement of the two
  // forms is checked.
  if (c.status != 2) {
    EXPECT_LT(eps, 1e-12);
  }

  AMatrix<double> Xi;
  int rankIn = -7;
  double out = 0;
  EXPECT_EQ(GaussJordanInPlace(A0, B0, 1e-12, Xi, &rankIn, &out), c.status);
  EXPECT_EQ(rankIn, c.rank);
  EXPECT_EQ(out, 1);
  if (c.status != 2) {
    EXPECT_LT(maxDiff(X, Xi), 1e-12);
  }
}

// The permuted case reads 2z = 2, 3y = 6, 4x = 12 and has zeros on the diagonal, so it needs a
// pivot search to reach rank 3. In the inconsistent case the second row is twice the first, but 3
// is not twice 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, GaussJordan,
    ::testing::Values(FullCase{"singular_consistent", 2, 2, {1, 2, 2, 4}, {1, 2}, 1, 1},
                      FullCase{"singular_inconsistent", 2, 2, {1, 2, 2, 4}, {1, 3}, 2, 1},
                      FullCase{"overdetermined_consistent", 3, 2, {1, 0, 0, 1, 1, 1}, {3, 4, 7}, 0, 2},
                      FullCase{"underdetermined", 1, 3, {1, 2, 3}, {6}, 1, 1},
                      FullCase{"zero_matrix", 2, 2, {0, 0, 0, 0}, {0, 0}, 1, 0},
                      FullCase{"permuted", 3, 3, {0, 0, 2, 0, 3, 0, 4, 0, 0}, {2, 6, 12}, 0, 3}),
    [](const ::testing::TestParamInfo<FullCase>& i) { return std::string(i.param.name); });

TEST(GaussJordan, SingularSolutionKeepsTheFreeUnknownZero) {
  AMatrix<double> A = mat(2, 2, {1, 2, 2, 4}), B = mat(2, 1, {1, 2}), X;
  int rank = 0;
  double eps = 1e-13;
  ASSERT_EQ(GaussJordanFull(A, B, 1e-12, X, &rank, &eps), 1);
  EXPECT_NEAR(X(0, 0) + 2 * X(1, 0), 1, 1e-15);
  // Either unknown may be the free one: (1, 0) and (0, 0.5) both solve x0 + 2 x1 = 1.
  EXPECT_TRUE(X(0, 0) == 0 || X(1, 0) == 0);
}

// Random well-conditioned systems with several right-hand sides: X is the known solution.
TEST(GaussJordan, KnownSolutionsOfRandomSystems) {
  std::mt19937 g(11);
  for (unsigned n : {1u, 3u, 8u, 15u}) {
    AMatrix<double> A = randomMatrix(n, n, g);
    // For n = 8 the diagonal is then at least 7, while the other seven entries of a row add up to
    // at most 7 in size.
    for (unsigned i = 0; i < n; ++i) A(i, i) += n;  // keep it well conditioned
    AMatrix<double> Xt = randomMatrix(n, 3, g);
    AMatrix<double> B = A * Xt, X;
    int rank = 0;
    double eps = 1e-13;
    ASSERT_EQ(GaussJordanFull(A, B, 1e-12, X, &rank, &eps), 0);
    EXPECT_EQ(rank, (int)n);
    EXPECT_LT(maxDiff(X, Xt), 1e-12);
    EXPECT_LT(eps, 1e-12);
    AMatrix<double> Xi;
    double out;
    ASSERT_EQ(GaussJordanInPlace(A, B, 1e-12, Xi, &rank, &out), 0);
    EXPECT_LT(maxDiff(Xi, Xt), 1e-12);
  }
}

TEST(GaussJordan, ShapesThatDoNotAgree) {
  AMatrix<double> A(3, 2), B(2, 1), X;
  A.Zero();
  B.Zero();
  int rank;
  double eps = 0;
  // Three equations but only two right-hand values: both forms answer -1.
  EXPECT_EQ(GaussJordanFull(A, B, 1e-12, X, &rank, &eps), -1);
  EXPECT_EQ(GaussJordanInPlace(A, B, 1e-12, X, &rank, &eps), -1);
}

TEST(GaussSystem, KnownSolutionBothForms) {
  AMatrix<double> A = mat(3, 3, {4, -1, 2, 1, 5, -2, 2, 1, 6});
  const double xt[3] = {1, -2, 0.5};
  AArray<double> b(3);
  AMatrix<double> bm(3, 1);
  for (int i = 0; i < 3; ++i) {
    double s = 0;
    for (int j = 0; j < 3; ++j) s += A(i, j) * xt[j];
    // The right side works out to 7, -10 and 3.
    b(i) = s;
    bm(i, 0) = s;
  }
  AGaussSystem s(A, b);
  AArray<double>& x = s.Solve();
  ASSERT_EQ(x.count(), 3);
  AGaussSystemM sm(A, bm);
  AMatrix<double>& xm = sm.Solve();
  ASSERT_EQ(xm.rows(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(x(i), xt[i], 1e-14);
    EXPECT_NEAR(xm(i, 0), xt[i], 1e-14);
  }
  EXPECT_EQ(sm.Solve().rows(), 3u);  // solving again gives the same
  EXPECT_NEAR(sm.x(1, 0), xt[1], 1e-14);

  AMatrix<double> one = mat(1, 1, {4});
  AArray<double> b1(1);
  b1(0) = 2;
  AGaussSystem s1(one, b1);
  ASSERT_EQ(s1.Solve().count(), 1);
  EXPECT_DOUBLE_EQ(s1.x(0), 0.5);
}

// The matrix that swaps two unknowns is regular, with solution (2, 1), yet an empty result is
// expected because its first pivot is zero.
TEST(GaussSystem, ZeroPivotGivesNoSolution) {
  AMatrix<double> A = mat(2, 2, {0, 1, 1, 0});
  AArray<double> b(2);
  b(0) = 1;
  b(1) = 2;
  AGaussSystem s(A, b);
  EXPECT_EQ(s.Solve().count(), 0);
  // The long literal rounds to exactly 6 as a double, so row two is twice row one and the second
  // pivot becomes 4 - 2 * 2 = 0.
  AMatrix<double> S = mat(3, 3, {1, 2, 3, 2, 4, 6.0000000000000001, 1, 0, 1});
  AMatrix<double> bm = mat(3, 1, {1, 2, 3});
  AGaussSystemM sm(S, bm);
  EXPECT_EQ(sm.Solve().rows(), 0u);
}

TEST(Jacobi, ConvergesToTheSolution) {
  AMatrix<double> A = mat(2, 2, {4, 1, 1, 3}), b = mat(2, 1, {1, 2});
  AJacobiSolver j(A, b);
  double tol = 1e-14;
  int it = j.Iterate(&tol);
  EXPECT_GE(it, 1);
  EXPECT_NEAR(j.x(0, 0), 1.0 / 11, 1e-13);
  EXPECT_NEAR(j.x(1, 0), 7.0 / 11, 1e-13);
  double loose = 1e9;
  AJacobiSolver k(A, b);
  // Any first step is within a tolerance of 1e9, so the returned sweep count is 1. A return of 0
  // means no convergence.
  EXPECT_EQ(k.Iterate(&loose), 1);
}

TEST(Jacobi, RefusesWhatCannotConverge) {
  AMatrix<double> Z = mat(2, 2, {0, 1, 1, 3}), b = mat(2, 1, {1, 2});
  // Each Jacobi step divides by the diagonal entry, and the first one here is zero.
  AJacobiSolver z(Z, b);
  double tol = 1e-12;
  EXPECT_EQ(z.Iterate(&tol), 0);
  AMatrix<double> D = mat(2, 2, {1, 3, 3, 1});  // spectral radius 3: diverges
  AJacobiSolver d(D, b);
  EXPECT_EQ(d.Iterate(&tol), 0);
  AMatrix<double> O = mat(2, 2, {1, 1, 1, 1});  // spectral radius 1: never settles
  AJacobiSolver o(O, b);
  EXPECT_EQ(o.Iterate(&tol), 0);
}

TEST(EvenPolyFit, FitsBack) {
  AEvenPolyFit f;
  // The limits start inverted so that the first point replaces both.
  EXPECT_EQ(f.xmin, 1e38);
  EXPECT_EQ(f.xmax, -1e38);
  for (double x : {0.0, 1.0, 2.0, 3.0}) {
    double y = 1 + 2 * x * x + 3 * x * x * x * x;
    f.Add(&x, &y);
  }
  ASSERT_EQ(f.Calc(), 1);
  EXPECT_NEAR(f.c0, 1, 1e-10);
  EXPECT_NEAR(f.c1, 2, 1e-10);
  EXPECT_NEAR(f.c2, 3, 1e-10);
  EXPECT_NEAR(f.GetValue(1.5), 1 + 2 * 2.25 + 3 * 2.25 * 2.25, 1e-9);
  EXPECT_EQ(f.xmin, 0);
  EXPECT_EQ(f.xmax, 3);

  AEvenPolyFit wide;
  // Abscissas run from -1000 to 1000, so their fourth powers reach 1e12.
  for (int i = -40; i <= 40; ++i) {
    double x = 25.0 * i, y = 0.5 - 1e-4 * x * x + 2e-10 * x * x * x * x;
    wide.Add(&x, &y);
  }
  ASSERT_EQ(wide.Calc(), 1);
  EXPECT_NEAR(wide.c1, -1e-4, 1e-12);
  EXPECT_NEAR(wide.c2, 2e-10, 1e-17);

  // Small abscissas make the columns of the normal matrix differ by many orders of magnitude.
  AEvenPolyFit narrow;
  for (int i = 1; i <= 50; ++i) {
    double x = 0.002 * i, y = 1 + 2 * x * x + 3 * x * x * x * x;
    narrow.Add(&x, &y);
  }
  ASSERT_EQ(narrow.Calc(), 1);
  EXPECT_NEAR(narrow.c0, 1, 1e-12);
  EXPECT_NEAR(narrow.c1, 2, 1e-8);
  // With x at most 0.1, x^4 is at most 1e-4, so an error of 1e-5 in c2 moves the curve by no more
  // than 1e-9.
  EXPECT_NEAR(narrow.c2, 3, 1e-5);
}

// The fit sees x only through its square. These five points give just 0.09 and 0.49, too few for
// three coefficients, and a failed Calc leaves all three at 0.
TEST(EvenPolyFit, TooFewDistinctSquaresFail) {
  AEvenPolyFit f;
  for (double x : {0.3, 0.7, -0.3, -0.7, 0.3}) {
    double y = 1 + x;
    f.Add(&x, &y);
  }
  EXPECT_EQ(f.Calc(), 0);
  EXPECT_EQ(f.c0, 0);
  EXPECT_EQ(f.c1, 0);
  EXPECT_EQ(f.c2, 0);
  AEvenPolyFit none;
  EXPECT_EQ(none.Calc(), 0);
}

TEST(QuadFit, ExactParabolaAndTooFewAbscissas) {
  AQuadFitSums q;
  for (double x : {-2.0, -0.5, 0.0, 1.0, 3.0}) {
    double y = 1 - 2 * x + 0.5 * x * x;
    q.Add(&x, &y);
  }
  EXPECT_EQ(q.N, 5);
  EXPECT_DOUBLE_EQ(q.S1, 1.5);
  ASSERT_EQ(q.Calc(), 1);
  EXPECT_NEAR(q.a0, 1, 1e-12);
  EXPECT_NEAR(q.a1, -2, 1e-12);
  EXPECT_NEAR(q.a2, 0.5, 1e-12);
  EXPECT_NEAR(q.GetValue(2), 1 - 4 + 2, 1e-12);

  AQuadFitSums two;
  for (double x : {1.0, 2.0, 1.0, 2.0}) {
    double y = x;
    two.Add(&x, &y);
  }
  // Four points but two distinct abscissas, while a parabola needs three.
  EXPECT_EQ(two.Calc(), 0);
  EXPECT_EQ(two.a0, 0);
  EXPECT_EQ(AQuadFitSums().Calc(), 0);
}

TEST(LsqSystem, GivenWholeCopiesAndStartsFromTheRightSide) {
  AMatrix<double> A(2, 2), b(2, 1);
  A(0, 0) = 2;
  A(0, 1) = 1;
  A(1, 0) = 1;
  A(1, 1) = 3;
  b(0, 0) = 3;
  b(1, 0) = 5;
  ALsqSystem s(A, b);
  // Changing the caller's matrix after construction must not reach the system, which still holds
  // 2.
  A(0, 0) = 100;
  EXPECT_EQ(s.A(0, 0), 2);
  // Until Solve runs, x holds the right side.
  EXPECT_EQ(s.x(1, 0), 5);
  ASSERT_EQ(s.Solve(1e-12), 0);
  EXPECT_NEAR(s.x(0, 0), 0.8, 1e-12);
  EXPECT_NEAR(s.x(1, 0), 1.4, 1e-12);
}

}  // namespace

}  // namespace numerics_solvers_test
