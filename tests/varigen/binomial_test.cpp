// Binomial draws of varigen against the exact distribution, over a grid that
// covers inversion, BTRD, the boundary between them, the symmetry for p > 0.5
// and counts up to 2^64 - 1; and the out-of-domain arguments.
#include "tests/varigen/fit.h"
#include "varigen/varigen.h"

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using varigen_test::chi_square_fit;
using varigen_test::kSampleScale;

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t two_to(int e) { return std::uint64_t{1} << e; }

// P(Y <= k) for the count Y that the test bins: the draw itself up to counts of
// 2^40, where Boost's binomial distribution is exact; beyond, the minority
// count (the draw for p <= 0.5, count minus the draw otherwise), whose
// distribution is Poisson to within its probability p' (p' <= 1e-6), or
// otherwise normal with the skewness term of the Edgeworth series, to within
// 1 / (n p' (1 - p')) — below 1e-6 for every such case here.
struct reference {
  std::uint64_t n;
  double p;
  bool minority;   // the test bins the minority count
  double p_small;  // min(p, 1 - p)

  reference(std::uint64_t n_, double p_)
      : n(n_), p(p_), minority(n_ > two_to(40)), p_small(std::min(p_, 1 - p_)) {}

  double mean() const { return static_cast<double>(static_cast<long double>(n) * (minority ? p_small : p)); }
  double sd() const { return std::sqrt(static_cast<double>(n) * p * (1 - p)); }

  std::uint64_t binned(std::uint64_t x) const { return minority && p > 0.5 ? n - x : x; }

  double cdf(std::uint64_t k) const {
    if (!minority) return boost::math::cdf(boost::math::binomial_distribution<double>(static_cast<double>(n), p), static_cast<double>(k));
    const double lambda = mean();
    if (p_small <= 1e-6) return boost::math::cdf(boost::math::poisson_distribution<double>(lambda), static_cast<double>(k));
    const double s = sd();
    const double z = static_cast<double>((static_cast<long double>(k) + 0.5L - static_cast<long double>(n) * p_small) / s);
    const boost::math::normal_distribution<double> normal;
    const double skew = (1 - 2 * p_small) / s;
    return boost::math::cdf(normal, z) - boost::math::pdf(normal, z) * skew / 6 * (z * z - 1);
  }
};

// Bin edges: single values while the spread is small, bins of a fifth of a
// standard deviation otherwise; both out to the far tails.
std::vector<std::uint64_t> bin_edges(const reference& ref) {
  const double mu = ref.mean(), s = ref.sd();
  const double top = static_cast<double>(ref.n);
  std::vector<std::uint64_t> edges;
  if (s < 40) {
    const double lo = std::max(0.0, std::floor(mu - 10 * s - 10));
    const double hi = std::min(top, mu + 10 * s + 10);
    for (double k = lo; k <= hi; ++k) edges.push_back(static_cast<std::uint64_t>(k));
  } else {
    const double width = std::floor(s / 5);
    const double first = std::max(0.0, std::floor(mu - 8 * s));
    for (double k = first; k <= std::min(top, mu + 8 * s); k += width) edges.push_back(static_cast<std::uint64_t>(k));
  }
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  return edges;
}

varigen_test::fit_result fit(const reference& ref, const std::vector<std::uint64_t>& draws) {
  const std::vector<std::uint64_t> edges = bin_edges(ref);
  std::vector<long> count(edges.size() + 1);
  for (std::uint64_t x : draws) ++count[std::upper_bound(edges.begin(), edges.end(), ref.binned(x)) - edges.begin()];
  std::vector<double> prob;
  double below = 0;  // P(Y < edge)
  for (std::uint64_t e : edges) {
    const double c = e == 0 ? 0.0 : ref.cdf(e - 1);
    prob.push_back(c - below);
    below = c;
  }
  prob.push_back(1 - below);
  return chi_square_fit(prob, count);
}

struct grid_case {
  const char* what;
  std::uint64_t n;
  double p;
};

