// digamma, trigamma and tetragamma: known values, accuracy against Boost.Math,
// special values, the stage each argument takes, and bit-exact agreement with
// the step-by-step reference.
#include <gtest/gtest.h>

#include <boost/math/special_functions/digamma.hpp>
#include <boost/math/special_functions/polygamma.hpp>
#include <boost/math/special_functions/trigamma.hpp>
#include <cmath>
#include <random>

#include "special/special.h"
#include "tests/special/reference.h"

namespace {

using ref::hex;
using ref::kInf;
using ref::kMax;
using ref::kMinSub;
using ref::kNaN;
using ref::Stage;

const double kGamma = 0.57721566490153286061;
const double kZeta3 = 1.20205690315959428540;
const double kCatalan = 0.91596559417721901505;
const double kPiD = 3.14159265358979323846;
const double kLn2 = 0.69314718055994530942;

// One of the three functions, with its reference stages and its bounds.
struct Polygamma {
  const char* name;
  double (*lib)(double);
  double (*reference)(double);
  double (*small)(double);
  double (*upward)(double);
  double (*reflect)(double);
  double (*boost)(double);
  double small_bound, limit;
  double accuracy;  // relative, for x > 0: the series' first omitted term at the limit
};

// Boost answers overflow with an infinity instead of an exception.
using NoThrow = boost::math::policies::policy<
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>>;
double boost_digamma(double x) { return boost::math::digamma(x, NoThrow()); }
double boost_trigamma(double x) { return boost::math::trigamma(x, NoThrow()); }
double boost_tetragamma(double x) { return boost::math::polygamma(2, x, NoThrow()); }

const Polygamma kDigamma{"digamma",          digamma,       ref::digamma,         ref::digamma_small,
                         ref::digamma_upward, ref::digamma_reflect, boost_digamma, 1e-6, 12, 1e-14};
const Polygamma kTrigamma{"trigamma",          trigamma,       ref::trigamma,         ref::trigamma_small,
                          ref::trigamma_upward, ref::trigamma_reflect, boost_trigamma, 1e-4, 8, 1e-11};
const Polygamma kTetragamma{"tetragamma",          tetragamma,       ref::tetragamma,
                            ref::tetragamma_small, ref::tetragamma_upward, ref::tetragamma_reflect,
                            boost_tetragamma,     1e-4,             8,      1e-10};
const Polygamma* const kAll[] = {&kDigamma, &kTrigamma, &kTetragamma};

struct KnownValue {
  const Polygamma* f;
  double x;
  double expected;
};

TEST(Polygamma, KnownValues) {
  const KnownValue cases[] = {
      {&kDigamma, 1.0, -kGamma},
      {&kDigamma, 0.5, -kGamma - 2 * kLn2},
      {&kDigamma, -0.5, 2 - kGamma - 2 * kLn2},
      {&kDigamma, -0.25, 4 + kPiD / 2 - kGamma - 3 * kLn2},
      {&kDigamma, 2.0, 1 - kGamma},
      {&kTrigamma, 1.0, kPiD * kPiD / 6},
      {&kTrigamma, 0.5, kPiD * kPiD / 2},
      {&kTrigamma, -0.25, 16 + kPiD * kPiD - 8 * kCatalan},
      {&kTrigamma, 0.25, kPiD * kPiD + 8 * kCatalan},
      {&kTetragamma, 1.0, -2 * kZeta3},
      {&kTetragamma, 0.5, -14 * kZeta3},
      {&kTetragamma, -0.25, 128 + 2 * kPiD * kPiD * kPiD - 56 * kZeta3},
      {&kTetragamma, -0.5, 16 - 14 * kZeta3},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(c.f->lib(c.x), c.expected, 1e-12 * std::fabs(c.expected)) << c.f->name << "(" << c.x << ")";
  }
  EXPECT_GT(tetragamma(-0.25), 0.0);
  EXPECT_LT(tetragamma(-0.5), 0.0);
}

// Relative accuracy over a grid of arguments, large values and reflections
// included; near the roots of digamma the error is taken against |psi| + 1.
// Reflected arguments lose more: the angle x * pi is rounded before sin, cos or
// tan sees it, which costs relative accuracy near the poles and near the zeros
// of cos (tetragamma at half-integers).
TEST(Polygamma, AccurateAgainstBoost) {
  std::vector<double> xs = {1e-300, 1e-10, 1e-6, 1e-4, 1e-3, 0.1, 1.4616321449683622, 7.99, 8.0,
                            11.99,  12.0,  13.0, 1e3,  1e8,  1e15, 1e100, -0.9, -1.5, -3.3, -10.7,
                            -1e-5,  -0.999999};
  std::mt19937_64 gen(21);
  std::uniform_real_distribution<double> u(-25.0, 40.0);
  for (int i = 0; i < 3000; i++) {
    const double x = u(gen);
    if (std::fabs(x - std::round(x)) > 1e-3 || x > 0) xs.push_back(x);
  }
  for (const Polygamma* f : kAll) {
    for (double x : xs) {
      const double exact = f->boost(x);
      if (std::isinf(exact)) {
        ASSERT_EQ(f->lib(x), exact) << f->name << "(" << x << ")";
        continue;
      }
      const double scale = f == &kDigamma ? std::fabs(exact) + 1 : std::fabs(exact);
      const double accuracy = x > 0 ? f->accuracy : 1e-8;
      ASSERT_NEAR(f->lib(x), exact, accuracy * scale) << f->name << "(" << x << ")";
    }
  }
}

struct SpecialValue {
  double x;
  double digamma, trigamma, tetragamma;
  const char* why;
};

TEST(Polygamma, SpecialValues) {
  const double kNegNaN = ref::from_bits(0xFFF8000000000000ULL);
  const double kPayload = ref::from_bits(0x7FF0000000000001ULL);  // signalling, with payload
  const SpecialValue cases[] = {
      {0.0, -kInf, kInf, -kInf, "pole at +0"},
      {-0.0, -kInf, kInf, -kInf, "pole at -0"},
      {-1.0, -kInf, kInf, -kInf, "pole at -1"},
      {-1e300, -kInf, kInf, -kInf, "huge negative is an integer"},
      {-4503599627370496.0, -kInf, kInf, -kInf, "-2^52"},
      {-kMax, -kInf, kInf, -kInf, "largest negative"},
      {-kInf, kNaN, kNaN, kNaN, "-Inf"},
      {kNaN, kNaN, kNaN, kNaN, "NaN"},
      {kNegNaN, kNaN, kNaN, kNaN, "negative NaN gives the default NaN"},
      {kPayload, kNaN, kNaN, kNaN, "payload NaN gives the default NaN"},
      {kInf, kInf, 0.0, 0.0, "+Inf"},
      {kMinSub, -kInf, kInf, -kInf, "smallest subnormal overflows in the small-argument series"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex(digamma(c.x)), hex(c.digamma)) << "digamma: " << c.why;
    EXPECT_EQ(hex(trigamma(c.x)), hex(c.trigamma)) << "trigamma: " << c.why;
    EXPECT_EQ(hex(tetragamma(c.x)), hex(c.tetragamma)) << "tetragamma: " << c.why;
  }
  EXPECT_EQ(hex(digamma(kMax)), hex(std::log(kMax))) << "largest double: the series is log x";
}

struct StageCase {
  const Polygamma* f;
  double x;
  Stage stage;
};

double below(double x) { return std::nextafter(x, -kInf); }
double above(double x) { return std::nextafter(x, kInf); }

// Each bound and limit from both sides: the result is that stage's formula.
TEST(Polygamma, StageBoundaries) {
  const double kLargestFraction = -4503599627370495.5;  // -(2^52 - 0.5): still reflected
  std::vector<StageCase> cases;
  for (const Polygamma* f : kAll) {
    const StageCase rows[] = {
        {f, f->small_bound, Stage::Small},
        {f, below(f->small_bound), Stage::Small},
        {f, above(f->small_bound), Stage::Recurrence},
        {f, kMinSub, Stage::Small},
        {f, std::ldexp(1.0, -1022), Stage::Small},
        {f, f->limit, Stage::Series},
        {f, below(f->limit), Stage::Recurrence},
        {f, above(f->limit), Stage::Series},
        {f, 1.0, Stage::Recurrence},
        {f, -0.5, Stage::Reflection},
        {f, below(0.0), Stage::Reflection},
        {f, above(-1.0), Stage::Reflection},
        {f, below(-1.0), Stage::Reflection},
        {f, -1e-300, Stage::Reflection},
        {f, kLargestFraction, Stage::Reflection},
    };
    cases.insert(cases.end(), std::begin(rows), std::end(rows));
  }
  for (const auto& c : cases) {
    const Polygamma& f = *c.f;
    ASSERT_EQ(ref::stage_of(c.x, f.small_bound, f.limit), c.stage) << f.name << "(" << c.x << ")";
    double expected = 0;
    switch (c.stage) {
      case Stage::Small: expected = f.small(c.x); break;
      case Stage::Reflection: expected = f.reflect(c.x); break;
      default: expected = f.upward(c.x); break;
    }
    EXPECT_EQ(hex(f.lib(c.x)), hex(expected)) << f.name << "(" << c.x << ")";
  }
  // The small-argument series is not what the recurrence would give there.
  EXPECT_EQ(hex(digamma(1e-6)), hex(1e-6 * 1.6449340668482264 + (-1e6 + -0.5772156649015329)));
  EXPECT_NE(hex(digamma(1e-6)), hex(ref::digamma_upward(1e-6)));
  // At the limit no recurrence step is taken: the series is evaluated at x itself.
  EXPECT_EQ(hex(digamma(12.0)), hex(ref::digamma_series(12.0, 0.0)));
  EXPECT_EQ(hex(trigamma(8.0)), hex(ref::trigamma_series(8.0, 0.0)));
  EXPECT_EQ(hex(tetragamma(8.0)), hex(ref::tetragamma_series(8.0, 0.0)));
}

TEST(Polygamma, BitExactAgainstReference) {
  const auto xs = ref::random_arguments(7, 300000, 60);
  for (const Polygamma* f : kAll) {
    for (double x : xs) {
      ASSERT_EQ(hex(f->lib(x)), hex(f->reference(x))) << f->name << "(" << x << ")";
    }
  }
}

// Negative non-integers near every negative integer, where reflection is
// steepest, and near -2^52 where doubles are half-integers at best.
TEST(Polygamma, ReflectionBitExact) {
  std::mt19937_64 gen(8);
  for (int k = 1; k <= 400; k++) {
    for (int shift : {1, 4, 20, 40, 52}) {
      const double offset = std::ldexp(1.0, -shift) * (gen() % 7 + 1);
      for (double x : {-k + offset, -k - offset}) {
        if (std::floor(x) == x) continue;
        for (const Polygamma* f : kAll) {
          ASSERT_EQ(hex(f->lib(x)), hex(f->reference(x))) << f->name << "(" << x << ")";
        }
      }
    }
  }
  for (double x = -4503599627370495.5; x > -4503599627370480.0; x = x + 1) {
    for (const Polygamma* f : kAll) {
      ASSERT_EQ(hex(f->lib(x)), hex(f->reference(x))) << f->name << "(" << x << ")";
    }
  }
}

}  // namespace

