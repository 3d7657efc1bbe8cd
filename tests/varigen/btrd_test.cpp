// The pieces of BTRD, compiled into this test: Stirling's correction and the
// final acceptance's log ratio against exact log-gamma values over the whole
// support (the far tails included, where a fault moves too few draws for any
// goodness-of-fit test to see), and the squeeze's bounds wherever it is used.
#include "varigen/binomial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

using varigen::btrd_setup;

// log(f(k) / f(m)) for the binomial (n, p), in long double from log-gamma:
// exact to about 1e-12 for counts up to 10^6.
double exact_log_ratio(std::uint64_t n, double p, std::uint64_t k, std::uint64_t m) {
  const long double N = static_cast<long double>(n), K = static_cast<long double>(k), M = static_cast<long double>(m);
  const long double P = p;
  return static_cast<double>(lgammal(M + 1) + lgammal(N - M + 1) - lgammal(K + 1) - lgammal(N - K + 1) +
                             (K - M) * (logl(P) - log1pl(-P)));
}

struct Case {
  std::uint64_t n;
  double p;
};

// Means from 10 up, with tails below 10 and above n - 10 inside the support.
const Case kCases[] = {{20, 0.5},   {23, 0.45},   {40, 0.5},   {50, 0.5},      {100, 0.3},   {200, 0.13},
                       {1000, 0.01}, {1000, 0.02}, {1000, 0.3}, {3000, 0.017}, {1000000, 2.5e-5}, {1000000, 0.3}};

TEST(Btrd, StirlingCorrectionIsExact) {
  for (int k = 0; k <= 40; ++k) {
    const long double K = k;
    const long double want = lgammal(K + 1) - ((K + 0.5L) * logl(K + 1) - (K + 1) + 0.5L * logl(2 * 3.14159265358979323846264338327950288L));
    EXPECT_NEAR(varigen::stirling_correction(k), static_cast<double>(want), 1e-12) << "k = " << k;
  }
}

TEST(Btrd, LogRatioToTheModeIsExactOverTheWholeSupport) {
  for (const Case& c : kCases) {
    btrd_setup s;
    varigen::prepare_btrd(c.n, c.p, &s);
    const std::uint64_t top = std::min<std::uint64_t>(c.n, s.m + 3000);
    for (std::uint64_t k = s.m > 3000 ? s.m - 3000 : 0; k <= top; ++k) {
      const std::int64_t j = static_cast<std::int64_t>(k) - static_cast<std::int64_t>(s.m);
      const double want = exact_log_ratio(c.n, c.p, k, s.m);
      const double got = varigen::log_ratio_to_mode(s, c.n, c.p, j);
      ASSERT_NEAR(got, want, 1e-10 * (1 + std::fabs(want))) << "n = " << c.n << ", p = " << c.p << ", k = " << k;
    }
  }
}

// Wherever the draws use the squeeze, its bounds hold: on a grid of counts
// and probabilities whose tails reach far beyond where it gives way to the
// exact test (the lower bound fails from km = 0.842 n p q on at the earliest).
TEST(Btrd, SqueezeBoundsHoldWhereverTheyAreUsed) {
  std::vector<Case> grid(std::begin(kCases), std::end(kCases));
  for (std::uint64_t n = 20; n < 400; n += 7)
    for (int i = 1; i <= 25; ++i) grid.push_back({n, 0.5 * i / 25});
  for (std::uint64_t n : {1000u, 3000u, 10000u, 100000u})
    for (int i = 1; i <= 25; ++i) grid.push_back({n, 0.02 * i / 25});
  for (const Case& c : grid) {
    if (static_cast<double>(c.n) * c.p < 10) continue;
    btrd_setup s;
    varigen::prepare_btrd(c.n, c.p, &s);
    for (std::uint64_t k = 0; k <= c.n; ++k) {
      const std::uint64_t km = k > s.m ? k - s.m : s.m - k;
      double lower, upper;
      if (km <= 15 || !varigen::btrd_squeeze(s, km, &lower, &upper)) continue;
      const double want = exact_log_ratio(c.n, c.p, k, s.m);
      ASSERT_LE(lower, want) << "n = " << c.n << ", p = " << c.p << ", k = " << k;
      ASSERT_GE(upper, want) << "n = " << c.n << ", p = " << c.p << ", k = " << k;
    }
  }
}

// The box reads V in units of 1 / b (N = V b - 0.43 D, D = b v_r) so that its
// divisions do not wait on one another. Against the paper's form in long
// double, over a fine grid of V and set-ups from the smallest mean to 2^63:
// the same points are in the box and the same draws come out, except where
// the paper's form itself lies within rounding of the boundary or of an
// integer (a few points at the largest counts, none below).
TEST(Btrd, BoxGivesThePapersDraws) {
  const Case extra[] = {{1099511627776ULL, 0.3}, {10, 0.5}, {21, 0.48}, {9223372036854775808ULL, 0.5}};
  std::vector<Case> cases(std::begin(kCases), std::end(kCases));
  cases.insert(cases.end(), std::begin(extra), std::end(extra));
  for (const Case& c : cases) {
    btrd_setup s;
    varigen::prepare_btrd(c.n, c.p, &s);
    const long double b = s.b, a = s.a;
    const long double v_r = 0.92L - 4.2L / b;
    int near = 0;
    constexpr int kSteps = 100000;
    for (int i = 0; i < kSteps; ++i) {
      const double V = (i + 0.37) / kSteps;
      const long double bound = 0.86L * v_r;
      const bool in_box = V <= bound;
      const double N = varigen::btrd_box_offset(s, V);
      if (std::fabs(V - bound) < 1e-12L) {
        ++near;
        continue;
      }
      ASSERT_EQ(N <= s.box_n, in_box) << "n = " << c.n << ", p = " << c.p << ", V = " << V;
      if (!in_box) continue;
      const long double U = V / v_r - 0.43L;
      const long double x = (2 * a / (0.5L - fabsl(U)) + b) * U + s.c_m;
      const long double whole = floorl(x);
      const long double rounding = 1e-13L * (1 + b);  // of the double form's terms, about b U
      if (x - whole < rounding || whole + 1 - x < rounding) {
        ++near;
        continue;
      }
      std::uint64_t k;
      const bool inside = varigen::btrd_box(s, N, &k);
      const long double j = whole;
      ASSERT_EQ(inside, j >= -static_cast<long double>(s.m) && j <= static_cast<long double>(c.n - s.m))
          << "n = " << c.n << ", p = " << c.p << ", V = " << V;
      if (inside) {
        ASSERT_EQ(static_cast<long double>(k) - static_cast<long double>(s.m), j)
            << "n = " << c.n << ", p = " << c.p << ", V = " << V;
      }
    }
    EXPECT_LE(near, kSteps / 500) << "n = " << c.n << ", p = " << c.p;
  }
}

}  // namespace
