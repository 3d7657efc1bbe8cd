// A step-by-step reference of the special-function library, written apart
// from the library (coefficient tables and loops where the library spells out
// each step) but performing the same rounded operations in the same order, so
// that results can be compared bit for bit. Also the helpers the tests share.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace ref {

inline std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

inline double from_bits(std::uint64_t b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

inline std::string hex(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(bits(v)));
  return buf;
}

const double kNaN = from_bits(0x7FF8000000000000ULL);  // the default quiet NaN
const double kInf = std::numeric_limits<double>::infinity();
const double kMinSub = std::numeric_limits<double>::denorm_min();
const double kMax = std::numeric_limits<double>::max();

// ---- log-gamma, multivariate log-gamma, log-sum ----

// The sum s of the Lanczos series, whose quotient s / x logfact takes the log of.
inline double lanczos_sum(double x) {
  static const double c[6] = {76.18009172947146,   -86.50532032941678,    24.01409824083091,
                              -1.231739572450155,  0.001208650973866179, -5.395239384953e-06};
  double y = x;
  double s = 1.000000000190015;
  for (double ci : c) {
    y = y + 1;
    s = ci / y + s;
  }
  return s;
}

inline double logfact(double x) {
  if (x < 0) return kNaN;
  if (x == 0) return kInf;
  if (std::isnan(x) || std::isinf(x)) return x;
  double s = lanczos_sum(x);
  double t = 5.5 + x;
  double h = 0.5 + x;
  double lt = std::log(t);
  double v = lt * h;
  v = v + 0.9189385332046728;
  v = v - t;
  double q = s / x;
  double log_q = std::isinf(q) ? std::log(s) - std::log(x) : std::log(q);  // tiny x: apart
  return log_q + v;
}

// A d above 2^31 - 1 (the reach of the term counter), +Inf included, gives NaN.
inline double logfact2(double x, double d) {
  if (d > 2147483647.0) return kNaN;
  double q = d - 1;
  q = q * d;
  q = q * 0.25;
  q = q * 1.1447298858494;
  double sum = q;
  for (int j = 0; static_cast<double>(j) < d; j++) {
    double arg = static_cast<double>(j) * -0.5;
    arg = arg + x;
    sum = sum + logfact(arg);
  }
  return sum;
}

inline double logSum(double a, double b) {
  double hi = a, lo = b;
  if (a < b) {
    hi = b;
    lo = a;
  }
  if (std::isnan(lo) || std::isinf(lo)) return hi;
  double e = std::exp(lo - hi);
  return hi + std::log(e + 1);
}

// ---- polygamma functions, stage by stage ----

enum class Stage { NotANumber, Pole, Reflection, Small, Recurrence, Series };

// Which stage takes x, for a function with small-argument bound S and
// recurrence limit L.
inline Stage stage_of(double x, double S, double L) {
  if (std::isnan(x) || x == -kInf) return Stage::NotANumber;
  if (x <= 0 && std::floor(x) == x) return Stage::Pole;
  if (x < 0) return Stage::Reflection;
  if (x <= S) return Stage::Small;
  if (x < L) return Stage::Recurrence;
  return Stage::Series;
}

inline double digamma_small(double x) {
  double inner = -1 / x;
  inner = inner + -0.5772156649015329;
  return x * 1.6449340668482264 + inner;
}
inline double trigamma_small(double x) {
  double inner = 1 / (x * x);
  inner = inner + 1.6449340668482264;
  return x * -2.4041138063191885 + inner;
}
inline double tetragamma_small(double x) {
  double cube = (x * x) * x;
  double inner = -2 / cube;
  inner = inner + -2.4041138063191885;
  return x * 6.493939402266829 + inner;
}

// Series at x >= L, added to the sum that the recurrence gathered.
inline double digamma_series(double x, double sum) {
  double r = 1 / x;
  double r2 = r * r;
  double p = -0.007575757575757576 * r2 + 0.004166666666666667;
  p = p * r2;
  for (double c : {0.003968253968253968, 0.008333333333333333, 0.08333333333333333}) {
    p = c - p;
    p = p * r2;
  }
  double tail = -0.5 * r;
  tail = tail + std::log(x);
  return (sum + tail) - p;
}
inline double trigamma_series(double x, double sum) {
  double r = 1 / (x * x);
  double p = 0.07575757575757576 * r + -0.03333333333333333;
  p = p * r;
  for (double c : {0.023809523809523808, -0.03333333333333333, 0.16666666666666666}) {
    p = p + c;
    p = p * r;
  }
  p = p + 1;
  p = p / x;
  p = p + 0.5 * r;
  return sum + p;
}
inline double tetragamma_series(double x, double sum) {
  double r = 1 / (x * x);
  double p = 11 * r;
  p = p * 0.07575757575757576;
  for (double c : {-0.3, 0.16666666666666666, -0.16666666666666666, 0.5, 1.0}) {
    p = p + c;
    p = p * r;
  }
  p = p + r / x;
  return sum - p;
}

// The recurrence's terms, then the series at the x reached.
inline double digamma_upward(double x) {
  double sum = 0;
  for (; x < 12; x = x + 1) sum = sum - 1 / x;
  return digamma_series(x, sum);
}
inline double trigamma_upward(double x) {
  double sum = 0;
  for (; x < 8; x = x + 1) sum = sum + 1 / (x * x);
  return trigamma_series(x, sum);
}
inline double tetragamma_upward(double x) {
  double sum = 0;
  for (; x < 8; x = x + 1) sum = sum + -2 / ((x * x) * x);
  return tetragamma_series(x, sum);
}

inline double digamma(double x);
inline double trigamma(double x);
inline double tetragamma(double x);

