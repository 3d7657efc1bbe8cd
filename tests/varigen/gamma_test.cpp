// Gamma draws of varigen against the exact distribution for shapes from 1e-3
// to 1e20, and the out-of-domain shapes.
#include "tests/varigen/fit.h"
#include "varigen/varigen.h"

#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/normal.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using varigen_test::chi_square_fit;
using varigen_test::kSampleScale;

// Fifty bins of equal probability, from the quantiles; where the lower
// quantiles are below the smallest normal double (tiny shapes put half their
// mass there), those bins are merged into the first, which also holds the
// draws that underflow to 0.
// Above shape 1e9, where Boost's series give up (from 1e10 on where long
// double has 113 bits, as on aarch64; from 1e12 on x86-64), the distribution
// is that of Wilson and Hilferty, (X / a)^(1/3) normal with mean 1 - 1/(9a)
// and variance 1/(9a), to within 1e-9 in every probability.
constexpr double kWilsonHilferty = 1e9;

double quantile(double a, double u) {
  if (a <= kWilsonHilferty) return boost::math::quantile(boost::math::gamma_distribution<double>(a), u);
  const double s = 1.0 / (9.0 * a);
  const double z = boost::math::quantile(boost::math::normal_distribution<double>(1.0 - s, std::sqrt(s)), u);
  return a * z * z * z;
}

double cdf(double a, double x) {
  if (a <= kWilsonHilferty) return boost::math::cdf(boost::math::gamma_distribution<double>(a), x);
  const double s = 1.0 / (9.0 * a);
  return boost::math::cdf(boost::math::normal_distribution<double>(1.0 - s, std::sqrt(s)), std::cbrt(x / a));
}

varigen_test::fit_result fit(double a, const std::vector<double>& draws) {
  constexpr int kBins = 50;
  std::vector<double> edges;
  for (int i = 1; i < kBins; ++i) {
    const double q = quantile(a, static_cast<double>(i) / kBins);
    if (q > std::numeric_limits<double>::min()) edges.push_back(q);
  }
  std::vector<long> count(edges.size() + 1);
  for (double x : draws) ++count[std::upper_bound(edges.begin(), edges.end(), x) - edges.begin()];
  std::vector<double> prob;
  double below = 0;
  for (double e : edges) {
    const double c = cdf(a, e);
    prob.push_back(c - below);
    below = c;
  }
  prob.push_back(1 - below);
  return chi_square_fit(prob, count);
}

class GammaGrid : public ::testing::TestWithParam<double> {};

TEST_P(GammaGrid, MatchesTheExactDistribution) {
  const double a = GetParam();
  SetSeed(static_cast<std::int64_t>(a * 1000) + 1, 2, 0);
  std::vector<double> x(1000000 / kSampleScale);
  for (auto& v : x) {
    v = GammaRand(a);
    ASSERT_GE(v, 0.0) << "a = " << a;
    ASSERT_TRUE(std::isfinite(v)) << "a = " << a;
  }
  const auto r = fit(a, x);
  EXPECT_TRUE(r.passed()) << "a = " << a << ": " << r.detail;
}

// Below 1 the boost, at and above 1 Marsaglia and Tsang directly; the
// largest shapes keep their spread only if v - 1 is formed without rounding
// it away.
INSTANTIATE_TEST_SUITE_P(Shapes, GammaGrid,
                         ::testing::Values(1e-3, 0.01, 0.1, 0.5, 0.9, 0.999999, 1.0, 1.000001, 1.5, 2.5, 10.0,
                                           100.0, 1e4, 1e6, 1e10, 1e15, 1e20),
                         [](const auto& info) { return "shape" + std::to_string(info.index); });

// Below shape 0.01 much of the mass lies below the smallest normal double:
// at 0.001, P(X = 0) = 2^(-1075 a) / Gamma(1 + a) = 0.4749 and
// P(0 < X < 2^-1022) = 0.0177. Every subnormal value must come with its
// probability, the least ones too, which a draw formed as a product of two
// factors loses when one factor underflows. Bins: 0, 2^-1074, 2^-1073, up to
// 2^-1070, up to 2^-1022, and the rest, each value taking the exact values that
// round to it.
TEST(Gamma, TinyShapeDrawsSubnormalValuesWithTheirProbabilities) {
  constexpr double a = 1e-3;
  // The bins' upper ends in units of 2^-1075, half the least subnormal; below
  // 2^-1022 the law is P(X < x) = x^a / Gamma(1 + a) to far below rounding.
  const double upper[] = {1, 3, 5, 33, 0x1.0p53};
  std::vector<double> prob;
  double below = 0;
  for (double u : upper) {
    const double c = std::exp(a * (std::log(u) - 1075 * std::log(2.0))) / std::tgamma(1 + a);
    prob.push_back(c - below);
    below = c;
  }
  prob.push_back(1 - below);
  SetSeed(1075, 3, 0);
  std::vector<long> count(prob.size());
  for (long i = 0; i < 4000000 / kSampleScale; ++i) {
    const double x = GammaRand(a);
    const int bin = x == 0 ? 0 : x <= 0x1.0p-1074 ? 1 : x <= 0x1.0p-1073 ? 2 : x <= 0x1.0p-1070 ? 3 : x < 0x1.0p-1022 ? 4 : 5;
    ++count[bin];
  }
  const auto r = chi_square_fit(prob, count);
  EXPECT_TRUE(r.passed()) << r.detail << "; P(X = 0) " << prob[0] << ", P(0 < X < 2^-1022) "
                          << prob[1] + prob[2] + prob[3] + prob[4];
}

// Shape 0 is the limit, a point mass at 0; +Inf gives +Inf; negative, -Inf
// and NaN shapes give NaN.
TEST(Gamma, OutOfDomainShapes) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(GammaRand(0.0), 0.0);
  EXPECT_EQ(GammaRand(-0.0), 0.0);
  EXPECT_EQ(GammaRand(inf), inf);
  for (double a : {-1e-300, -0.5, -1.0, -1e300, -inf, std::numeric_limits<double>::quiet_NaN()})
    EXPECT_TRUE(std::isnan(GammaRand(a))) << "a = " << a;
}

// Shapes at the ends of the doubles: a subnormal shape and a huge one give
// finite, non-negative draws, the huge one close to its shape.
TEST(Gamma, ExtremeShapes) {
  SetSeed(8, 0, 0);
  for (int i = 0; i < 1000; ++i) {
    const double tiny = GammaRand(5e-324);
    EXPECT_TRUE(tiny >= 0.0 && std::isfinite(tiny));
    const double huge = GammaRand(1e300);
    EXPECT_NEAR(huge / 1e300, 1.0, 1e-140);
  }
}

}  // namespace