// Means below 10 take inversion, 10 and above BTRD.
const grid_case kGrid[] = {
    {"a single trial", 1, 0.5},
    {"inversion, small count", 5, 0.3},
    {"inversion, p > 0.5", 5, 0.7},
    {"inversion, p near 1", 10, 0.999},
    {"inversion, mean 9.8", 20, 0.49},
    {"BTRD, mean exactly 10", 20, 0.5},
    {"inversion, mean just below 10", 1000, 0.00999},
    {"BTRD, mean just at 10", 1000, 0.01},
    {"BTRD, small count", 23, 0.45},
    {"BTRD", 100, 0.3},
    {"BTRD, p = 0.5", 101, 0.5},
    {"BTRD, p > 0.5", 1000, 0.9},
    {"BTRD, large count", 1000000, 0.3},
    {"inversion, large count", 1000000, 1e-6},
    {"BTRD, count 2^32 - 1", two_to(32) - 1, 0.5},
    {"BTRD, count 2^32 + 7", two_to(32) + 7, 0.3},
    {"inversion, count 2^32 - 1", two_to(32) - 1, 2e-9},
    {"BTRD, count 2^40", two_to(40), 0.3},
    {"BTRD, count 2^40, p > 0.5", two_to(40), 0.75},
    {"BTRD, count 2^63 - 1", two_to(63) - 1, 0.3},
    {"BTRD, count 2^63 + 12345, p > 0.5", two_to(63) + 12345, 0.7},
    {"BTRD, count 2^63, small p", two_to(63), 3e-12},
    {"BTRD, count 2^64 - 1", kMax, 0.5},
    {"BTRD, count 2^64 - 1, mean 18", kMax, 1e-18},
    {"inversion, count 2^64 - 1, mean 1.8", kMax, 1e-19},
    {"inversion, count 2^63 + 1, p near 1", two_to(63) + 1, 1 - 1e-16},
    {"BTRD, count 2^62, p = 0.5 - 2^-54", two_to(62), 0.5 - 0x1.0p-54},
    {"BTRD, count 2^64 - 1, p near 1", kMax, 1 - 0x1.0p-50},
    {"inversion, count 2^40, p near 1", two_to(40), 1 - 0x1.0p-42},
};

void PrintTo(const grid_case& c, std::ostream* os) { *os << c.what << " (n = " << c.n << ", p = " << c.p << ")"; }

class BinomialGrid : public ::testing::TestWithParam<grid_case> {};

TEST_P(BinomialGrid, MatchesTheExactDistribution) {
  const grid_case c = GetParam();
  SetSeed(static_cast<std::int64_t>(c.n % 1000003), 1, 0);
  const long draws = 1000000 / kSampleScale;
  std::vector<std::uint64_t> x(draws);
  for (auto& v : x) v = BinoRand(c.n, c.p);
  for (std::uint64_t v : x) ASSERT_LE(v, c.n);
  const reference ref(c.n, c.p);
  const auto r = fit(ref, x);
  EXPECT_TRUE(r.passed()) << c.what << ": " << r.detail;

  // Where the spread is wide, the low bits of the draws are uniform: a draw
  // formed in doubles near 2^62 would be a multiple of 1024.
  if (ref.sd() > 1e4) {
    std::vector<long> low(16);
    for (std::uint64_t v : x) ++low[v % 16];
    const auto lattice = chi_square_fit(std::vector<double>(16, 1.0 / 16), low);
    EXPECT_TRUE(lattice.passed()) << c.what << ", low bits: " << lattice.detail;
  }
}

INSTANTIATE_TEST_SUITE_P(Grid, BinomialGrid, ::testing::ValuesIn(kGrid), [](const auto& info) {
  return "case" + std::to_string(info.index);
});

// The 32-bit entry draws from the same distribution.
TEST(Binomial, ThirtyTwoBitCountsMatchTheExactDistribution) {
  for (const grid_case c : {grid_case{"inversion", 12, 0.25}, grid_case{"BTRD", 2147483647, 0.6}}) {
    SetSeed(77, 0, 0);
    std::vector<std::uint64_t> x(500000 / kSampleScale);
    for (auto& v : x) {
      const std::int32_t d = BinoRand32(static_cast<std::int32_t>(c.n), c.p);
      ASSERT_GE(d, 0);
      v = static_cast<std::uint64_t>(d);
    }
    const auto r = fit(reference(c.n, c.p), x);
    EXPECT_TRUE(r.passed()) << c.what << ": " << r.detail;
  }
}