inline double digamma_reflect(double x) {
  double cot = 3.141592653589793 / std::tan(x * -3.141592653589793);
  return digamma(1 - x) + cot;
}
inline double trigamma_reflect(double x) {
  double b = 3.141592653589793 / std::sin(-3.141592653589793 * x);
  return b * b - trigamma(1 - x);
}
inline double tetragamma_reflect(double x) {
  double a = x * 3.141592653589793;
  double b = 3.141592653589793 / std::sin(a);
  double u = (b * b) * b;
  return tetragamma(1 - x) - (u + u) * std::cos(a);
}

// The six stages in order; stage 1 and the pole give fixed values.
inline double staged(double x, double S, double L, double at_pole, double (*reflect)(double),
                     double (*small)(double), double (*upward)(double)) {
  switch (stage_of(x, S, L)) {
    case Stage::NotANumber: return kNaN;
    case Stage::Pole: return at_pole;
    case Stage::Reflection: return reflect(x);
    case Stage::Small: return small(x);
    default: return upward(x);
  }
}

inline double digamma(double x) {
  return staged(x, 1e-6, 12, -kInf, digamma_reflect, digamma_small, digamma_upward);
}
inline double trigamma(double x) {
  return staged(x, 0.0001, 8, kInf, trigamma_reflect, trigamma_small, trigamma_upward);
}
inline double tetragamma(double x) {
  return staged(x, 0.0001, 8, -kInf, tetragamma_reflect, tetragamma_small, tetragamma_upward);
}

// ---- log-Pochhammer families ----

inline double pochhammer_large(double x, std::int32_t n) {
  double dn = n;
  if (x >= 10000.0 * dn) {
    double h = n / 2;
    double b = std::log(h + x);
    double k = n - 1;
    return b * k + std::log(x);
  }
  return logfact(dn + x) - logfact(x);
}
inline double di_large(double x, std::int32_t n) {
  double dn = n;
  return digamma(dn + x) - digamma(x);
}
inline double tri_large(double x, std::int32_t n) {
  double dn = n;
  return trigamma(dn + x) - trigamma(x);
}

enum class Family { Pochhammer, Di, Tri };

inline double first_term(Family f, double x) {
  switch (f) {
    case Family::Pochhammer: return std::log(x);
    case Family::Di: return 1 / x;
    default: return -1 / (x * x);
  }
}
inline double next_term(Family f, double acc, double y) {
  switch (f) {
    case Family::Pochhammer: return acc + std::log(y);
    case Family::Di: return acc + 1 / y;
    default: return acc - 1 / (y * y);
  }
}
inline double large_form(Family f, double x, std::int32_t n) {
  switch (f) {
    case Family::Pochhammer: return pochhammer_large(x, n);
    case Family::Di: return di_large(x, n);
    default: return tri_large(x, n);
  }
}

inline double slow(Family f, double x, std::int32_t n) {
  if (n == 0) return 0.0;
  if (n > 20) return large_form(f, x, n);
  double y = x;
  if (f == Family::Pochhammer) {
    double p = x;
    for (std::int32_t i = 2; i <= n; i++) {
      y = y + 1;
      p = p * y;
    }
    return std::log(p);
  }
  double acc = first_term(f, x);
  for (std::int32_t i = 2; i <= n; i++) {
    y = y + 1;
    acc = next_term(f, acc, y);
  }
  return acc;
}

// A model of one cached function and its cache. A negative n is answered with
// the default NaN and leaves the cache alone.
struct CacheModel {
  Family family;
  double key = -1.0;
  std::array<double, 200> entry{};
  int valid = 0;
  int computed = 0;  // entries computed by the last call

  double call(double x, std::int32_t n) {
    computed = 0;
    if (n == 0) return 0.0;
    if (n < 0) return kNaN;
    if (n >= 201) return large_form(family, x, n);
    if (valid < 1 || !(x == key)) {
      valid = 1;
      entry[0] = first_term(family, x);
      key = x;
      computed = 1;
    }
    if (valid >= n) return entry[n - 1];
    double acc = entry[valid - 1];
    double y = static_cast<double>(valid) + x;
    y = y + -1.0;
    for (int k = valid; k < n; k++) {
      y = y + 1;
      acc = next_term(family, acc, y);
      entry[k] = acc;
      computed++;
    }
    valid = n;
    return acc;
  }
};

// ---- arguments ----

// Random doubles over the whole range: raw bit patterns (NaNs with payloads,
// infinities, subnormals included), magnitudes spread evenly over the binary
// exponents with either sign, and plain values in [-lo, lo] where the
// recurrences and reflections work.
inline std::vector<double> random_arguments(std::uint64_t seed, int count, double lo = 40) {
  std::mt19937_64 gen(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> exponent(-1074, 1023);
  std::vector<double> out;
  out.reserve(count);
  for (int i = 0; i < count; i++) {
    double v;
    switch (i % 4) {
      case 0: v = from_bits(gen()); break;
      case 1: v = std::ldexp(1 + unit(gen), exponent(gen)) * (gen() & 1 ? -1 : 1); break;
      case 2: v = (2 * unit(gen) - 1) * lo; break;
      default: {  // near the stage boundaries and the negative integers
        static const double centres[] = {1e-6, 1e-4, 8, 12, -1, -2, -7, -0.5, 0.5, 1, 2};
        double c = centres[gen() % (sizeof centres / sizeof centres[0])];
        v = c + (2 * unit(gen) - 1) * std::ldexp(1.0, -static_cast<int>(gen() % 50));
      }
    }
    out.push_back(v);
  }
  return out;
}

}  // namespace ref
