// fwdsubst and backsubst through the stand-in host: solutions against a plain
// substitution, the triangle that is read, shapes, classes, and the order of
// the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "host/harness.h"

using namespace standin;

namespace {

// Serves as a marker for entries that must stay unread: arithmetic with NaN gives NaN, which fails
// both the near and the equality checks below.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// One test parameter per command; the flag picks the data, the reference solution and the unread
// triangle, so a single test body serves both commands.
struct Setting {
  const char* command;
  bool lower;  // the triangle the command reads
  const char* usage;
};
const Setting kSettings[] = {{"fwdsubst", true, "Usage: x = fwdsubst(T,b)"},
                             {"backsubst", false, "Usage: x = backsubst(T,b)"}};

// The diagonal counts as part of both triangles, since i == j satisfies either comparison.
bool in_triangle(bool lower, std::size_t i, std::size_t j) { return lower ? i >= j : i <= j; }

// T*x = b by substitution, reading only T's triangle; T is m-by-m, b m-by-n,
// both in storage order.
std::vector<double> substitute(bool lower, const std::vector<double>& T, std::vector<double> b, std::size_t m,
                               std::size_t n) {
  // The columns of b are independent systems. As b is passed by value, each one is solved in
  // place, and x[i] turns from right-hand side into solution.
  for (std::size_t c = 0; c < n; ++c) {
    double* x = &b[c * m];
    // The lower triangle runs from the first row down, the upper from the last row up, so every
    // x[j] subtracted below is already solved. The opposite order would subtract raw right-hand
    // sides.
    for (std::size_t step = 0; step < m; ++step) {
      const std::size_t i = lower ? step : m - 1 - step;
      double s = x[i];
      // For the lower T = [2 0; 1 4] and b = [2; 5], row 0 gives 2 / 2 = 1 and row 1 gives (5 - 1
      // * 1) / 4 = 1.
      for (std::size_t j = 0; j < m; ++j)
        if (j != i && in_triangle(lower, i, j)) s -= T[i + j * m] * x[j];
      x[i] = s / T[i + i * m];
    }
  }
  return b;
}

// A well-conditioned m-by-m system whose other triangle holds NaN, so that any
// read of it shows in the solution.
std::vector<double> random_triangle(bool lower, std::size_t m, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> T(m * m);
  // The diagonal has magnitude m + 1 + u, at least m, while the at most m - 1 other entries read
  // in a row are at most 1 each. For m = 3 that is at least 3 against a sum of at most 2, so rows
  // are diagonally dominant and rounding errors stay small.
  for (std::size_t j = 0; j < m; ++j)
    for (std::size_t i = 0; i < m; ++i)
      T[i + j * m] = !in_triangle(lower, i, j) ? kNaN : i == j ? (u(rng) < 0 ? -1.0 : 1.0) * (m + 1.0 + u(rng)) : u(rng);
  return T;
}

std::vector<double> random_values(std::size_t count, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> u(-10.0, 10.0);
  std::vector<double> v(count);
  for (double& e : v) e = u(rng);
  return v;
}

class TriangularSolve : public ::testing::TestWithParam<Setting> {
 protected:
  // Runs before each test, so every test gets its own Module for the command under test.
  void SetUp() override { module_ = std::make_unique<Module>(module_path(GetParam().command)); }
  CallResult call(int nlhs, const std::vector<const mxArray*>& args) const { return module_->call(nlhs, args); }
  bool lower() const { return GetParam().lower; }
  std::unique_ptr<Module> module_;
};

TEST_P(TriangularSolve, RandomSystemsMatchSubstitution) {
  // The fixed seed repeats the same systems on each run; the generator is shared by the loops, so
  // each size continues the sequence.
  std::mt19937_64 rng(20261220);
  for (std::size_t m : {1, 2, 3, 7, 16, 33, 130}) {
    for (std::size_t n : {1, 3, 8, 65}) {
      const std::vector<double> T = random_triangle(lower(), m, rng), b = random_values(m * n, rng);
      Array t = matrix({m, m}, T), rhs = matrix({m, n}, b);
      CallResult r = call(1, {t.get(), rhs.get()});
      ASSERT_TRUE(r.ok()) << r.error;
      ASSERT_EQ(dims(r[0]), (Dims{m, n}));
      ASSERT_EQ(mxGetClassID(r[0]), mxDOUBLE_CLASS);
      EXPECT_FALSE(mxIsComplex(r[0]));
      EXPECT_FALSE(r.arguments_changed);
      // The reference gets the same T, NaN triangle included, and skips those entries through
      // in_triangle.
      const std::vector<double> x = real_values<double>(r[0]), want = substitute(lower(), T, b, m, n);
      // The tolerance is relative for large values and absolute near zero: a wanted value of 9
      // allows 1e-12, a wanted 0 allows 1e-13.
      for (std::size_t k = 0; k < x.size(); ++k)
        ASSERT_NEAR(x[k], want[k], 1e-13 * (1.0 + std::fabs(want[k]))) << "m=" << m << " n=" << n << " k=" << k;
    }
  }
}

TEST_P(TriangularSolve, SmallSystemsAndTheUnreadTriangle) {
  // [2 0; 1 4] \ [2; 5] and [2 1; 0 4] \ [3; 4] are both [1; 1]; the other
  // triangle may hold anything, Inf and NaN included.
  const std::vector<double> full = lower() ? std::vector<double>{2, 1, 0, 4} : std::vector<double>{2, 0, 1, 4};
  const std::vector<double> b = lower() ? std::vector<double>{2, 5} : std::vector<double>{3, 4};
  std::vector<std::vector<double>> other_sides = {{0}, {9}, {kNaN}, {-kInf}};
  for (const auto& other : other_sides) {
    std::vector<double> T = full;
    // In storage order, index 2 is the entry above the diagonal, unread for lower, and index 1 the
    // one below it, unread for upper.
    T[lower() ? 2 : 1] = other[0];
    // The temporary arrays live until the end of this full expression, so their pointers stay
    // valid throughout the call.
    CallResult r = call(1, {matrix({2, 2}, T).get(), column(b).get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(real_values<double>(r[0]), (std::vector<double>{1, 1})) << other[0];
  }
  // nlhs 0 still fills slot 0; a 1-by-1 system is a division.
  CallResult r = call(0, {scalar(4).get(), row({2, -8, 1}).get()});
  ASSERT_TRUE(r.ok()) << r.error;
  // The 1-by-3 right-hand side is three systems of order 1: 2 / 4, -8 / 4 and 1 / 4, all exact in
  // binary.
  EXPECT_EQ(real_values<double>(r[0]), (std::vector<double>{0.5, -2, 0.25}));
}

TEST_P(TriangularSolve, EmptySystems) {
  struct Case {
    std::size_t m, n;
  } cases[] = {{3, 0}, {0, 0}, {0, 4}};
  for (const auto& c : cases) {
    // The triangle of an m-by-0 system is never read: NaN stays out of sight.
    std::vector<double> T(c.m * c.m, kNaN);
    CallResult r = call(1, {matrix({c.m, c.m}, T).get(), zeros({c.m, c.n}).get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(dims(r[0]), (Dims{c.m, c.n}));
  }
}

TEST_P(TriangularSolve, ComplexArgumentsAreSolvedWithTheirRealParts) {
  const std::vector<double> T = lower() ? std::vector<double>{2, 1, 0, 4} : std::vector<double>{2, 0, 1, 4};
  const std::vector<double> b = lower() ? std::vector<double>{2, 5, 4, 10} : std::vector<double>{3, 4, 6, 8};
  // The imaginary parts are nonzero so that using them would alter the result. The second column
  // of b is twice the first, hence the solutions 1, 1 and 2, 2.
  Array t = matrix({2, 2}, T), tc = matrix({2, 2}, T, {7, 7, 7, 7});
  Array rhs = matrix({2, 2}, b), rhsc = matrix({2, 2}, b, {1, -1, 2, 3});
  for (const auto& args : std::vector<std::vector<const mxArray*>>{{tc.get(), rhs.get()}, {t.get(), rhsc.get()},
                                                                    {tc.get(), rhsc.get()}}) {
    CallResult r = call(1, args);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(mxIsComplex(r[0]));
    EXPECT_EQ(real_values<double>(r[0]), (std::vector<double>{1, 1, 2, 2}));
  }
}

TEST_P(TriangularSolve, AZeroOnTheDiagonalIsNotAnError) {
  CallResult r = call(1, {zeros({2, 2}).get(), column({1, 1}).get()});
  ASSERT_TRUE(r.ok()) << r.error;
  // By plain substitution the first unknown is 1 / 0 = Inf, and the next takes in 0 * Inf = NaN;
  // either counts as not finite.
  for (double v : real_values<double>(r[0])) EXPECT_FALSE(std::isfinite(v));
}

TEST_P(TriangularSolve, RefusalsComeInOrderAndLeaveNothing) {
  const std::string usage = GetParam().usage;
  Array sq = matrix({2, 2}, {2, 1, 1, 2}), rhs = column({1, 2}), wide = zeros({2, 3});
  Array sparse_wide = sparse_from_dense(2, 3, {1, 0, 0, 1, 0, 0}), sparse_sq = sparse_from_dense(2, 2, {1, 0, 0, 1});
  // The cube has 2 rows and 1 * 2 = 2 columns once trailing dimensions are folded together, so it
  // gets past the square check and reaches the later ones.
  Array cube = zeros({2, 1, 2}), rhs3 = zeros({2, 1, 3}), one = scalar(1);
  Array single_sq = numeric<float>({2, 2}, {2, 1, 1, 2}), int_rhs = numeric<std::int32_t>({2, 1}, {1, 2});
  Array text_rhs = chars("ab"), truth = logical({1, 1}, {true}), box = cell({1, 1}, {});
  Array short_rhs = column({1}), tall_rhs = column({1, 2, 3}), row_rhs = row({1, 2});
  Array no_rows = zeros({0, 1}), none = zeros({0, 0});
  // The cases hold bare pointers, so the arrays above must stay in scope until the loop ends.
  struct Case {
    int nlhs;
    std::vector<const mxArray*> args;
    std::string message;
  } cases[] = {
      {1, {}, usage},
      {1, {sq.get()}, usage},
      {1, {sq.get(), rhs.get(), rhs.get()}, usage},
      {2, {sq.get(), rhs.get()}, usage},
      {2, {wide.get()}, usage},
      {1, {wide.get(), rhs.get()}, "matrix must be square"},
      {1, {sparse_wide.get(), rhs.get()}, "matrix must be square"},
      {1, {no_rows.get(), rhs.get()}, "matrix must be square"},
      {1, {sparse_sq.get(), rhs.get()}, "Sorry, can't handle sparse matrices yet."},
      {1, {sq.get(), sparse_wide.get()}, "Sorry, can't handle sparse matrices yet."},
      {1, {cube.get(), rhs.get()}, "Arguments must be matrices."},
      {1, {cube.get(), sparse_wide.get()}, "Sorry, can't handle sparse matrices yet."},
      {1, {sq.get(), rhs3.get()}, "Arguments must be matrices."},
      {1, {single_sq.get(), rhs.get()}, "T and b must be double matrices."},
      {1, {sq.get(), int_rhs.get()}, "T and b must be double matrices."},
      {1, {sq.get(), text_rhs.get()}, "T and b must be double matrices."},
      {1, {truth.get(), one.get()}, "T and b must be double matrices."},
      {1, {box.get(), one.get()}, "T and b must be double matrices."},
      {1, {single_sq.get(), short_rhs.get()}, "T and b must be double matrices."},
      {1, {sq.get(), short_rhs.get()}, "b must have as many rows as T."},
      {1, {sq.get(), tall_rhs.get()}, "b must have as many rows as T."},
      {1, {sq.get(), row_rhs.get()}, "b must have as many rows as T."},
      {1, {none.get(), short_rhs.get()}, "b must have as many rows as T."},
  };
  // Rows with two faults pin the order: a lone wide T reports usage, a sparse wide T reports
  // squareness, a cube with a sparse b reports sparsity, and a single T with a short b reports
  // class before row count.
  for (const auto& c : cases) EXPECT_EQ(refusal_mismatch(*module_, c.nlhs, c.args, c.message), "") << c.message;
}

TEST_P(TriangularSolve, TheResultIsMadeByTheHostAndTheArgumentsStay) {
  const std::vector<double> T{2, 1, 1, 4}, b{2, 5, 3, 4};
  Array t = matrix({2, 2}, T), rhs = matrix({2, 2}, b);
  // Counted after both arguments exist, so the difference later comes from the call alone.
  const std::size_t arrays = live_arrays();
  // The trace encloses just the call, which keeps the test's own array creations out of the count.
  trace_begin();
  CallResult r = call(1, {t.get(), rhs.get()});
  const std::vector<std::string> ops = trace_end();
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_FALSE(r.arguments_changed);
  std::size_t creations = 0;
  for (const auto& op : ops) creations += op == "mxCreateDoubleMatrix_730";
  EXPECT_EQ(creations, 1u);
  EXPECT_EQ(live_arrays(), arrays + 1);  // the result, held by r
  // Exact equality holds because the divisors are 2 and 4: the lower solution is 1, 1, 1.5, 0.625
  // and the upper 0.375, 1.25, 1, 1, without rounding.
  EXPECT_EQ(real_values<double>(r[0]), substitute(lower(), T, b, 2, 2));
}

INSTANTIATE_TEST_SUITE_P(BothTriangles, TriangularSolve, ::testing::ValuesIn(kSettings),
                         [](const auto& info) { return std::string(info.param.command); });

}  // namespace
