// logfact, logfact2 and logSum: special values, accuracy against Boost.Math,
// and bit-exact agreement with the step-by-step reference.
#include <gtest/gtest.h>

#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <random>
#include <vector>

#include "special/special.h"
#include "tests/special/reference.h"

namespace {

using ref::bits;
using ref::hex;
using ref::kInf;
using ref::kMax;
using ref::kMinSub;
using ref::kNaN;

// Checks logfact, logfact2, logSum and the element loop logfact_each in three ways: tables of
// special values, a tolerance against boost::math::lgamma or long double arithmetic, and identity
// with the functions in ref. Identity is tested on the hex form of the result, since == would
// treat -0 and +0 as equal and never match a NaN. Many expected values of logfact2 and of the
// element loop are built from logfact itself, so a fault in logfact is best looked for in its own
// tests first. The random generators have fixed seeds, so a failure can be repeated.
const double kPayloadNaN = ref::from_bits(0x7FF8000000000123ULL);
// Quiet NaN with the sign bit set, to show that the sign passes through as well as the payload.
const double kNegativeNaN = ref::from_bits(0xFFF8000000000000ULL);
// The expected constant terms of logfact2 are built from this very literal, because they are
// compared by bits and std::log(M_PI) need not round to the same value.
const double kLogPi = 1.1447298858494;  // the constant that stands for log(pi)

struct BitsCase {
  double x;
  double expected;
  const char* why;
};

TEST(Logfact, SpecialValuesAndBoundaries) {
  const BitsCase cases[] = {
      {-0.5, kNaN, "negative: no reflection"},
      {-1.0, kNaN, "negative integer"},
      {-kInf, kNaN, "-Inf"},
      {-kMinSub, kNaN, "tiniest negative"},
      {-1e300, kNaN, "large negative"},
      {0.0, kInf, "+0"},
      {-0.0, kInf, "-0"},
      {kInf, kInf, "+Inf passes through"},
      {kNaN, kNaN, "NaN passes through"},
      {kPayloadNaN, kPayloadNaN, "NaN payload kept"},
      {kNegativeNaN, kNegativeNaN, "negative NaN kept"},
      {1e308, kInf, "huge: (x + 0.5) log(x + 5.5) overflows"},
      {kMax, kInf, "largest double"},
      {1.0, ref::logfact(1.0), "log Gamma(1), rounding residue only"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(logfact(c.x)), hex(c.expected)) << c.why << " x=" << c.x;
  }
  // The table only ties logfact(1) to the reference; these two lines bound how far the residue may
  // be from the true value 0.
  EXPECT_NEAR(logfact(1.0), 0.0, 1e-12);
  EXPECT_NEAR(logfact(2.0), 0.0, 1e-12);
}

// Below about 2.3e-307 the quotient s / x overflows, yet log Gamma(x) is
// finite, about -log x (744.44 at the smallest subnormal). The logarithms of s
// and x are taken apart exactly there: from the smallest argument whose
// quotient fits upwards, every value keeps the bits of the one logarithm of the
// quotient; below it, values are finite and accurate, in the element loop too.
TEST(Logfact, TinyArgumentsWhereTheQuotientOverflows) {
  auto quotient_fits = [](double x) { return std::isfinite(ref::lanczos_sum(x) / x); };
  auto one_logarithm = [](double x) {  // the series with log(s / x), whatever its size
    const double t = 5.5 + x;
    const double v = (std::log(t) * (0.5 + x) + 0.9189385332046728) - t;
    return std::log(ref::lanczos_sum(x) / x) + v;
  };
  // Bisection on bit patterns: positive doubles sort in the same order as their bits read as
  // integers, so halving the integer range halves the doubles left to search. It ends with lo and
  // hi adjacent, hi being the first argument that fits.
  std::uint64_t lo = bits(kMinSub), hi = bits(1e-306);  // quotient_fits(hi), not lo
  while (hi - lo > 1) {
    const std::uint64_t mid = lo + (hi - lo) / 2;
    (quotient_fits(ref::from_bits(mid)) ? hi : lo) = mid;
  }
  const double first_fit = ref::from_bits(hi);
  // The largest double is about 1.8e308, so these limits amount to a Lanczos sum between roughly
  // 39.5 and 43 at the switch.
  ASSERT_GT(first_fit, 2.2e-307);
  ASSERT_LT(first_fit, 2.4e-307);

  std::vector<double> kept, mended;
  // Cubic steps crowd the samples next to the switch and still reach about 8e9 representable
  // values away at k = 1999.
  for (std::uint64_t k = 0; k < 2000; ++k) kept.push_back(ref::from_bits(hi + k * k * k));
  for (double x : {first_fit * 1.5, 1e-306, 1e-300, 0.5}) kept.push_back(x);
  for (double x : kept) {
    ASSERT_TRUE(quotient_fits(x));
    ASSERT_EQ(hex(logfact(x)), hex(one_logarithm(x))) << "x=" << x;
  }
  // Starts at k = 1, since hi itself fits and belongs to the other list.
  for (std::uint64_t k = 1; k < 2000; ++k) mended.push_back(ref::from_bits(hi - k * k * k));
  for (double x : {kMinSub, 2 * kMinSub, std::ldexp(1.0, -1074 + 51), std::ldexp(1.0, -1023),
                   std::nextafter(std::ldexp(1.0, -1022), 0.0), std::ldexp(1.0, -1022),
                   std::ldexp(1.0, -1021), 1e-308, 2e-307})
    mended.push_back(x);
  for (double x : mended) {
    ASSERT_FALSE(quotient_fits(x)) << "x=" << x;
    ASSERT_TRUE(std::isinf(one_logarithm(x)));
    const double exact = boost::math::lgamma(x);
    // The tolerance can be purely relative here, as the exact values are all above 700.
    ASSERT_NEAR(logfact(x), exact, 1e-12 * exact) << "x=" << x;
    ASSERT_EQ(hex(logfact(x)), hex(ref::logfact(x))) << "x=" << x;
  }
  EXPECT_NEAR(logfact(kMinSub), 744.4400719213812, 1e-9);
  // One unit in the last place near 705 is about 1.1e-13, so the two sides may differ by only
  // three of them.
  EXPECT_NEAR(logfact(std::nextafter(first_fit, 0.0)), logfact(first_fit), 4e-13) << "no step at the switch";

  std::vector<double> all(mended);
  all.insert(all.end(), kept.begin(), kept.end());
  std::vector<double> each(all.size());
  logfact_each(all.data(), each.data(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(hex(each[i]), hex(logfact(all[i]))) << all[i];
  for (double x : {kMinSub, 1e-308, first_fit, 1e-306})
    EXPECT_EQ(hex(logfact2(x, 1.0)), hex(logfact(x))) << "logfact2 inherits the value, x=" << x;
}

// The six-term Lanczos series is good to about 1e-10 in log Gamma.
TEST(Logfact, AccurateAgainstBoost) {
  const double xs[] = {kMinSub, 1e-310, 1e-308, 1e-300, 1e-20, 1e-8, 1e-3, 0.1,  0.25, 0.5,  0.9,  1.0,  1.4616321449683622,
                       1.5,    2.0,   2.5,  3.0,  7.5,  10.0, 33.3, 100., 1e3,  1e5,
                       1e10,   1e50,  1e100, 1e200, 1e305};
  for (double x : xs) {
    const double exact = boost::math::lgamma(x);
    // log Gamma is 0 at 1 and 2, where a relative tolerance would shrink to nothing; the floor of
    // 1 makes it absolute there.
    EXPECT_NEAR(logfact(x), exact, 2e-10 * std::max(1.0, std::fabs(exact))) << "x=" << x;
  }
  std::mt19937_64 gen(11);
  std::uniform_real_distribution<double> e(-30.0, 300.0);
  for (int i = 0; i < 2000; i++) {
    // Drawing the exponent evenly gives each decade the same weight, where drawing x evenly would
    // yield almost only huge values.
    const double x = std::pow(10.0, e(gen));
    const double exact = boost::math::lgamma(x);
    ASSERT_NEAR(logfact(x), exact, 2e-10 * std::max(1.0, std::fabs(exact))) << "x=" << x;
  }
}

TEST(Logfact, BitExactAgainstReference) {
  for (double x : ref::random_arguments(1, 200000, 1000)) {
    ASSERT_EQ(hex(logfact(x)), hex(ref::logfact(x))) << "x=" << x;
  }
}

struct Logfact2Case {
  double x, d;
  double expected;
  const char* why;
};

TEST(Logfact2, EdgeCases) {
  // The constant term d (d - 1) / 4 * log(pi) for d = 2.5, grouped so that the rounding matches by
  // bits.
  const double q25 = ((1.5 * 2.5) * 0.25) * kLogPi;
  // Terms are logfact(x - j / 2) for j = 0, 1, ... below d. With x = 4 and d = 2.5 that is 4, 3.5
  // and 3; with x = 1 and d = 3 the last argument is 0, which gives +Inf. For d = 0 the product
  // (-1 * 0) makes the constant term -0.0.
  const Logfact2Case cases[] = {
      {3.7, 0.0, -0.0, "d = 0: the constant term alone, -0.0"},
      {kNaN, 0.0, -0.0, "d = 0 adds no term, whatever x"},
      {3.7, -1.0, 0.5 * kLogPi, "d = -1: the constant term alone"},
      {-5.0, -1.0, 0.5 * kLogPi, "no term, so a negative x does not matter"},
      {1.0, 3.0, kInf, "third term is logfact(0)"},
      {4.0, 2.5, ((q25 + logfact(4.0)) + logfact(3.5)) + logfact(3.0),
       "fractional d adds one more term"},
      {4.0, 0.5, ((-0.5 * 0.5) * 0.25) * kLogPi + logfact(4.0), "d = 0.5 adds one term"},
      {3.0, std::nextafter(2147483647.0, kInf), kNaN, "d just beyond the 32-bit term counter"},
      {3.0, 2147483648.0, kNaN, "d = 2^31"},
      {3.0, 1e300, kNaN, "far beyond the term counter"},
      {3.0, kInf, kNaN, "d = +Inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(logfact2(c.x, c.d)), hex(c.expected)) << c.why;
  }
  // The arguments are 0.5, 0 and -0.5, so +Inf is already in the sum when the NaN arrives.
  EXPECT_TRUE(std::isnan(logfact2(0.5, 3.0))) << "third term has a negative argument";
  EXPECT_TRUE(std::isnan(logfact2(3.0, kNaN))) << "a NaN d gives the NaN constant term";
  EXPECT_EQ(logfact2(3.0, -kInf), kInf) << "d = -Inf: the constant term is +Inf, no term added";
}

// For d = 1 the constant term is 0 and there is one term, so nothing may alter the bits of
// logfact(x).
TEST(Logfact2, DimensionOneIsLogfact) {
  for (double x : ref::random_arguments(2, 4000, 100)) {
    ASSERT_EQ(hex(logfact2(x, 1.0)), hex(logfact(x))) << "x=" << x;
  }
}

TEST(Logfact2, AccurateAgainstBoost) {
  for (double d : {1.0, 2.0, 3.0, 5.0, 10.0, 40.0}) {
    // x starts at 25 because d = 40 goes down to x - 19.5, which must stay positive.
    for (double x : {25.0, 30.5, 100.0, 1e4}) {
      double exact = (d * (d - 1) / 4) * std::log(M_PI);
      for (int j = 0; j < d; j++) exact += boost::math::lgamma(x - j / 2.0);
      EXPECT_NEAR(logfact2(x, d), exact, 2e-10 * d * std::max(1.0, std::fabs(exact)))
          << "x=" << x << " d=" << d;
    }
  }
}

TEST(Logfact2, BitExactAgainstReference) {
  std::mt19937_64 gen(3);
  std::uniform_real_distribution<double> dimension(-4.0, 40.0);
  const auto xs = ref::random_arguments(4, 40000, 60);
  for (std::size_t i = 0; i < xs.size(); i++) {
    // Odd i get whole dimensions and even i fractional ones; those at or below 0 add no term.
    const double d = i % 2 ? std::floor(dimension(gen)) : dimension(gen);
    ASSERT_EQ(hex(logfact2(xs[i], d)), hex(ref::logfact2(xs[i], d))) << xs[i] << " " << d;
  }
}

struct LogSumCase {
  double a, b;
  double expected;
  const char* why;
};

TEST(LogSum, EdgeCases) {
  // exp(1000) overflows and exp(-800) underflows to 0, so the sum cannot be formed from the plain
  // exponentials. For two equal infinities the difference of the arguments is NaN, so these rows
  // cannot rest on it either.
  const LogSumCase cases[] = {
      {3.0, kNaN, 3.0, "NaN as the smaller: hi is a"},
      {-kInf, -kInf, -kInf, "both -Inf"},
      {2.5, -kInf, 2.5, "b = -Inf"},
      {-kInf, 2.5, 2.5, "a = -Inf"},
      {kInf, 5.0, kInf, "+Inf"},
      {5.0, kInf, kInf, "+Inf second"},
      {kInf, kInf, kInf, "both +Inf"},
      {-kInf, kInf, kInf, "opposite infinities"},
      {0.0, 0.0, std::log(2.0), "log 2"},
      {1000.0, 1000.0, 1000.0 + std::log(2.0), "no overflow in exp"},
      {800.0, 0.0, 800.0, "the smaller vanishes"},
      {-800.0, -800.0, -800.0 + std::log(2.0), "no underflow to -Inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(logSum(c.a, c.b)), hex(c.expected)) << c.why;
  }
  // Together with the first row of the table this shows that the order matters: a NaN given second
  // is dropped, a NaN given first is returned.
  EXPECT_TRUE(std::isnan(logSum(kNaN, 3.0))) << "NaN as the first: hi is the NaN";
  EXPECT_TRUE(std::isnan(logSum(kNaN, kNaN)));
}

TEST(LogSum, AccurateAndBitExact) {
  std::mt19937_64 gen(5);
  std::uniform_real_distribution<double> u(-700.0, 700.0);
  for (int i = 0; i < 20000; i++) {
    // Every third pair lies within 0.7 of each other, where both terms count; independent draws
    // over a range of 1400 are mostly so far apart that the smaller one vanishes.
    const double a = u(gen), b = i % 3 ? u(gen) : a + u(gen) * 1e-3;
    const long double exact = std::log(std::exp(static_cast<long double>(a)) +
                                       std::exp(static_cast<long double>(b)));
    ASSERT_NEAR(logSum(a, b), static_cast<double>(exact), 1e-15 * std::max(1.0L, std::fabs(exact)));
  }
  const auto xs = ref::random_arguments(6, 100000, 50);
  for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
    ASSERT_EQ(hex(logSum(xs[i], xs[i + 1])), hex(ref::logSum(xs[i], xs[i + 1])));
  }
}

}  // namespace

// The element loop gives the bits of one call per element, whether four
// arguments go side by side or not: runs of positive arguments over the whole
// range (subnormals, where s / x overflows, and the largest doubles), runs
// broken by zeros, negatives, NaN and infinities, and lengths that leave a
// remainder.
TEST(Logfact, ElementLoopMatchesOneCallPerElement) {
  std::mt19937_64 gen(33);
  std::uniform_real_distribution<double> exponent(-320.0, 308.0);
  const double odd[] = {0.0, -0.0, -1.0, -0.5, ref::kNaN, kInf, -kInf, kMinSub, kMax, 1.0, 2.0};
  // Length 0 must touch nothing, and 1, 3, 5, 13 and 1001 are not multiples of four, so they leave
  // a remainder.
  for (std::size_t length : {0, 1, 3, 4, 5, 8, 13, 64, 1001, 4096}) {
    std::vector<double> plain(length), mixed(length);
    for (std::size_t i = 0; i < length; ++i) {
      plain[i] = std::pow(10.0, exponent(gen));
      // About one element in five is a special value, so most groups of four are broken by one.
      mixed[i] = gen() % 5 == 0 ? odd[gen() % (sizeof odd / sizeof odd[0])] : std::pow(10.0, exponent(gen));
    }
    for (const auto* n : {&plain, &mixed}) {
      std::vector<double> x(length);
      logfact_each(n->data(), x.data(), length);
      for (std::size_t i = 0; i < length; ++i) ASSERT_EQ(hex(x[i]), hex(logfact((*n)[i]))) << "logfact(" << (*n)[i] << ")";
    }
  }
}