// Consecutive draws are independent: pairs of draws, each in one of three
// classes, against the products of the exact class probabilities.
TEST(Binomial, ConsecutiveDrawsAreIndependent) {
  struct row {
    std::uint64_t n;
    double p;
    std::uint64_t cut1, cut2;  // classes: x < cut1, x < cut2, the rest
  };
  for (const row c : {row{5, 0.3, 1, 2}, row{100, 0.3, 28, 32}, row{two_to(40), 0.3, 329853488332u, 329854000000u}}) {
    SetSeed(5, 5, 0);
    const reference ref(c.n, c.p);
    const double p1 = ref.cdf(c.cut1 - 1), p2 = ref.cdf(c.cut2 - 1);
    const double pc[3] = {p1, p2 - p1, 1 - p2};
    std::vector<long> count(9);
    auto cls = [&](std::uint64_t x) { return x < c.cut1 ? 0 : x < c.cut2 ? 1 : 2; };
    int previous = cls(BinoRand(c.n, c.p));
    for (long i = 0; i < 600000 / kSampleScale; ++i) {
      const int now = cls(BinoRand(c.n, c.p));
      ++count[previous * 3 + now];
      previous = now;
    }
    std::vector<double> prob;
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) prob.push_back(pc[a] * pc[b]);
    const auto r = chi_square_fit(prob, count);
    EXPECT_TRUE(r.passed()) << "n = " << c.n << ": " << r.detail;
  }
}

// Certain results and out-of-domain probabilities: p NaN or <= 0 gives 0,
// p >= 1 gives the count, a count of 0 gives 0.
TEST(Binomial, CertainAndOutOfDomainProbabilities) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct row {
    double p;
    bool gives_count;
  };
  const row rows[] = {{nan, false}, {-nan, false}, {0.0, false},  {-0.0, false}, {-1e-300, false}, {-1.0, false},
                      {-inf, false}, {1.0, true},  {1 + 0x1.0p-52, true}, {2.0, true}, {inf, true}};
  for (std::uint64_t n : {std::uint64_t{1}, std::uint64_t{5}, std::uint64_t{1000}, two_to(40), kMax}) {
    for (const row& r : rows) {
      EXPECT_EQ(BinoRand(n, r.p), r.gives_count ? n : 0) << "n = " << n << ", p = " << r.p;
      const std::int32_t n32 = static_cast<std::int32_t>(std::min<std::uint64_t>(n, 2147483647));
      EXPECT_EQ(BinoRand32(n32, r.p), r.gives_count ? n32 : 0) << "n = " << n32 << ", p = " << r.p;
    }
  }
  for (double p : {nan, -1.0, 0.0, 0.3, 1.0, 7.0}) {
    EXPECT_EQ(BinoRand(0, p), 0u) << "p = " << p;
    EXPECT_EQ(BinoRand32(0, p), 0) << "p = " << p;
  }
}

// A negative 32-bit count has no draw: it comes back unchanged, so the result
// is never above the count.
TEST(Binomial, NegativeThirtyTwoBitCountsComeBackUnchanged) {
  for (std::int32_t n : {-1, -5, -128, std::numeric_limits<std::int32_t>::min()})
    for (double p : {0.5, 0.0, 1.0, 2.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
      EXPECT_EQ(BinoRand32(n, p), n) << "n = " << n << ", p = " << p;
}

// Extreme probabilities (subnormal, next to 1/2 and to 1) with small and huge
// counts: always a draw between 0 and the count, and for the extremes the
// draws that must hold.
TEST(Binomial, ExtremeProbabilitiesStayWithinTheCount) {
  const double ps[] = {5e-324, 1e-310, 1e-18, 0.3, 0.5 - 0x1.0p-54, 0.5, 0.5 + 0x1.0p-53, 1 - 0x1.0p-53, 0.9999999};
  const std::uint64_t ns[] = {1, 2, 19, 20, 21, 2147483647, two_to(32), two_to(53) + 1, two_to(63), kMax};
  SetSeed(21, 0, 0);
  for (double p : ps)
    for (std::uint64_t n : ns)
      for (int i = 0; i < 200; ++i) ASSERT_LE(BinoRand(n, p), n) << "n = " << n << ", p = " << p;
  for (int i = 0; i < 1000; ++i) {
    EXPECT_EQ(BinoRand(1000, 5e-324), 0u);  // P(X > 0) below 1e-320
    EXPECT_EQ(BinoRand(1000, 1 - 0x1.0p-53), 1000u);
  }
}

}  // namespace
