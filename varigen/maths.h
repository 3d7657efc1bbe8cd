// The library's own logarithm, log(1 + x) and exponential, so that a draw
// depends on the seed and its arguments alone, never on the platform's maths
// library or on the processor it chose a routine for. Every step is one IEEE
// double operation, in the order written (the library is built without
// contraction into fused multiply-adds), from the constant tables of
// maths_tables.h; so every machine computes the same bits. Each result is
// within 0.52 ulp of the exact value (the maths test holds them against MPFR).
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

#include "varigen/maths_tables.h"

namespace varigen {

namespace maths_detail {

inline std::uint64_t bits_of(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}
inline double from_bits(std::uint64_t b) {
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}
// 2^e for -1022 <= e <= 1023.
inline double power_of_two(int e) { return from_bits(static_cast<std::uint64_t>(e + 1023) << 52); }

constexpr std::uint64_t kMantissa = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t kLow27 = (std::uint64_t{1} << 27) - 1;

// log(1 + t) - t for |t| < 2^-7, to 2^-59 of log(1 + t) (the first neglected
// term is t^9 / 9).
inline double log1p_tail(double t) {
  return t * t *
         (-0.5 + t * (1.0 / 3 + t * (-0.25 + t * (0.2 + t * (-1.0 / 6 + t * (1.0 / 7 + t * -0.125))))));
}

// log x, for x = 2^e m the positive normal double of the given bits, as s + lo
// before the last rounding. m is taken in [sqrt(2)/2, sqrt(2)) and its bucket
// of the table gives inv, near 1/c for the bucket's centre c, with 26 bits, so
// that log x = e ln 2 + log(1/inv) + log(1 + t), t = m inv - 1, |t| < 2^-7.
// With m = mh + ml split into 26 and 27 bits, mh inv - 1 and ml inv are exact,
// e ln2_hi + log(1/inv)_hi is exact, and the sum with mh inv - 1 is split
// exactly into s and a rounding error: every term left in lo is below 2^-7 of
// s, so lo's roundings stay below 2^-59 of the result.
struct log_sum {
  double s, lo;
};
inline log_sum log_parts(std::uint64_t bits, int e_offset) {
  int e = static_cast<int>(bits >> 52) - 1023 + e_offset;
  const unsigned i = static_cast<unsigned>(bits >> 45) & 127;  // the top 7 bits of the mantissa
  std::uint64_t m_bits = (bits & kMantissa) | (std::uint64_t{1023} << 52);  // m in [1, 2)
  if (i >= 53) {  // m >= 1.4140625: halved, into [0.707, 1)
    m_bits -= std::uint64_t{1} << 52;
    ++e;
  }
  const maths_tables::log_bucket& b = maths_tables::kLog[i];
  const double m = from_bits(m_bits);
  // In the buckets beside 1 (inv = 1) m - 1 is exact and kept whole, so that
  // nothing of it cancels between r1 and r2.
  const bool beside_one = i == 0 || i == 127;
  const double mh = from_bits(m_bits & (beside_one ? ~std::uint64_t{0} : ~kLow27));
  const double ml = m - mh;
  const double r1 = mh * b.inv - 1.0;
  const double r2 = ml * b.inv;
  const double t = r1 + r2;
  const double de = static_cast<double>(e);
  const double hi = de * maths_tables::kLn2Hi + b.hi;
  const double s = hi + r1;  // |hi| > |r1| unless hi is 0
  const double s_error = (hi - s) + r1;
  const double lo = (de * maths_tables::kLn2Lo + b.lo) + s_error + r2 + log1p_tail(t);
  return {s, lo};
}

}  // namespace maths_detail

// log x: -Inf at 0 (either sign), NaN below 0 and for NaN, +Inf at +Inf.
inline double logarithm(double x) {
  using namespace maths_detail;
  std::uint64_t b = bits_of(x);
  int e_offset = 0;
  if (b - (std::uint64_t{1} << 52) >= (std::uint64_t{0x7fe} << 52)) {  // not a positive normal
    if (x != x || x == std::numeric_limits<double>::infinity()) return x;
    if (x == 0) return -std::numeric_limits<double>::infinity();
    if (x < 0) return std::numeric_limits<double>::quiet_NaN();
    b = bits_of(x * 0x1.0p54);  // subnormal
    e_offset = -54;
  }
  const log_sum p = log_parts(b, e_offset);
  return p.s + p.lo;
}

// log(1 + x): -Inf at -1, NaN below -1 and for NaN, +Inf at +Inf.
inline double log_one_plus(double x) {
  using namespace maths_detail;
  if (x >= -0x1.0p-8 && x < 0x1.0p-7) return x + log1p_tail(x);  // the buckets beside 1, with t = x exactly
  if (!(x > -1.0)) {
    if (x == -1.0) return -std::numeric_limits<double>::infinity();
    return x != x ? x : std::numeric_limits<double>::quiet_NaN();
  }
  if (x == std::numeric_limits<double>::infinity()) return x;
  // u = 1 + x rounded, and its rounding error, exactly; log(1 + x) = log u + error / u.
  const double u = 1.0 + x;
  const double error = x <= 1.0 ? (1.0 - u) + x : (x - u) + 1.0;
  const log_sum p = log_parts(bits_of(u), 0);
  return p.s + (p.lo + error / u);
}

// e^x: +Inf above 709.78 and at +Inf, 0 below -745.14 and at -Inf, NaN for NaN.
// x = (128 q + j) ln 2 / 128 + r with |r| <= ln 2 / 256, and
// e^x = 2^q 2^(j/128) e^r: 2^(j/128) from the table as hi + lo, e^r - 1 by
// its series to r^6 (the first neglected term is below 2^-71).
inline double exponential(double x) {
  using namespace maths_detail;
  using namespace maths_tables;
  if (!(x <= 709.8)) return x != x ? x : std::numeric_limits<double>::infinity();
  if (x < -745.2) return 0.0;
  constexpr double kRound = 0x1.8p52;  // adding it rounds to a whole number
  const double kd = (x * kStepsPerLn2 + kRound) - kRound;
  const std::int64_t k = static_cast<std::int64_t>(kd);
  const double r = (x - kd * kLn2StepHi) - kd * kLn2StepLo;  // |k| < 2^18: kd hi exact
  const double p = r + r * r * (0.5 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120 + r * (1.0 / 720)))));
  const int j = static_cast<int>(k & (kExpSteps - 1));
  const int q = static_cast<int>((k - j) / kExpSteps);
  const exp_step& step = kExp[j];
  const double tail = step.hi * p + step.lo;
  if (q > -1022) {
    const double y = step.hi + tail;
    if (q <= 1023) return y * power_of_two(q);
    return y * power_of_two(1023) * power_of_two(q - 1023);  // may overflow to +Inf
  }
  // A result below 2^-1022 rounds once, to a multiple of 2^-1074: with
  // Y = e^x 2^1022 < 1, 1 + Y rounds to a multiple of 2^-52 exactly as e^x does.
  const double scale = power_of_two(q + 1022);  // q >= -1075
  const double yh = step.hi * scale, yl = tail * scale;
  if (yh + yl >= 1.0) return (step.hi + tail) * scale * 0x1.0p-1022;  // normal after all
  const double z = 1.0 + yh;
  const double z_error = (1.0 - z) + yh;
  return ((z + (z_error + yl)) - 1.0) * 0x1.0p-1022;
}

}  // namespace varigen