// The element loops give the bits of one call per element, whether four
// arguments go side by side or not: runs of plain positive arguments (lanes
// leaving the recurrence at different steps, 8 and the small-argument bound
// themselves, +Inf), runs broken by poles, negatives, NaN and subnormals, and
// lengths that leave a remainder.
TEST(Polygamma, ElementLoopsMatchOneCallPerElement) {
  std::mt19937_64 gen(21);
  std::uniform_real_distribution<double> near(1e-4, 20.0), exponent(-4.0, 300.0);
  const double odd[] = {0.0, -0.0, -2.0, -0.25, kNaN, kInf, -kInf, kMinSub, 1e-4, 8.0, 7.999999999999999};
  std::vector<std::vector<double>> inputs;
  for (std::size_t length : {0, 1, 3, 4, 5, 8, 13, 64, 1001}) {
    std::vector<double> plain(length), wide(length), mixed(length);
    for (std::size_t i = 0; i < length; ++i) {
      plain[i] = near(gen);
      wide[i] = std::pow(10.0, exponent(gen));
      mixed[i] = gen() % 5 == 0 ? odd[gen() % (sizeof odd / sizeof odd[0])] : near(gen);
    }
    if (length >= 4) plain[length - 4] = 8.0, wide[1] = kInf, plain[0] = 1e-4;
    inputs.insert(inputs.end(), {plain, wide, mixed});
  }
  for (const auto& n : inputs) {
    std::vector<double> tri(n.size()), tetra(n.size());
    trigamma_each(n.data(), tri.data(), n.size());
    tetragamma_each(n.data(), tetra.data(), n.size());
    for (std::size_t i = 0; i < n.size(); ++i) {
      ASSERT_EQ(hex(tri[i]), hex(trigamma(n[i]))) << "trigamma(" << n[i] << ")";
      ASSERT_EQ(hex(tetra[i]), hex(tetragamma(n[i]))) << "tetragamma(" << n[i] << ")";
    }
  }
}
