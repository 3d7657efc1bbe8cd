// The library's own logarithm, log(1 + x) and exponential against MPFR: the
// error of every result in units in the last place of the exact value, at the
// hard points (binade edges, the buckets beside 1, subnormals, the ends of the
// range), at random arguments over the whole range and densely where the
// logarithms' series reach their largest arguments, and the committed tables
// entry by entry.
#include "varigen/maths.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kPrecision = 256;
constexpr double kBound = 0.52;  // the bound maths.h states, in ulps
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

using Exact = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// |got - exact| in ulps of the exact value (its binade's, or 2^-1074 below
// 2^-1022); an infinity or NaN where the exact value is finite counts as huge.
double ulps(double got, double x, Exact f) {
  mpfr_t v, d;
  mpfr_inits2(kPrecision, v, d, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(v, x, MPFR_RNDN);
  f(v, v, MPFR_RNDN);
  double e;
  if (!std::isfinite(got)) {
    e = 1e300;
  } else if (mpfr_zero_p(v)) {
    e = got == 0 ? 0 : 1e300;
  } else {
    const long exponent = std::max(mpfr_get_exp(v) - 1, -1022L);  // v in [2^exponent, 2^(exponent+1))
    mpfr_sub_d(d, v, got, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    mpfr_mul_2si(d, d, 52 - exponent, MPFR_RNDN);
    e = mpfr_get_d(d, MPFR_RNDN);
  }
  mpfr_clears(v, d, static_cast<mpfr_ptr>(nullptr));
  return e;
}

struct Function {
  const char* name;
  double (*ours)(double);
  Exact exact;
};

const Function kFunctions[] = {
    {"logarithm", varigen::logarithm, mpfr_log},
    {"log_one_plus", varigen::log_one_plus, mpfr_log1p},
    {"exponential", varigen::exponential, mpfr_exp},
};

double next_up(double x, int steps) {
  for (int i = 0; i < steps; ++i) x = std::nextafter(x, kInf);
  return x;
}

// Arguments whose exact result is a finite double (the edges are EdgesOfTheDomains').
bool in_domain(const std::string& n, double x) {
  if (!std::isfinite(x)) return false;
  if (n == "logarithm") return x > 0;
  if (n == "log_one_plus") return x > -1;
  return x <= 0x1.62e42fefa39efp+9;
}

// Arguments of one function: the hard points, each with its neighbours, and
// random ones uniform in the exponent and in the mantissa over [lo, hi].
std::vector<double> arguments(const char* name, std::uint32_t seed, int random_count) {
  const std::string n(name);
  std::vector<double> hard;
  double lo, hi;
  if (n == "logarithm") {
    hard = {1.0, 2.0, 0.5, std::sqrt(2.0), std::sqrt(0.5), 1.4140625, 1.0 + 0x1.0p-7, 1.0 - 0x1.0p-8,
            0x1.0p-1022, 0x1.0p-1074, 0x1.fffffffffffffp-1023, std::numeric_limits<double>::max(), M_E, 10.0,
            1e-300, 1e300, 0.1, 1e-10, 1.0 - 1e-16};
    for (int e = -1074; e <= 1023; e += 7) hard.push_back(std::ldexp(1.0, e));
    lo = 0x1.0p-1074;
    hi = std::numeric_limits<double>::max();
  } else if (n == "log_one_plus") {
    hard = {0.0, 0x1.0p-7, -0x1.0p-8, 0x1.0p-7 * (1 - 0x1.0p-53), -0x1.0p-8 * (1 + 0x1.0p-52), 1e-300, -1e-300,
            0x1.0p-1074, -0.5, -0.999999, 1.0, 2.0, 1e-8, -1e-8, 0.3, -0.3, 1e10, 1e300,
            std::numeric_limits<double>::max(), -1.0 + 0x1.0p-53, 0.4142135623730951, -0.29289321881345254};
    for (int e = -1074; e <= 1023; e += 5) hard.insert(hard.end(), {std::ldexp(1.0, e), -std::ldexp(1.0, e) * (e < 0)});
    lo = 0x1.0p-1074;
    hi = std::numeric_limits<double>::max();
  } else {
    hard = {0.0, -0.0, 1.0, -1.0, 709.78, 709.782712893384, -708.3964185322641, -708.4, -720.0, -744.44,
            -745.1332191019411, -745.13321910194122, 0x1.0p-60, -0x1.0p-60, M_LN2 / 256, -M_LN2 / 256,
            M_LN2 / 128, 3 * M_LN2 / 256, M_LN2, 100.0, -100.0, 1e-300};
    for (int k = -1000; k <= 1000; ++k) hard.push_back(k * (M_LN2 / 256));
    lo = 0x1.0p-80;
    hi = 745.13;
  }
  std::vector<double> xs;
  for (double h : hard)
    for (int s = -2; s <= 2; ++s) {
      const double x = s < 0 ? -next_up(-h, -s) : next_up(h, s);
      if (in_domain(n, x)) xs.push_back(x);
    }
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double llo = std::log2(lo), lhi = std::log2(hi);
  for (int i = 0; i < random_count; ++i) {
    double x = std::exp2(llo + (lhi - llo) * unit(rng));
    if (n == "log_one_plus" && (i & 1)) x = -std::min(x, 1.0 - 0x1.0p-53) * unit(rng);
    if (n == "exponential" && (i & 1)) x = -x;
    if (n == "exponential" && i % 4 == 3) x = -(708.0 + 37.2 * unit(rng));  // results below 2^-1022
    if (in_domain(n, x)) xs.push_back(x);
  }
  // Where the logarithms sum their series in t = x - 1 (or x itself), with
  // -2^-8 <= t < 2^-7: its omitted terms, and so the error, grow towards
  // t = 2^-7, whose top 1/512 takes half of these draws.
  if (n != "exponential") {
    const double top = 0x1.0p-7, bottom = -0x1.0p-8, offset = n == "logarithm" ? 1.0 : 0.0;
    for (int i = 0; i < random_count; ++i) {
      const double t = i & 1 ? top - top / 512 * unit(rng) : bottom + (top - bottom) * unit(rng);
      const double x = offset + t;
      if (x < offset + top) xs.push_back(x);
    }
  }
  return xs;
}

TEST(Maths, EveryResultWithinItsBoundOfMpfr) {
  for (const Function& f : kFunctions) {
    double worst = 0, worst_x = 0;
    for (double x : arguments(f.name, 12345, 400000)) {
      const double e = ulps(f.ours(x), x, f.exact);
      if (e > worst) worst = e, worst_x = x;
    }
    EXPECT_LE(worst, kBound) << f.name << " at " << std::hexfloat << worst_x;
    std::printf("%-13s worst %.4f ulp at %a\n", f.name, worst, worst_x);
  }
}

// The values every caller may meet at the edges of the domains, exactly.
TEST(Maths, EdgesOfTheDomains) {
  struct Case {
    double (*f)(double);
    double x, want;
  } cases[] = {
      {varigen::logarithm, 1.0, 0.0},          {varigen::logarithm, 0.0, -kInf},
      {varigen::logarithm, -0.0, -kInf},       {varigen::logarithm, kInf, kInf},
      {varigen::logarithm, -1.0, kNaN},        {varigen::logarithm, -kInf, kNaN},
      {varigen::logarithm, kNaN, kNaN},        {varigen::log_one_plus, 0.0, 0.0},
      {varigen::log_one_plus, -1.0, -kInf},    {varigen::log_one_plus, -2.0, kNaN},
      {varigen::log_one_plus, kInf, kInf},     {varigen::log_one_plus, -kInf, kNaN},
      {varigen::log_one_plus, kNaN, kNaN},     {varigen::exponential, 0.0, 1.0},
      {varigen::exponential, -0.0, 1.0},       {varigen::exponential, kInf, kInf},
      {varigen::exponential, -kInf, 0.0},      {varigen::exponential, 710.0, kInf},
      {varigen::exponential, -746.0, 0.0},     {varigen::exponential, kNaN, kNaN},
      {varigen::exponential, -745.1332191019411, 0x1.0p-1074},
      {varigen::exponential, -745.1332191019412, 0.0},
  };
  for (const Case& c : cases) {
    const double got = c.f(c.x);
    if (std::isnan(c.want))
      EXPECT_TRUE(std::isnan(got)) << c.x;
    else
      EXPECT_EQ(got, c.want) << c.x;
  }
}

// The tables in maths_tables.h, as their comments state them.
TEST(Maths, TablesHoldWhatTheyState) {
  using namespace varigen::maths_tables;
  mpfr_t v, t;
  mpfr_inits2(kPrecision, v, t, static_cast<mpfr_ptr>(nullptr));
  auto close = [&](double hi, double lo, double quantum) {
    // hi a multiple of quantum, lo v - hi rounded to nearest
    EXPECT_EQ(std::fmod(hi, quantum), 0.0);
    mpfr_sub_d(t, v, hi, MPFR_RNDN);
    mpfr_sub_d(t, t, lo, MPFR_RNDN);
    mpfr_abs(t, t, MPFR_RNDN);
    const double rest = mpfr_get_d(t, MPFR_RNDN);
    EXPECT_LE(rest, std::max(std::fabs(lo), 0x1.0p-100) * 0x1.0p-53);
  };
  for (int i = 0; i < kLogBuckets; ++i) {
    const log_bucket& b = kLog[i];
    int e;
    const double m = std::frexp(b.inv, &e);
    EXPECT_EQ(std::ldexp(m, 26), std::floor(std::ldexp(m, 26))) << "26 bits, bucket " << i;
    const double lower = i < 53 ? 1.0 + i / 128.0 : 0.5 + i / 256.0;
    const double upper = i < 53 ? 1.0 + (i + 1) / 128.0 : 0.5 + (i + 1) / 256.0;
    EXPECT_LE(std::max(std::fabs(lower * b.inv - 1), std::fabs(upper * b.inv - 1)), i == 0 ? 0x1.0p-7 : 0x1.01p-8)
        << "bucket " << i;
    mpfr_set_d(v, b.inv, MPFR_RNDN);
    mpfr_log(v, v, MPFR_RNDN);
    mpfr_neg(v, v, MPFR_RNDN);
    close(b.hi, b.lo, 0x1.0p-42);
  }
  mpfr_const_log2(v, MPFR_RNDN);
  close(kLn2Hi, kLn2Lo, 0x1.0p-42);
  mpfr_div_ui(v, v, kExpSteps, MPFR_RNDN);
  close(kLn2StepHi, kLn2StepLo, 0x1.0p-42);
  for (int j = 0; j < kExpSteps; ++j) {
    mpfr_set_si(v, j, MPFR_RNDN);
    mpfr_div_ui(v, v, kExpSteps, MPFR_RNDN);
    mpfr_exp2(v, v, MPFR_RNDN);
    EXPECT_EQ(kExp[j].hi, mpfr_get_d(v, MPFR_RNDN)) << j;
    close(kExp[j].hi, kExp[j].lo, 0x1.0p-52);
  }
  mpfr_clears(v, t, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace
