// The special-function library. Each line of arithmetic is one rounded double
// operation in the order written; do not merge, reorder or "simplify" steps,
// and keep running values (y = y + 1) running: the results are fixed bit for bit.
#include "special/special.h"

#include <cassert>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>

#include "gateway/mexapi.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "platform/cpu_features.h"
#endif

namespace {

// The default quiet NaN, bits 0x7FF8000000000000 (no sign, no payload).
double default_nan() {
  const std::uint64_t bits = 0x7FF8000000000000ULL;
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.141592653589793;

// True at the poles of the polygamma functions: +0, -0, the negative integers
// (every negative double of magnitude 2^52 or more is one).
bool is_pole(double x) { return x <= 0.0 && std::floor(x) == x; }

// The three log-Pochhammer families: first term f(x) and the step that adds
// the term for a further argument y.
double pochhammer_first(double x) { return std::log(x); }
double pochhammer_step(double acc, double y) { return acc + std::log(y); }
double di_first(double x) { return 1.0 / x; }
double di_step(double acc, double y) { return acc + 1.0 / y; }
double tri_first(double x) { return -1.0 / (x * x); }
double tri_step(double acc, double y) { return acc - 1.0 / (y * y); }

// log(x (x+1) ... (x+n-1)) for a large count n.
double pochhammer_large(double x, std::int32_t n) {
  const double count = static_cast<double>(n);
  if (x >= 10000.0 * count) {
    const double a = std::log(x);
    const double b = std::log(static_cast<double>(n / 2) + x);
    return b * static_cast<double>(n - 1) + a;
  }
  const double upper = logfact(count + x);
  const double lower = logfact(x);
  return upper - lower;
}

double di_large(double x, std::int32_t n) {
  const double upper = digamma(static_cast<double>(n) + x);
  const double lower = digamma(x);
  return upper - lower;
}

double tri_large(double x, std::int32_t n) {
  const double upper = trigamma(static_cast<double>(n) + x);
  const double lower = trigamma(x);
  return upper - lower;
}

constexpr std::int32_t kCacheSize = 200;

// The cached evaluation for 1 <= n <= 200 over one function's own cache.
template <double (*First)(double), double (*Step)(double, double)>
double cached_terms(double x, std::int32_t n, double& cache_x, double* cache_v,
                    std::int32_t& max_cached) {
  if (!(x == cache_x && max_cached >= 1)) {  // a miss: start afresh for x
    max_cached = 1;
    cache_v[0] = First(x);
    cache_x = x;
  }
  const std::int32_t m = max_cached;
  if (m >= n) return cache_v[n - 1];
  double acc = cache_v[m - 1];
  double y = (static_cast<double>(m) + x) - 1.0;
  for (std::int32_t k = m; k < n; ++k) {
    y = y + 1.0;
    acc = Step(acc, y);
    cache_v[k] = acc;
  }
  max_cached = n;
  return acc;
}

// The cached function's dispatch on n, around cached_terms.
template <double (*First)(double), double (*Step)(double, double),
          double (*Large)(double, std::int32_t)>
double cached(double x, std::int32_t n, double& cache_x, double* cache_v,
              std::int32_t& max_cached) {
  if (n == 0) return 0.0;
  if (n < 0) return default_nan();  // outside the domain; the cache stays as it is
  if (n > kCacheSize) return Large(x, n);
  return cached_terms<First, Step>(x, n, cache_x, cache_v, max_cached);
}

// The uncached sum of terms; a negative n gives the first term alone.
template <double (*First)(double), double (*Step)(double, double),
          double (*Large)(double, std::int32_t)>
double uncached(double x, std::int32_t n) {
  if (n == 0) return 0.0;
  if (n >= 21) return Large(x, n);
  double acc = First(x);
  double y = x;
  for (std::int32_t k = 1; k < n; ++k) {
    y = y + 1.0;
    acc = Step(acc, y);
  }
  return acc;
}

}  // namespace

// The templates below serve doubles and vectors of four doubles alike. They
// are always inlined and private to this unit, so no vector ever crosses a
// call boundary whose ABI could differ; GCC's note on that is silenced. They
// hand their results back through references rather than return values:
// Clang refuses a vector passed or returned by value between a function built
// for AVX and one that is not, even when the call is inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// The arithmetic of logfact's series for x > 0, around its two logarithms:
// the sum s, whose quotient s / x has its log taken, and the sum that takes
// log(5.5 + x) and log(s / x). Templates, so that a double and each lane of a
// vector of doubles take exactly the same rounded steps.
template <class V>
__attribute__((always_inline)) inline void lanczos_sum(const V& x, V& sum) {
  V y = x + 1.0;
  V s = 76.18009172947146 / y + 1.000000000190015;
  y = y + 1.0;
  s = -86.50532032941678 / y + s;
  y = y + 1.0;
  s = 24.01409824083091 / y + s;
  y = y + 1.0;
  s = -1.231739572450155 / y + s;
  y = y + 1.0;
  s = 0.001208650973866179 / y + s;
  y = y + 1.0;
  s = -5.395239384953e-06 / y + s;
  sum = s;
}

template <class V>
__attribute__((always_inline)) inline void lanczos_log_gamma(const V& x, const V& log_t, const V& log_quotient,
                                                            V& log_gamma) {
  const V t = 5.5 + x;
  const V h = 0.5 + x;
  const V v = (log_t * h + 0.9189385332046728) - t;  // 0.918... = log(sqrt(2 pi))
  log_gamma = log_quotient + v;
}

}  // namespace

double logfact(double x) {
  if (x < 0.0) return default_nan();
  if (x == 0.0) return kInf;
  if (!std::isfinite(x)) return x;
  double s;
  lanczos_sum(x, s);
  const double q = s / x;
  // Below about 2.3e-307 the quotient overflows (s is about 41.6 there) while
  // log Gamma(x) is still finite, about -log x: only there are the logarithms
  // of s and x taken apart, so every other argument keeps the one logarithm.
  const double log_q = q < kInf ? std::log(q) : std::log(s) - std::log(x);
  double log_gamma;
  lanczos_log_gamma(x, std::log(5.5 + x), log_q, log_gamma);
  return log_gamma;
}

namespace {

// The sum of logfact2 once it is NaN or +Inf, which no later term can move
// but to NaN. q is finite and no term is -Inf, so a NaN sum comes from a NaN
// term: x's own NaN, which every term carries, or the default NaN of a
// negative argument, the only NaN the terms of any other x give; a later
// term adds either the same NaN or a number, and leaves the bits as they are.
// From +Inf the sum stays +Inf unless a later term is NaN, that is, unless
// the last argument, x - (ceil(d) - 1) / 2 (the arguments fall with j), is
// negative: the default NaN then.
double fixed_sum(double sum, double x, double d) {
  assert(sum != sum || sum == kInf);
  if (sum != sum) return sum;
  const double terms = -std::floor(-d);  // ceil(d), from 1 to 2^31 - 1 here
  assert(terms >= 1.0 && terms <= 2147483647.0);
  const double last = static_cast<double>(static_cast<std::int32_t>(terms) - 1) * -0.5 + x;
  return last < 0.0 ? default_nan() : sum;
}

}  // namespace

double logfact2(double x, double d) {
  // 1.1447298858494 stands for log(pi); it is one ulp below the nearest double.
  const double q = (((d - 1.0) * d) * 0.25) * 1.1447298858494;
  if (d > 2147483647.0) return default_nan();  // the term counter could not reach d
  double sum = q;
  for (std::int32_t j = 0; d > static_cast<double>(j); ++j) {
    sum = sum + logfact(static_cast<double>(j) * -0.5 + x);
    if (!(sum < kInf)) return fixed_sum(sum, x, d);
  }
  return sum;
}

double logSum(double a, double b) {
  const double hi = a < b ? b : a;
  const double lo = a < b ? a : b;
  if (std::isfinite(lo)) return hi + std::log(std::exp(lo - hi) + 1.0);
  return hi;
}

double digamma(double x) {
  if (x == -kInf || std::isnan(x)) return default_nan();
  if (is_pole(x)) return -kInf;
  if (x < 0.0) return digamma(1.0 - x) + kPi / std::tan(x * -3.141592653589793);
  if (x <= 1e-6) return x * 1.6449340668482264 + (-1.0 / x + -0.5772156649015329);
  double sum = 0.0;
  while (x < 12.0) {
    sum = sum - 1.0 / x;
    x = x + 1.0;
  }
  const double r = 1.0 / x;
  const double r2 = r * r;
  double p = (-0.007575757575757576 * r2) + 0.004166666666666667;
  p = p * r2;
  p = 0.003968253968253968 - p;
  p = p * r2;
  p = 0.008333333333333333 - p;
  p = p * r2;
  p = 0.08333333333333333 - p;
  p = p * r2;
  return (sum + ((-0.5 * r) + std::log(x))) - p;
}

namespace {

// The asymptotic series of trigamma and tetragamma at x >= 8, added to the
// sum of the recurrence: one template, so that a double and each lane of a
// vector of doubles take exactly the same rounded steps.
template <class V>
__attribute__((always_inline)) inline void trigamma_series(const V& x, const V& sum, V& value) {
  const V r = 1.0 / (x * x);
  V p = (0.07575757575757576 * r) + -0.03333333333333333;
  p = p * r;
  p = p + 0.023809523809523808;
  p = p * r;
  p = p + -0.03333333333333333;
  p = p * r;
  p = p + 0.16666666666666666;
  p = p * r;
  p = p + 1.0;
  p = p / x;
  p = p + 0.5 * r;
  value = sum + p;
}

template <class V>
__attribute__((always_inline)) inline void tetragamma_series(const V& x, const V& sum, V& value) {
  const V r = 1.0 / (x * x);
  V p = (11.0 * r) * 0.07575757575757576;  // 5/66 times 11: two roundings, not 5/6
  p = p + -0.3;
  p = p * r;
  p = p + 0.16666666666666666;
  p = p * r;
  p = p + -0.16666666666666666;
  p = p * r;
  p = p + 0.5;
  p = p * r;
  p = p + 1.0;
  p = p * r;
  p = p + r / x;
  value = sum - p;
}

}  // namespace

double trigamma(double x) {
  if (x == -kInf || std::isnan(x)) return default_nan();
  if (is_pole(x)) return kInf;
  if (x < 0.0) {
    const double s = std::sin(-3.141592653589793 * x);
    const double b = kPi / s;
    return b * b - trigamma(1.0 - x);
  }
  if (x <= 0.0001) return x * -2.4041138063191885 + (1.0 / (x * x) + 1.6449340668482264);
  double sum = 0.0;
  while (x < 8.0) {
    sum = sum + 1.0 / (x * x);
    x = x + 1.0;
  }
  double value;
  trigamma_series(x, sum, value);
  return value;
}

double tetragamma(double x) {
  if (x == -kInf || std::isnan(x)) return default_nan();
  if (is_pole(x)) return -kInf;
  if (x < 0.0) {
    const double angle = x * kPi;
    const double s = std::sin(angle);
    const double v = std::cos(angle);
    const double b = kPi / s;
    const double u = (b * b) * b;
    return tetragamma(1.0 - x) - (u + u) * v;
  }
  if (x <= 0.0001) {
    return x * 6.493939402266829 + (-2.0 / ((x * x) * x) + -2.4041138063191885);
  }
  double sum = 0.0;
  while (x < 8.0) {
    sum = sum + -2.0 / ((x * x) * x);
    x = x + 1.0;
  }
  double value;
  tetragamma_series(x, sum, value);
  return value;
}

double pochhammer(double x, std::int32_t n) {
  static double cache_x = -1.0;
  static double cache_v[kCacheSize] = {};
  static std::int32_t max_cached = 0;
  return cached<pochhammer_first, pochhammer_step, pochhammer_large>(x, n, cache_x, cache_v,
                                                                     max_cached);
}

double di_pochhammer(double x, std::int32_t n) {
  static double cache_x = -1.0;
  static double cache_v[kCacheSize] = {};
  static std::int32_t max_cached = 0;
  return cached<di_first, di_step, di_large>(x, n, cache_x, cache_v, max_cached);
}

double tri_pochhammer(double x, std::int32_t n) {
  static double cache_x = -1.0;
  static double cache_v[kCacheSize] = {};
  static std::int32_t max_cached = 0;
  return cached<tri_first, tri_step, tri_large>(x, n, cache_x, cache_v, max_cached);
}

double slow_pochhammer(double x, std::int32_t n) {
  if (n == 0) return 0.0;
  if (n >= 21) return pochhammer_large(x, n);
  double p = x;
  double y = x;
  for (std::int32_t k = 1; k < n; ++k) {
    y = y + 1.0;
    p = p * y;
  }
  return std::log(p);  // one logarithm of the product
}

double slow_di_pochhammer(double x, std::int32_t n) {
  return uncached<di_first, di_step, di_large>(x, n);
}

double slow_tri_pochhammer(double x, std::int32_t n) {
  return uncached<tri_first, tri_step, tri_large>(x, n);
}

std::int32_t* ismember_sorted(const double* values, std::uint32_t na, const double* set,
                              std::uint32_t ns) {
  auto* result = static_cast<std::int32_t*>(mxCalloc(na, sizeof(std::int32_t)));
  if (ns == 0 || na == 0) return result;
  std::uint32_t j = 0;
  for (std::uint32_t i = 0; i < na; ++i) {
    const double v = values[i];
    while (v > set[j]) {
      ++j;
      if (j == ns) return result;  // past the last set element: the rest stay 0
    }
    if (set[j] == v) result[i] = 1;
  }
  return result;
}

// Element loops of trigamma and tetragamma. Arguments above the small-argument
// bound (and +Inf) take only divisions, products and sums, so four of them can
// go through the recurrence and the series side by side, each lane performing
// exactly the rounded operations of the scalar function: a lane leaves the
// recurrence when its own x reaches 8, as the scalar loop does. Every other
// argument, and every machine without AVX, takes the scalar function.
namespace {

#if defined(__x86_64__)
typedef double lanes __attribute__((vector_size(32)));
typedef long long lane_mask __attribute__((vector_size(32)));

__attribute__((always_inline)) inline bool any_lane(const lane_mask& m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }
__attribute__((always_inline)) inline bool every_lane(const lane_mask& m) { return (m[0] & m[1] & m[2] & m[3]) != 0; }

__attribute__((target("avx"))) inline lanes trigamma_lanes(lanes x) {
  const lanes one = {1.0, 1.0, 1.0, 1.0};
  const lanes eight = {8.0, 8.0, 8.0, 8.0};
  lanes sum = {0.0, 0.0, 0.0, 0.0};
  for (lane_mask below = x < eight; any_lane(below); below = x < eight) {
    const lanes term = sum + one / (x * x);
    sum = below ? term : sum;
    x = below ? x + one : x;
  }
  lanes value;
  trigamma_series(x, sum, value);
  return value;
}

__attribute__((target("avx"))) inline lanes tetragamma_lanes(lanes x) {
  const lanes one = {1.0, 1.0, 1.0, 1.0};
  const lanes minus_two = {-2.0, -2.0, -2.0, -2.0};
  const lanes eight = {8.0, 8.0, 8.0, 8.0};
  lanes sum = {0.0, 0.0, 0.0, 0.0};
  for (lane_mask below = x < eight; any_lane(below); below = x < eight) {
    const lanes term = sum + minus_two / ((x * x) * x);
    sum = below ? term : sum;
    x = below ? x + one : x;
  }
  lanes value;
  tetragamma_series(x, sum, value);
  return value;
}

// Arguments that trigamma and tetragamma take through the recurrence and the
// series alone: above the small-argument bound, or +Inf (NaN compares false).
__attribute__((target("avx"))) inline lane_mask above_small_bound(lanes x) {
  const lanes small = {0.0001, 0.0001, 0.0001, 0.0001};
  return x > small;
}

// Arguments that logfact takes through its series with one logarithm of the
// quotient: finite, and at least 1e-306, where s / x stays below 4.2e307 (s is
// at most 41.7). The tinier ones, whose quotient may overflow, take the
// scalar function.
__attribute__((target("avx"))) inline lane_mask quotient_in_range(lanes x) {
  const lanes tiny = {1e-306, 1e-306, 1e-306, 1e-306};
  const lanes inf = {kInf, kInf, kInf, kInf};
  return (x >= tiny) & (x < inf);
}

// logfact's series in four lanes, with the platform's log for each lane.
__attribute__((target("avx"))) inline lanes logfact_lanes(lanes x) {
  lanes s;
  lanczos_sum(x, s);
  const lanes q = s / x;
  const lanes t = 5.5 + x;
  lanes log_t, log_q;
  for (int k = 0; k < 4; ++k) {
    log_t[k] = std::log(t[k]);
    log_q[k] = std::log(q[k]);
  }
  lanes log_gamma;
  lanczos_log_gamma(x, log_t, log_q, log_gamma);
  return log_gamma;
}

// ---- The library's own logarithm, four lanes at a time (AVX2 and FMA) ----
//
// logfact must give the bits of the platform's log, and glibc's log is not
// correctly rounded: its documented bound is 0.519 ulp, and it picks an FMA
// variant at run time. So the lanes do not imitate it; they compute log(x)
// with far more precision than a double holds and hand back their result only
// where it is certain to be the platform's, whatever its rounding within that
// bound:
//
//   hi + lo, the value before the final rounding, is within 2^-9.4 ulp(hi)
//   (0.00148) of log(x) (the budget below). A lane is taken where hi +
//   1.046875 lo rounds back to hi, that is |lo| <= ulp(hi) / 2.09375 =
//   0.47762 ulp(hi); then log(x) lies within 0.4791 ulp of hi, every other
//   double is more than 0.5209 ulp of log(x) away, and a log good to 0.519 ulp
//   (with room to spare up to 0.5209) can only return hi. Where hi is a power
//   of two, its ulp is not the spacing below it, and such lanes are not taken
//   either.
//
// Every other lane (|lo| within 0.0224 ulp of a midpoint, about 4.5% of them;
// zero, negative, subnormal, infinite and NaN arguments; x = 1, whose log is
// 0) takes the platform's log itself. The result is therefore the platform's
// log in every lane, by construction; the tests compare 10^9 arguments.
//
// The method. x = 2^k z with z in [0.6845, 1.3691), found from the bits:
// kLogOffset puts 1 in the middle of cell 161 of 256, cells of z by bits
// 44..51 of bits(x) - kLogOffset. Cell i has invc, a multiple of 2^-8 or of a
// finer power of two near 1 / its midpoint (exactly 1 in the cell of 1), and
// logc = -log(invc) as logc_hi, a multiple of 2^-42, plus logc_lo (60 digits,
// by special/log_table.py, which checks the bounds on r quoted here). Then
//   log x = k log 2 + logc + log1p(r),  r = z invc - 1,  |r| < 2^-8.54,
// and one FMA gives r exactly: z invc - 1 is a multiple of ulp(z) times the
// grid of invc, and the table's invc keep it below 2^53 of them in size.
//   log1p(r) = r - r^2/2 + r^3 Q(r), Q = 1/3 - r/4 + ... - r^5/8.
// k kLn2Hi + logc_hi = a is exact (multiples of 2^-42 below 2^10), and a + r =
// s + s_lo an exact fast two-sum (|logc| > 1.98 |r| off the cell of 1; a = 0 in
// it). Everything else goes into one tail, -r^2/2 last, and hi + lo = s + tail
// exactly. The tail's roundings: the last one is at most 2^-53 |tail|, with
// |tail| under r^2/2 (1 + 2^-7) plus s_lo, logc_lo and k kLn2Lo (in size
// under ulp(s) / 2, 2^-43 and 2^-34). 2^-53 of these three, the roundings
// before (at most 2^-53 of them and of r^3 Q) and the errors of logc_lo and
// kLn2Lo (2^-97, kLn2Lo times |k| <= 1024) come to under 2^-30 ulp of the
// result (|log x| > 2^-10 off the cell of 1, where all three are 0). Budget
// of the rest, relative to |r| (which is at most 1.0054 |log x| where k = 0,
// and |r| < 2^-8.54 while |log x| > 0.31 where k != 0):
//   2^-53 of r^2/2 (1 + 2^-7)            2^-62.54
//   r^3 Q(r) with Q and r^3 rounded      2^-68.6 (Q within 2^-50 relative; r^2 Q < 2^-18.6)
//   terms beyond r^8                     2^-71.5
// Total under 2^-62.5 |r|, so under 2^-62.49 |log x| and 2^-9.4 ulp(hi)
// (ulp(hi) > 2^-53 |hi|); the test above checks 2^-9.
constexpr double kLn2Hi = 0x1.62e42fefa3800p-1;  // a multiple of 2^-42: k * kLn2Hi is exact
constexpr double kLn2Lo = 0x1.ef35793c76730p-45;
alignas(32) constexpr double kLogCells[256][4] = {  // invc, logc_hi, logc_lo, 0
    {0x1.7580000000000p+0, -0x1.82ce6bdfe5000p-2, 0x1.319308b32ff79p-45, 0},
    {0x1.7480000000000p+0, -0x1.800f9f3dc9000p-2, -0x1.32bcfe6ddc8a2p-44, 0},
    {0x1.7380000000000p+0, -0x1.7d4eeef5ef000p-2, 0x1.c9018f8f27d8fp-45, 0},
    {0x1.7200000000000p+0, -0x1.792a55fdd4000p-2, -0x1.e89f057691feap-44, 0},
    {0x1.7100000000000p+0, -0x1.7664e1239e000p-2, 0x1.0c4fb6aeb27afp-44, 0},
    {0x1.7000000000000p+0, -0x1.739d7f6bbd000p-2, -0x1.a7389314feb50p-52, 0},
    {0x1.6f00000000000p+0, -0x1.70d42e2789000p-2, -0x1.1aead337ee287p-45, 0},
    {0x1.6e00000000000p+0, -0x1.6e08eaa2ba000p-2, -0x1.e38c139318d71p-46, 0},
    {0x1.6d00000000000p+0, -0x1.6b3bb22359000p-2, -0x1.0f6257a933268p-44, 0},
    {0x1.6c00000000000p+0, -0x1.686c81e9b1000p-2, -0x1.2bb110af84054p-44, 0},
    {0x1.6b00000000000p+0, -0x1.659b57303e000p-2, -0x1.f281db0af8efcp-46, 0},
    {0x1.6a00000000000p+0, -0x1.62c82f2b9c000p-2, -0x1.e54bdbd7c8a98p-44, 0},
    {0x1.6900000000000p+0, -0x1.5ff3070a79000p-2, -0x1.e9e439f105039p-45, 0},
    {0x1.6800000000000p+0, -0x1.5d1bdbf581000p-2, 0x1.8d6bdc9c7c238p-44, 0},
    {0x1.6700000000000p+0, -0x1.5a42ab0f4d000p-2, 0x1.e63af2df7ba69p-50, 0},
    {0x1.6600000000000p+0, -0x1.5767717456000p-2, 0x1.64ead9524d7cap-44, 0},
    {0x1.6500000000000p+0, -0x1.548a2c3add000p-2, -0x1.3167e63081cf7p-45, 0},
    {0x1.6400000000000p+0, -0x1.51aad872e0000p-2, 0x1.f4bd8db0a7cc1p-44, 0},
    {0x1.6300000000000p+0, -0x1.4ec9732600000p-2, -0x1.34d7aaf04d104p-45, 0},
    {0x1.6200000000000p+0, -0x1.4be5f95778000p-2, 0x1.d7c92cd9ad824p-44, 0},
    {0x1.6180000000000p+0, -0x1.4a7373ced0000p-2, 0x1.9a234ebf35449p-44, 0},
    {0x1.6080000000000p+0, -0x1.478cd5959b000p-2, -0x1.ec89bf0c8d098p-45, 0},
    {0x1.5f80000000000p+0, -0x1.44a41b463c000p-2, -0x1.1ee28f37cf612p-44, 0},
    {0x1.5e80000000000p+0, -0x1.41b941cce1000p-2, 0x1.0469013e43fc9p-44, 0},
    {0x1.5d80000000000p+0, -0x1.3ecc460ef6000p-2, 0x1.6028627c1300fp-47, 0},
    {0x1.5c80000000000p+0, -0x1.3bdd24eb15000p-2, 0x1.257b4970e6ed9p-44, 0},
    {0x1.5b80000000000p+0, -0x1.38ebdb38ed000p-2, -0x1.90582e67d4ca0p-45, 0},
    {0x1.5b00000000000p+0, -0x1.3772662bfe000p-2, 0x1.e9436ac53b023p-44, 0},
    {0x1.5a00000000000p+0, -0x1.347dd9a988000p-2, 0x1.5594dd4c58092p-45, 0},
    {0x1.5900000000000p+0, -0x1.31871c9544000p-2, -0x1.84fab94cecfd9p-46, 0},
    {0x1.5800000000000p+0, -0x1.2e8e2bae12000p-2, 0x1.67b1e99b72bd8p-45, 0},
    {0x1.5700000000000p+0, -0x1.2b9303ab8a000p-2, 0x1.6db12d6bfb0a5p-45, 0},
    {0x1.5600000000000p+0, -0x1.2895a13de8000p-2, -0x1.a8d7ad24c13f0p-44, 0},
    {0x1.5580000000000p+0, -0x1.27161913f8000p-2, -0x1.4f4f1f61564b4p-44, 0},
    {0x1.5480000000000p+0, -0x1.241558bfd1000p-2, -0x1.00fff3228fcadp-44, 0},
    {0x1.5380000000000p+0, -0x1.2112559861000p-2, -0x1.82e78ba2950c4p-44, 0},
    {0x1.5280000000000p+0, -0x1.1e0d0c3371000p-2, -0x1.af8f2a9b0d4a0p-44, 0},
    {0x1.5200000000000p+0, -0x1.1c898c169a000p-2, 0x1.81410e5c62affp-44, 0},
    {0x1.5100000000000p+0, -0x1.1980d2dd42000p-2, -0x1.b7b3a7a361c9ap-45, 0},
    {0x1.5000000000000p+0, -0x1.1675cababa000p-2, -0x1.8380e731f55c4p-44, 0},
    {0x1.4f00000000000p+0, -0x1.136870293b000p-2, 0x1.d3e8499d67123p-44, 0},
    {0x1.4e80000000000p+0, -0x1.11e0e2dada000p-2, 0x1.a47f88fcce5bap-45, 0},
    {0x1.4d80000000000p+0, -0x1.0ed005f658000p-2, 0x1.2dc75285aa803p-45, 0},
    {0x1.4c80000000000p+0, -0x1.0bbccdb0d2000p-2, -0x1.2f32ccc5dcdfbp-44, 0},
    {0x1.4c00000000000p+0, -0x1.0a324e2739000p-2, -0x1.c6bee7ef4030ep-47, 0},
    {0x1.4b00000000000p+0, -0x1.071b85fcd6000p-2, 0x1.bcb8ba3e01a11p-44, 0},
    {0x1.4a00000000000p+0, -0x1.0402594b4d000p-2, -0x1.036b89ef42d7fp-48, 0},
    {0x1.4980000000000p+0, -0x1.0274dc16c2000p-2, -0x1.979e89cf835c2p-45, 0},
    {0x1.4880000000000p+0, -0x1.feb0233e60000p-3, -0x1.f316e32d5e8c7p-45, 0},
    {0x1.4780000000000p+0, -0x1.f871b28956000p-3, 0x1.f75fd6a526efep-44, 0},
    {0x1.4700000000000p+0, -0x1.f550a564b8000p-3, 0x1.323e3a09202fep-45, 0},
    {0x1.4600000000000p+0, -0x1.ef0adcbdc6000p-3, 0x1.b26b79c86af24p-45, 0},
    {0x1.4500000000000p+0, -0x1.e8c0252aa6000p-3, 0x1.6805b80e8e6ffp-45, 0},
    {0x1.4480000000000p+0, -0x1.e598ed5a88000p-3, 0x1.d134bcf1e98a1p-47, 0},
    {0x1.4380000000000p+0, -0x1.df46c0c722000p-3, -0x1.a5e82b0b79039p-44, 0},
    {0x1.4300000000000p+0, -0x1.dc1bca0abe000p-3, -0x1.8fac1a628ccc6p-44, 0},
    {0x1.4200000000000p+0, -0x1.d5c216b4fc000p-3, 0x1.1ba91bbca681bp-45, 0},
    {0x1.4100000000000p+0, -0x1.cf6354e09c000p-3, -0x1.771239a07d55bp-45, 0},
    {0x1.4080000000000p+0, -0x1.cc320c0176000p-3, -0x1.409039a653794p-45, 0},
    {0x1.3f80000000000p+0, -0x1.c5cba543ae000p-3, -0x1.0929decb454fcp-45, 0},
    {0x1.3f00000000000p+0, -0x1.c2968558c2000p-3, 0x1.cfd73dee38a40p-45, 0},
    {0x1.3e00000000000p+0, -0x1.bc286742d8000p-3, -0x1.9ac53f39d121cp-44, 0},
    {0x1.3d80000000000p+0, -0x1.b8ef670420000p-3, -0x1.87533321788e0p-44, 0},
    {0x1.3c80000000000p+0, -0x1.b2797ee464000p-3, 0x1.be88a906d00a9p-44, 0},
    {0x1.3c00000000000p+0, -0x1.af3c94e80c000p-3, 0x1.a4e633fcd9066p-52, 0},
    {0x1.3b00000000000p+0, -0x1.a8becfc882000p-3, -0x1.e3185cf21b9cfp-44, 0},
    {0x1.3a80000000000p+0, -0x1.a57df28244000p-3, -0x1.b99c8ca1d9abbp-44, 0},
    {0x1.3980000000000p+0, -0x1.9ef83d276a000p-3, 0x1.730b7b3f9ce00p-45, 0},
    {0x1.3900000000000p+0, -0x1.9bb362e7e0000p-3, 0x1.1f2a8a1ce0ffcp-45, 0},
    {0x1.3800000000000p+0, -0x1.9525a9cf46000p-3, 0x1.297137d9f158fp-44, 0},
    {0x1.3780000000000p+0, -0x1.91dcc8c340000p-3, -0x1.7bc6abddeff46p-44, 0},
    {0x1.3680000000000p+0, -0x1.8b46f82236000p-3, -0x1.2d9f2102dd7c9p-46, 0},
    {0x1.3600000000000p+0, -0x1.87fa06520c000p-3, -0x1.22120401202fcp-44, 0},
    {0x1.3500000000000p+0, -0x1.815c0a1436000p-3, 0x1.02a52f9201ce8p-44, 0},
    {0x1.3480000000000p+0, -0x1.7e0afd630c000p-3, -0x1.39e7c1d8f1034p-46, 0},
    {0x1.3380000000000p+0, -0x1.7764c128f2000p-3, -0x1.274903479e3d1p-47, 0},
    {0x1.3300000000000p+0, -0x1.740f8f5404000p-3, 0x1.0b66c99018aa1p-44, 0},
    {0x1.3200000000000p+0, -0x1.6d60fe719e000p-3, 0x1.bc6e557134767p-44, 0},
    {0x1.3180000000000p+0, -0x1.6a079d0f7a000p-3, -0x1.5a3f8448d14f5p-44, 0},
    {0x1.3100000000000p+0, -0x1.66acd4272a000p-3, -0x1.aa1bdbfc6c785p-44, 0},
    {0x1.3000000000000p+0, -0x1.5ff3070a7a000p-3, 0x1.8586f183bebf2p-44, 0},
    {0x1.2f80000000000p+0, -0x1.5c94007598000p-3, 0x1.a8d948cd23322p-44, 0},
    {0x1.2e80000000000p+0, -0x1.55d1ad4232000p-3, -0x1.add94dda647e8p-44, 0},
    {0x1.2e00000000000p+0, -0x1.526e5e3a1c000p-3, 0x1.790ba37fc5238p-44, 0},
    {0x1.2d80000000000p+0, -0x1.4f099f4a24000p-3, 0x1.e9bf2fafeaf27p-44, 0},
    {0x1.2c80000000000p+0, -0x1.483bccce6e000p-3, -0x1.eea52723f6369p-46, 0},
    {0x1.2c00000000000p+0, -0x1.44d2b6ccb8000p-3, 0x1.70cc16135783cp-46, 0},
    {0x1.2b00000000000p+0, -0x1.3dfc2b0ecc000p-3, -0x1.8a72a62b8c13fp-45, 0},
    {0x1.2a80000000000p+0, -0x1.3a8eb2d31a000p-3, -0x1.bafb77d5d503ep-46, 0},
    {0x1.2a00000000000p+0, -0x1.371fc201e8000p-3, -0x1.ee8779b2d8abcp-44, 0},
    {0x1.2900000000000p+0, -0x1.303d718e48000p-3, 0x1.680b5ce3ecb05p-50, 0},
    {0x1.2880000000000p+0, -0x1.2cca0f5f60000p-3, 0x1.b5ef191aff120p-44, 0},
    {0x1.2800000000000p+0, -0x1.29552f8200000p-3, 0x1.5b967f4471dfcp-44, 0},
    {0x1.2700000000000p+0, -0x1.2266f190a6000p-3, 0x1.4d20ab840e7f6p-45, 0},
    {0x1.2680000000000p+0, -0x1.1eed90e2dc000p-3, -0x1.615637097648fp-46, 0},
    {0x1.2600000000000p+0, -0x1.1b72ad52f6000p-3, -0x1.e80a41811a396p-45, 0},
    {0x1.2500000000000p+0, -0x1.1478584674000p-3, -0x1.563451027c750p-46, 0},
    {0x1.2480000000000p+0, -0x1.10f8e42254000p-3, 0x1.93b3843396307p-45, 0},
    {0x1.2400000000000p+0, -0x1.0d77e7cd08000p-3, -0x1.cb2cd2ee2f482p-44, 0},
    {0x1.2380000000000p+0, -0x1.09f561ee72000p-3, 0x1.8f3057157d1a8p-45, 0},
    {0x1.2280000000000p+0, -0x1.02ebb42bf4000p-3, 0x1.5a8fa5ce00e5dp-46, 0},
    {0x1.2200000000000p+0, -0x1.fec9131dc0000p-4, 0x1.54555d1ae6607p-44, 0},
    {0x1.2180000000000p+0, -0x1.f7b79fec38000p-4, 0x1.10987e897ed01p-47, 0},
    {0x1.2080000000000p+0, -0x1.e98b549670000p-4, -0x1.4677489c50e97p-44, 0},
    {0x1.2000000000000p+0, -0x1.e27076e2b0000p-4, 0x1.a342c2af0003cp-45, 0},
    {0x1.1f80000000000p+0, -0x1.db5270187c000p-4, -0x1.9277856ae181fp-44, 0},
    {0x1.1f00000000000p+0, -0x1.d4313d66cc000p-4, 0x1.9454379135713p-45, 0},
    {0x1.1e00000000000p+0, -0x1.c5e548f5bc000p-4, -0x1.d0c57585fbe06p-46, 0},
    {0x1.1d80000000000p+0, -0x1.beba818148000p-4, 0x1.89b78b6df1f57p-44, 0},
    {0x1.1d00000000000p+0, -0x1.b78c82bb10000p-4, 0x1.25ef7bc3987e7p-44, 0},
    {0x1.1c80000000000p+0, -0x1.b05b49bee4000p-4, -0x1.ff22c18f84a5ep-47, 0},
    {0x1.1b80000000000p+0, -0x1.a1ef1d8060000p-4, -0x1.cd4176df97bcbp-44, 0},
    {0x1.1b00000000000p+0, -0x1.9ab4246204000p-4, 0x1.8a64826787061p-45, 0},
    {0x1.1a80000000000p+0, -0x1.9375e55594000p-4, -0x1.eddc37380c364p-44, 0},
    {0x1.1a00000000000p+0, -0x1.8c345d6318000p-4, -0x1.b20f5acb42a66p-44, 0},
    {0x1.1980000000000p+0, -0x1.84ef898e84000p-4, 0x1.7d5cd246977c9p-44, 0},
    {0x1.1880000000000p+0, -0x1.765bf23a6c000p-4, 0x1.ecbc035c4256ap-48, 0},
    {0x1.1800000000000p+0, -0x1.6f0d28ae58000p-4, 0x1.4b4641b664613p-44, 0},
    {0x1.1780000000000p+0, -0x1.67bb0726ec000p-4, -0x1.f724b69ef5912p-49, 0},
    {0x1.1700000000000p+0, -0x1.60658a9374000p-4, -0x1.0c3b1dee9c4f8p-44, 0},
    {0x1.1680000000000p+0, -0x1.590cafdf00000p-4, -0x1.c284f5722abaap-44, 0},
    {0x1.1580000000000p+0, -0x1.4a50d3aa1c000p-4, 0x1.f7fe1308973e2p-45, 0},
    {0x1.1500000000000p+0, -0x1.42edcbea64000p-4, -0x1.bc0eeea7c9acdp-46, 0},
    {0x1.1480000000000p+0, -0x1.3b87598b1c000p-4, 0x1.2241594aca313p-45, 0},
    {0x1.1400000000000p+0, -0x1.341d7961bc000p-4, -0x1.1d09299837610p-44, 0},
    {0x1.1380000000000p+0, -0x1.2cb0283f5c000p-4, -0x1.e1ee2ca657021p-44, 0},
    {0x1.1300000000000p+0, -0x1.253f62f0a0000p-4, -0x1.416f8fb69a701p-44, 0},
    {0x1.1200000000000p+0, -0x1.16536eea38000p-4, 0x1.47c5e768fa309p-46, 0},
    {0x1.1180000000000p+0, -0x1.0ed839b554000p-4, 0x1.901f46d48abb4p-44, 0},
    {0x1.1100000000000p+0, -0x1.0759835990000p-4, 0x1.b8ecfe4b59987p-44, 0},
    {0x1.1080000000000p+0, -0x1.ffae9119b8000p-5, -0x1.303374262c554p-45, 0},
    {0x1.1000000000000p+0, -0x1.f0a30c0118000p-5, 0x1.d599e83368e91p-45, 0},
    {0x1.0f80000000000p+0, -0x1.e19070c278000p-5, 0x1.fea4664629e86p-45, 0},
    {0x1.0f00000000000p+0, -0x1.d276b8adb0000p-5, -0x1.6a423c78a64b0p-46, 0},
    {0x1.0e80000000000p+0, -0x1.c355dd0920000p-5, -0x1.f2ccc9abf8388p-45, 0},
    {0x1.0d80000000000p+0, -0x1.a4fe9ffa40000p-5, 0x1.6e584a0402925p-44, 0},
    {0x1.0d00000000000p+0, -0x1.95c830ec90000p-5, 0x1.c148297c5feb8p-45, 0},
    {0x1.0c80000000000p+0, -0x1.868a830840000p-5, 0x1.2623a134ac693p-46, 0},
    {0x1.0c00000000000p+0, -0x1.77458f6330000p-5, 0x1.181dce586af09p-44, 0},
    {0x1.0b80000000000p+0, -0x1.67f94f0948000p-5, -0x1.ecc1f3e7e4ed7p-44, 0},
    {0x1.0b00000000000p+0, -0x1.58a5bafc90000p-5, 0x1.b2b739570ad39p-45, 0},
    {0x1.0a80000000000p+0, -0x1.494acc34d8000p-5, -0x1.11c78a56fd247p-45, 0},
    {0x1.0a00000000000p+0, -0x1.39e87b9fe8000p-5, -0x1.eafd480ad9015p-44, 0},
    {0x1.0980000000000p+0, -0x1.2a7ec22150000p-5, 0x1.78ce77a9163fep-45, 0},
    {0x1.0900000000000p+0, -0x1.1b0d989240000p-5, 0x1.3401e9ae889bbp-44, 0},
    {0x1.0880000000000p+0, -0x1.0b94f7c198000p-5, 0x1.e89896f022783p-45, 0},
    {0x1.0780000000000p+0, -0x1.d91a66c540000p-6, -0x1.e61f1658cfb9ap-45, 0},
    {0x1.0700000000000p+0, -0x1.b9fc027b00000p-6, 0x1.b9a010ae6922ap-44, 0},
    {0x1.0680000000000p+0, -0x1.9ace7551d0000p-6, 0x1.d75d97ec7c410p-45, 0},
    {0x1.0600000000000p+0, -0x1.7b91b07d60000p-6, 0x1.3b955b602ace4p-44, 0},
    {0x1.0580000000000p+0, -0x1.5c45a51b90000p-6, 0x1.63bb6216d87d8p-45, 0},
    {0x1.0500000000000p+0, -0x1.3cea443470000p-6, 0x1.6a2c432d6a40bp-44, 0},
    {0x1.0480000000000p+0, -0x1.1d7f7eb9f0000p-6, 0x1.4193a83fcc7a6p-46, 0},
    {0x1.0400000000000p+0, -0x1.fc0a8b0fc0000p-7, -0x1.f1e7cf6d3a69cp-50, 0},
    {0x1.0380000000000p+0, -0x1.bcf712c740000p-7, -0x1.c25e097bd9771p-46, 0},
    {0x1.0300000000000p+0, -0x1.7dc475f820000p-7, 0x1.eb1245b5da1f5p-44, 0},
    {0x1.0280000000000p+0, -0x1.3e7295d260000p-7, 0x1.609c1ff29a114p-45, 0},
    {0x1.0200000000000p+0, -0x1.fe02a6b100000p-8, -0x1.9e23f0dda40e4p-46, 0},
    {0x1.0180000000000p+0, -0x1.7ee11ebd80000p-8, -0x1.749d3c2d23a07p-47, 0},
    {0x1.0100000000000p+0, -0x1.ff00aa2b00000p-9, -0x1.0bc04a086b56ap-45, 0},
    {0x1.0080000000000p+0, -0x1.ff802a9b00000p-10, 0x1.3bc661d61c5ebp-44, 0},
    {0x1.0000000000000p+0, 0x0.0p+0, 0x0.0p+0, 0},
    {0x1.fe00000000000p-1, 0x1.0080559580000p-8, 0x1.166afcb31c67bp-45, 0},
    {0x1.fc00000000000p-1, 0x1.0101575880000p-7, 0x1.bce251998b506p-44, 0},
    {0x1.fa00000000000p-1, 0x1.82448a3880000p-7, 0x1.4554412c584e0p-44, 0},
    {0x1.f800000000000p-1, 0x1.0205658930000p-6, 0x1.611d27c8e8417p-44, 0},
    {0x1.f600000000000p-1, 0x1.432a925980000p-6, 0x1.98139928637fep-47, 0},
    {0x1.f400000000000p-1, 0x1.8492528c90000p-6, -0x1.aa0ba325a0c34p-45, 0},
    {0x1.f200000000000p-1, 0x1.c63d2ec150000p-6, -0x1.5439ce030a687p-44, 0},
    {0x1.f080000000000p-1, 0x1.f7a9b16780000p-6, 0x1.42ad9271be7d7p-45, 0},
    {0x1.ef00000000000p-1, 0x1.149e3e4008000p-5, -0x1.2b98a9a4168fdp-44, 0},
    {0x1.ed00000000000p-1, 0x1.35c8bfaa10000p-5, 0x1.8357d5ef9eb35p-44, 0},
    {0x1.eb00000000000p-1, 0x1.5715c4c040000p-5, -0x1.8888ddfc47628p-44, 0},
    {0x1.e900000000000p-1, 0x1.788595a358000p-5, -0x1.08b0d083b3a4cp-46, 0},
    {0x1.e700000000000p-1, 0x1.9a187b5740000p-5, -0x1.0c22e4ec4d90dp-44, 0},
    {0x1.e580000000000p-1, 0x1.b35dd9b588000p-5, 0x1.d5674d6cf558ep-44, 0},
    {0x1.e400000000000p-1, 0x1.ccb73cddd8000p-5, 0x1.965c36e09f5fep-44, 0},
    {0x1.e200000000000p-1, 0x1.eea31c0068000p-5, 0x1.c3dd83606d891p-44, 0},
    {0x1.e000000000000p-1, 0x1.08598b59e4000p-4, -0x1.7e5dd7009902cp-46, 0},
    {0x1.de00000000000p-1, 0x1.1973bd1464000p-4, 0x1.566d154f930b3p-44, 0},
    {0x1.dd00000000000p-1, 0x1.2207b5c784000p-4, 0x1.49d8cfc10c7bfp-44, 0},
    {0x1.db00000000000p-1, 0x1.333d7f8184000p-4, -0x1.692b6a81b8848p-49, 0},
    {0x1.d900000000000p-1, 0x1.4485e03dbc000p-4, 0x1.fad46e8d26ab7p-44, 0},
    {0x1.d780000000000p-1, 0x1.5188742260000p-4, 0x1.30a1d96258b3ep-44, 0},
    {0x1.d600000000000p-1, 0x1.5e95a4d978000p-4, 0x1.1cb7ce1d17171p-44, 0},
    {0x1.d400000000000p-1, 0x1.700d30aeac000p-4, 0x1.c1e8da99ded32p-49, 0},
    {0x1.d280000000000p-1, 0x1.7d33687c28000p-4, 0x1.3c88c3e706706p-44, 0},
    {0x1.d100000000000p-1, 0x1.8a6477a91c000p-4, 0x1.c28c0af9bd6dfp-44, 0},
    {0x1.cf00000000000p-1, 0x1.9c0c32d4d4000p-4, -0x1.ab7c09e838668p-44, 0},
    {0x1.cd80000000000p-1, 0x1.a956d3ecac000p-4, 0x1.e63794c02c4afp-44, 0},
    {0x1.cc00000000000p-1, 0x1.b6ac88dad4000p-4, 0x1.b1bdff50225c7p-44, 0},
    {0x1.ca00000000000p-1, 0x1.c885801bc4000p-4, 0x1.646d1c65aacd3p-45, 0},
    {0x1.c900000000000p-1, 0x1.d179788218000p-4, 0x1.36433b5efbeedp-44, 0},
    {0x1.c700000000000p-1, 0x1.e3707ee304000p-4, 0x1.0f684e6766abdp-45, 0},
    {0x1.c580000000000p-1, 0x1.f0f70cdd98000p-4, 0x1.2e31f6c272c1ep-44, 0},
    {0x1.c400000000000p-1, 0x1.fe89139dbc000p-4, 0x1.56594d82f7a82p-44, 0},
    {0x1.c280000000000p-1, 0x1.06135354d4000p-3, 0x1.6304628340ee9p-44, 0},
    {0x1.c100000000000p-1, 0x1.0ce7ecdccc000p-3, 0x1.4652dabff5447p-46, 0},
    {0x1.bf00000000000p-1, 0x1.160c8024b2000p-3, 0x1.ec2d2a9009e3dp-45, 0},
    {0x1.be00000000000p-1, 0x1.1aa2b7e240000p-3, -0x1.1ac38dde3b366p-44, 0},
    {0x1.bc00000000000p-1, 0x1.23d712a49c000p-3, 0x1.00d238fd3df5cp-46, 0},
    {0x1.bb00000000000p-1, 0x1.28753bc11a000p-3, 0x1.7494e359302e6p-44, 0},
    {0x1.b900000000000p-1, 0x1.31b994d3a4000p-3, 0x1.f098ee3a50810p-44, 0},
    {0x1.b800000000000p-1, 0x1.365fcb015a000p-3, -0x1.fd3a0afb9691bp-44, 0},
    {0x1.b600000000000p-1, 0x1.3fb45a5992000p-3, 0x1.19713c0cae559p-44, 0},
    {0x1.b500000000000p-1, 0x1.4462b9dc9c000p-3, -0x1.84858a711b062p-44, 0},
    {0x1.b380000000000p-1, 0x1.4b6d6fefe2000p-3, 0x1.522ecf56e7952p-46, 0},
    {0x1.b200000000000p-1, 0x1.527e5e4a1c000p-3, -0x1.4e60b8d4b411dp-44, 0},
    {0x1.b080000000000p-1, 0x1.59958ff1d6000p-3, -0x1.a1d059769ca05p-44, 0},
    {0x1.af00000000000p-1, 0x1.60b3100b0a000p-3, -0x1.71456c988f814p-44, 0},
    {0x1.ae00000000000p-1, 0x1.6574ebe8c2000p-3, -0x1.98c1d34f0f462p-44, 0},
    {0x1.ac00000000000p-1, 0x1.6f0128b756000p-3, 0x1.577390d31ef0fp-44, 0},
    {0x1.ab00000000000p-1, 0x1.73cb9074fe000p-3, -0x1.d66a90d0005a6p-44, 0},
    {0x1.a980000000000p-1, 0x1.7b00916516000p-3, -0x1.ae75fcb067e57p-44, 0},
    {0x1.a800000000000p-1, 0x1.823c16551a000p-3, 0x1.e0ddb9a631e83p-46, 0},
    {0x1.a700000000000p-1, 0x1.871213750e000p-3, 0x1.328eb42f9af75p-44, 0},
    {0x1.a580000000000p-1, 0x1.8e588ebac2000p-3, 0x1.b7d5cab2d1140p-44, 0},
    {0x1.a400000000000p-1, 0x1.95a5adcf70000p-3, 0x1.7f22858a0ff6fp-47, 0},
    {0x1.a300000000000p-1, 0x1.9a8778deba000p-3, 0x1.470fa3efec390p-44, 0},
    {0x1.a180000000000p-1, 0x1.a1dfc40f1c000p-3, -0x1.01e0f004f3781p-44, 0},
    {0x1.a000000000000p-1, 0x1.a93ed3c8ae000p-3, -0x1.8724350562169p-45, 0},
    {0x1.9f00000000000p-1, 0x1.ae2ca6f672000p-3, 0x1.7a8d5ae54f550p-44, 0},
    {0x1.9d80000000000p-1, 0x1.b5971a213a000p-3, 0x1.9b50e83aa91dfp-44, 0},
    {0x1.9c00000000000p-1, 0x1.bd087383be000p-3, -0x1.d4bc4595412b6p-45, 0},
    {0x1.9b00000000000p-1, 0x1.c2028ab180000p-3, -0x1.92e0ee55c7ac6p-45, 0},
    {0x1.9980000000000p-1, 0x1.c97f8079d4000p-3, 0x1.3b161a8c6e6c5p-45, 0},
    {0x1.9800000000000p-1, 0x1.d1037f2656000p-3, -0x1.84a7e75b6f6e4p-47, 0},
    {0x1.9700000000000p-1, 0x1.d60a17f904000p-3, -0x1.5d6e06fc20d39p-44, 0},
    {0x1.9600000000000p-1, 0x1.db13db0d48000p-3, 0x1.2806a847527e6p-44, 0},
    {0x1.9480000000000p-1, 0x1.e2a877a6b2000p-3, 0x1.823817787081ap-44, 0},
    {0x1.9300000000000p-1, 0x1.ea4449f04a000p-3, 0x1.5e91663732a36p-44, 0},
    {0x1.9200000000000p-1, 0x1.ef5ade4dd0000p-3, -0x1.a211565bb8e11p-51, 0},
    {0x1.9100000000000p-1, 0x1.f474b134e0000p-3, -0x1.bae49f1df7b5ep-44, 0},
    {0x1.8f80000000000p-1, 0x1.fc218be620000p-3, 0x1.4bba46f1cf6a0p-44, 0},
    {0x1.8e80000000000p-1, 0x1.00a1c6adda000p-2, 0x1.1cd8d688b9e18p-44, 0},
    {0x1.8d00000000000p-1, 0x1.047e60cde8000p-2, 0x1.dbdf10d397f3cp-45, 0},
    {0x1.8c00000000000p-1, 0x1.07138604d6000p-2, -0x1.e76324e912b17p-44, 0},
    {0x1.8b00000000000p-1, 0x1.09aa572e6c000p-2, 0x1.b50a1e1734342p-44, 0},
    {0x1.8980000000000p-1, 0x1.0d8fb813eb000p-2, 0x1.ee8c88753fa35p-46, 0},
    {0x1.8880000000000p-1, 0x1.102ac0a35d000p-2, -0x1.f1fbddfdfd686p-45, 0},
    {0x1.8700000000000p-1, 0x1.14167ef367000p-2, 0x1.e0c07824daaf5p-44, 0},
    {0x1.8600000000000p-1, 0x1.16b5ccbad0000p-2, -0x1.23299042d74bfp-44, 0},
    {0x1.8500000000000p-1, 0x1.1956d3b9bc000p-2, 0x1.7d2f73ad1aa14p-45, 0},
    {0x1.8400000000000p-1, 0x1.1bf99635a7000p-2, -0x1.1ac89575c2125p-44, 0},
    {0x1.8280000000000p-1, 0x1.1ff0fe7cf4000p-2, 0x1.e9d5b513ff0c1p-44, 0},
    {0x1.8180000000000p-1, 0x1.22981fbef8000p-2, -0x1.a1421609580dap-44, 0},
    {0x1.8080000000000p-1, 0x1.25410494e5000p-2, 0x1.b1d7ac0ef77f2p-44, 0},
    {0x1.7f00000000000p-1, 0x1.2941afb187000p-2, -0x1.210c2b730e28bp-44, 0},
    {0x1.7e00000000000p-1, 0x1.2bef07cdc9000p-2, 0x1.a9cfa4a5004f4p-45, 0},
    {0x1.7d00000000000p-1, 0x1.2e9e2bce12000p-2, 0x1.4300c128d1dc2p-45, 0},
    {0x1.7c00000000000p-1, 0x1.314f1e1d36000p-2, -0x1.8e27ad3213cb8p-45, 0},
    {0x1.7b00000000000p-1, 0x1.3401e12aed000p-2, -0x1.17c73556e291dp-44, 0},
    {0x1.7a00000000000p-1, 0x1.36b6776be1000p-2, 0x1.16ecdb0f177c8p-46, 0},
    {0x1.7880000000000p-1, 0x1.3ac8ca38e6000p-2, -0x1.d0befbc02be4ap-45, 0},
    {0x1.7780000000000p-1, 0x1.3d81fb5947000p-2, -0x1.22c7c2a9d37a4p-45, 0},
    {0x1.7680000000000p-1, 0x1.403d086cea000p-2, 0x1.e6ef574487308p-44, 0},
};

constexpr std::uint64_t kLogOffset = 0x3FE5E80000000000ULL;  // bits(1) - 161.5 * 2^44

__attribute__((target("avx2,fma"))) inline __m256d splat(double v) { return _mm256_set1_pd(v); }
__attribute__((target("avx2,fma"))) inline __m256i splat_bits(std::uint64_t v) {
  return _mm256_set1_epi64x(static_cast<long long>(v));
}

// hi + lo near log(x), for positive normal finite x (other lanes give garbage).
__attribute__((target("avx2,fma"))) inline __m256d log_lanes_parts(__m256d x, __m256d& lo) {
  const __m256i ix = _mm256_castpd_si256(x);
  const __m256i tmp = _mm256_sub_epi64(ix, splat_bits(kLogOffset));
  // the cell's byte offset in the table: its index times 32
  const __m256i cell = _mm256_and_si256(_mm256_srli_epi64(tmp, 44 - 5), splat_bits(255 << 5));
  const __m256d z = _mm256_castsi256_pd(_mm256_sub_epi64(ix, _mm256_and_si256(tmp, splat_bits(0xFFF0000000000000ULL))));
  // k + 2048 (1026 .. 3072) in the low bits of 2^52, minus 2^52 + 2048: k, exactly
  const __m256i k_biased = _mm256_srli_epi64(_mm256_add_epi64(tmp, splat_bits(2048ULL << 52)), 52);
  const __m256d k = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(k_biased, splat_bits(0x4330000000000000ULL))),
                                  splat(4503599627370496.0 + 2048.0));
  // each lane's row of the table, {invc, logc_hi, logc_lo, 0}, and the columns of the four rows
  const __m128i cell01 = _mm256_castsi256_si128(cell), cell23 = _mm256_extracti128_si256(cell, 1);
  const char* const table = reinterpret_cast<const char*>(kLogCells);
  const __m256d row0 = _mm256_load_pd(reinterpret_cast<const double*>(table + _mm_cvtsi128_si64(cell01)));
  const __m256d row1 = _mm256_load_pd(reinterpret_cast<const double*>(table + _mm_extract_epi64(cell01, 1)));
  const __m256d row2 = _mm256_load_pd(reinterpret_cast<const double*>(table + _mm_cvtsi128_si64(cell23)));
  const __m256d row3 = _mm256_load_pd(reinterpret_cast<const double*>(table + _mm_extract_epi64(cell23, 1)));
  const __m256d even01 = _mm256_unpacklo_pd(row0, row1), odd01 = _mm256_unpackhi_pd(row0, row1);
  const __m256d even23 = _mm256_unpacklo_pd(row2, row3), odd23 = _mm256_unpackhi_pd(row2, row3);
  const __m256d invc = _mm256_permute2f128_pd(even01, even23, 0x20);
  const __m256d logc_hi = _mm256_permute2f128_pd(odd01, odd23, 0x20);
  const __m256d logc_lo = _mm256_permute2f128_pd(even01, even23, 0x31);

  // r = z invc - 1 exactly (a double, by the table's grid of invc)
  const __m256d rh = _mm256_fmsub_pd(z, invc, splat(1.0));

  // log1p(r) = r + tail, tail = -r^2/2 + r^3 Q(r) in one rounding at the end
  const __m256d sq = _mm256_mul_pd(rh, rh);
  // Q(rh) = 1/3 - rh/4 + rh^2/5 - ... - rh^5/8, in pairs (a shorter chain than Horner's)
  const __m256d q01 = _mm256_fmadd_pd(splat(-1.0 / 4.0), rh, splat(1.0 / 3.0));
  const __m256d q23 = _mm256_fmadd_pd(splat(-1.0 / 6.0), rh, splat(1.0 / 5.0));
  const __m256d q45 = _mm256_fmadd_pd(splat(-1.0 / 8.0), rh, splat(1.0 / 7.0));
  const __m256d q = _mm256_fmadd_pd(_mm256_mul_pd(sq, sq), q45, _mm256_fmadd_pd(sq, q23, q01));

  // + k log 2 + logc: a = k kLn2Hi + logc_hi exactly (multiples of 2^-42 below
  // 2^10); |a| >= |rh| unless a = 0, so s + s_lo = a + rh exactly
  const __m256d a = _mm256_fmadd_pd(k, splat(kLn2Hi), logc_hi);
  const __m256d s = _mm256_add_pd(a, rh);
  const __m256d s_lo = _mm256_sub_pd(rh, _mm256_sub_pd(s, a));
  __m256d tail = _mm256_fmadd_pd(k, splat(kLn2Lo), _mm256_add_pd(s_lo, logc_lo));
  tail = _mm256_fmadd_pd(_mm256_mul_pd(sq, rh), q, tail);
  tail = _mm256_fmadd_pd(_mm256_mul_pd(splat(-0.5), rh), rh, tail);
  const __m256d hi = _mm256_add_pd(s, tail);
  lo = _mm256_sub_pd(tail, _mm256_sub_pd(hi, s));
  return hi;
}

// A bit per lane (bit k for lane k), set where hi is certainly the platform's
// log: hi not a power of two, |lo| <= ulp(hi) / 2 / 1.046875 (= 0.4776 ulp),
// tested as hi + 1.046875 lo rounding back to hi, and (unless the caller has
// ruled the others out) a positive normal finite argument.
template <bool kAnyArgument>
__attribute__((always_inline, target("avx2,fma"))) inline int log_lanes_certain(__m256d x, __m256d hi, __m256d lo) {
  const __m256d clear = _mm256_cmp_pd(_mm256_fmadd_pd(lo, splat(1.046875), hi), hi, _CMP_EQ_OQ);
  const __m256i mantissa = _mm256_slli_epi64(_mm256_castpd_si256(hi), 12);
  const __m256d power_of_two = _mm256_castsi256_pd(_mm256_cmpeq_epi64(mantissa, _mm256_setzero_si256()));
  if (!kAnyArgument) return _mm256_movemask_pd(_mm256_andnot_pd(power_of_two, clear));
  const __m256d normal = _mm256_and_pd(_mm256_cmp_pd(x, splat(0x1p-1022), _CMP_GE_OQ),
                                       _mm256_cmp_pd(x, splat(kInf), _CMP_LT_OQ));
  return _mm256_movemask_pd(_mm256_andnot_pd(power_of_two, _mm256_and_pd(normal, clear)));
}

// Elements are taken in blocks: the lanes run through a block, noting for each
// group of four a byte of the lanes they cannot finish, and these are finished
// one by one after it, so that no call of the platform's log interrupts the
// lanes.
constexpr std::uint64_t kBlock = 512;

// Calls finish(i) for every bit i of the block's notes (bit i of byte g stands
// for element 4 g + i % 4 and note i / 4); eight groups at a time, most of
// whose notes are empty.
template <class Finish>
__attribute__((always_inline)) inline void each_noted(const std::uint8_t* notes, std::uint64_t groups, Finish finish) {
  for (std::uint64_t g = 0; g < groups; g += 8) {
    std::uint64_t word;
    std::memcpy(&word, notes + g, sizeof word);
    while (word != 0) {
      const int bit = __builtin_ctzll(word);
      word &= word - 1;
      finish(g * 8 + static_cast<std::uint64_t>(bit));
    }
  }
}

// std::log of every element, bit for bit; returns how many took std::log itself.
__attribute__((target("avx2,fma"))) std::uint64_t log_each_avx2(const double* __restrict n, double* __restrict x,
                                                                 std::uint64_t count) {
  std::uint64_t platform = 0;
  alignas(8) std::uint8_t notes[kBlock / 4];  // bit k: lane k uncertain
  for (std::uint64_t start = 0; start < count; start += kBlock) {
    const std::uint64_t length = std::min(kBlock, count - start);
    const std::uint64_t whole = length & ~std::uint64_t{3};
    const double* in = n + start;
    double* out = x + start;
    for (std::uint64_t i = 0; i < whole; i += 4) {
      const __m256d v = _mm256_loadu_pd(in + i);
      __m256d lo;
      const __m256d hi = log_lanes_parts(v, lo);
      _mm256_storeu_pd(out + i, hi);
      notes[i / 4] = static_cast<std::uint8_t>(~log_lanes_certain<true>(v, hi, lo) & 0xF);
    }
    const std::uint64_t groups = whole / 4;
    std::memset(notes + groups, 0, (8 - groups % 8) % 8);  // the rest of the last eight
    std::uint64_t held = length - whole;
    each_noted(notes, groups, [&](std::uint64_t bit) {
      const std::uint64_t e = bit / 8 * 4 + bit % 8;
      out[e] = std::log(in[e]);
      ++held;
    });
    for (std::uint64_t i = whole; i < length; ++i) out[i] = std::log(in[i]);
    platform += held;
  }
  return platform;
}

__attribute__((target("avx2,fma"))) void log_parts_each_avx2(const double* n, double* hi, double* lo,
                                                             std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) {
    __m256d l;
    const __m256d h = log_lanes_parts(_mm256_set1_pd(n[i]), l);
    hi[i] = _mm256_cvtsd_f64(h);
    lo[i] = _mm256_cvtsd_f64(l);
  }
}

// Arguments of logfact's loop below: at least 1e-306 (as above) and below
// 2^1000. There s is above 0.99 (1 + terms under 190 / x in size for x >=
// 10^6; at least 1.00001 below), so both s / x and 5.5 + x are positive,
// normal and finite, and the logarithm needs no test of its argument.
__attribute__((target("avx2,fma"))) inline lane_mask logarithms_in_range(lanes x) {
  const lanes tiny = {1e-306, 1e-306, 1e-306, 1e-306};
  const lanes top = {0x1p1000, 0x1p1000, 0x1p1000, 0x1p1000};
  return (x >= tiny) & (x < top);
}

// The two halves of logfact's lanes for a group of four arguments: the series
// and its quotient, which keep the divider busy, and the logarithms and the
// final sum, which keep the other units busy. The element loop runs the first
// half of the next group beside the second half of this one, so that both
// kinds of work overlap; each lane still takes the same rounded steps. The
// first half gives the argument w each lane computes with (an argument outside
// the range stands in as 8), the quotient q, t = 5.5 + w and the lanes in range.
__attribute__((always_inline, target("avx2,fma"))) inline void logfact_series(const double* in, lanes& w, lanes& q,
                                                                             lanes& t, lane_mask& plain) {
  const lanes stand_in = {8.0, 8.0, 8.0, 8.0};
  lanes v;
  std::memcpy(&v, in, sizeof v);
  plain = logarithms_in_range(v);
  w = plain ? v : stand_in;
  lanes s;
  lanczos_sum(w, s);
  q = s / w;
  t = 5.5 + w;
}

// The second half: the result into out, the logarithms and the quotient into
// the block's tables, and the note of the lanes left to finish.
__attribute__((always_inline, target("avx2,fma"))) inline void logfact_logarithms(
    const lanes& w, const lanes& q, const lanes& t, const lane_mask& plain, double* out, double* log_t, double* log_q,
    double* quotient, std::uint8_t& note) {
  __m256d lo_t, lo_q;
  const __m256d lt = log_lanes_parts(t, lo_t);
  const __m256d lq = log_lanes_parts(q, lo_q);
  const int certain_t = log_lanes_certain<false>(t, lt, lo_t);
  const int certain_q = log_lanes_certain<false>(q, lq, lo_q);
  lanes r;
  lanczos_log_gamma(w, lanes(lt), lanes(lq), r);
  std::memcpy(out, &r, sizeof r);
  _mm256_store_pd(log_t, lt);
  _mm256_store_pd(log_q, lq);
  _mm256_store_pd(quotient, q);
  const int beyond = _mm256_movemask_pd(_mm256_castsi256_pd(~plain));
  note = static_cast<std::uint8_t>(~(certain_t | certain_q << 4) | beyond | beyond << 4);
}

// logfact's element loop with the library's own logarithm. The lanes keep
// each element's two logarithms and its quotient for the block and note the
// lanes they cannot finish (a nibble for each logarithm; both for an argument
// outside their range); after the block, an element with an uncertain
// logarithm is finished from the platform's log of that argument, with the
// scalar steps of the final sum, and an element outside the range takes the
// scalar function.
__attribute__((target("avx2,fma"))) void logfact_each_avx2(const double* __restrict n, double* __restrict x,
                                                           std::uint64_t count) {
  alignas(32) double log_t[kBlock], log_q[kBlock], quotient[kBlock];
  alignas(8) std::uint8_t notes[kBlock / 4];  // bit k: log(5.5 + x) of lane k, bit 4 + k: log(s / x)
  for (std::uint64_t start = 0; start < count; start += kBlock) {
    const std::uint64_t length = std::min(kBlock, count - start);
    const std::uint64_t whole = length & ~std::uint64_t{3};
    const double* in = n + start;
    double* out = x + start;
    if (whole > 0) {
      lanes w, q, t;
      lane_mask plain;
      logfact_series(in, w, q, t, plain);
      std::uint64_t i = 0;
      for (; i + 4 < whole; i += 4) {
        lanes next_w, next_q, next_t;
        lane_mask next_plain;
        logfact_series(in + i + 4, next_w, next_q, next_t, next_plain);
        logfact_logarithms(w, q, t, plain, out + i, log_t + i, log_q + i, quotient + i, notes[i / 4]);
        w = next_w;
        q = next_q;
        t = next_t;
        plain = next_plain;
      }
      logfact_logarithms(w, q, t, plain, out + i, log_t + i, log_q + i, quotient + i, notes[i / 4]);
    }
    const std::uint64_t groups = whole / 4;
    std::memset(notes + groups, 0, (8 - groups % 8) % 8);  // the rest of the last eight
    each_noted(notes, groups, [&](std::uint64_t bit) {
      const std::uint64_t e = bit / 8 * 4 + bit % 4;
      const double v = in[e];
      if (!(v >= 1e-306 && v < 0x1p1000)) {
        if (bit % 8 < 4) out[e] = logfact(v);  // once, for the first of its two bits
        return;
      }
      if (bit % 8 < 4) {
        // log(5.5 + x) uncertain; if log(s / x) is too, its own bit comes next
        const double lt = std::log(5.5 + v);
        log_t[e] = lt;
        lanczos_log_gamma(v, lt, log_q[e], out[e]);
      } else {
        const double lq = std::log(quotient[e]);
        lanczos_log_gamma(v, log_t[e], lq, out[e]);
      }
    });
    for (std::uint64_t i = whole; i < length; ++i) out[i] = logfact(in[i]);
  }
}

// Four elements at a time: the lanes whose arguments are plain go side by
// side (the others stand in as 8, which every lane function takes plainly),
// and the others are then computed one by one.
// Inlined into the wrappers below. It names the instruction set itself, as its
// lane functions do: a compiler that keeps it out of line (clang 23 does)
// would otherwise pass and take their four-lane values in another form than
// theirs, and read half of every mask from the wrong register.
template <double (*one_by_one)(double), lane_mask (*plain)(lanes), lanes (*side_by_side)(lanes)>
__attribute__((always_inline, target("avx"))) inline void each_by_lanes(const double* __restrict n, double* __restrict x,
                                                                        std::uint64_t count) {
  const lanes stand_in = {8.0, 8.0, 8.0, 8.0};
  std::uint64_t i = 0;
  for (; i + 4 <= count; i += 4) {
    lanes v;
    std::memcpy(&v, n + i, sizeof v);
    const lane_mask m = plain(v);
    if (!any_lane(m)) {
      for (int k = 0; k < 4; ++k) x[i + k] = one_by_one(n[i + k]);
      continue;
    }
    const lanes r = side_by_side(m ? v : stand_in);
    std::memcpy(x + i, &r, sizeof r);
    if (!every_lane(m))
      for (int k = 0; k < 4; ++k)
        if (!m[k]) x[i + k] = one_by_one(n[i + k]);
  }
  for (; i < count; ++i) x[i] = one_by_one(n[i]);
}

__attribute__((target("avx"))) void trigamma_each_avx(const double* __restrict n, double* __restrict x,
                                                      std::uint64_t count) {
  each_by_lanes<trigamma, above_small_bound, trigamma_lanes>(n, x, count);
}
__attribute__((target("avx"))) void tetragamma_each_avx(const double* __restrict n, double* __restrict x,
                                                        std::uint64_t count) {
  each_by_lanes<tetragamma, above_small_bound, tetragamma_lanes>(n, x, count);
}
__attribute__((target("avx"))) void logfact_each_avx(const double* __restrict n, double* __restrict x,
                                                     std::uint64_t count) {
  each_by_lanes<logfact, quotient_in_range, logfact_lanes>(n, x, count);
}
bool has_avx() {
  static const bool available = toolbox_cpu::read_features().avx;
  return available;
}

// The library's own logarithm gives the platform's bits only where the
// platform's log keeps the documented bound that its certainty test allows
// for: glibc's. Elsewhere (the macOS builds) the lanes take the platform's log.
bool has_avx2_fma() {
#if defined(__GLIBC__)
  static const bool available = [] {
    const toolbox_cpu::features f = toolbox_cpu::read_features();
    return f.avx2 && f.fma;
  }();
  return available;
#else
  return false;
#endif
}
#endif

template <double (*one_by_one)(double)>
void each_one_by_one(const double* __restrict n, double* __restrict x, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) x[i] = one_by_one(n[i]);
}

}  // namespace

void trigamma_each(const double* __restrict n, double* __restrict x, std::uint64_t count) {
#if defined(__x86_64__)
  if (has_avx()) return trigamma_each_avx(n, x, count);
#endif
  each_one_by_one<trigamma>(n, x, count);
}

void tetragamma_each(const double* __restrict n, double* __restrict x, std::uint64_t count) {
#if defined(__x86_64__)
  if (has_avx()) return tetragamma_each_avx(n, x, count);
#endif
  each_one_by_one<tetragamma>(n, x, count);
}

void logfact_each(const double* __restrict n, double* __restrict x, std::uint64_t count) {
#if defined(__x86_64__)
  if (has_avx2_fma()) return logfact_each_avx2(n, x, count);
  if (has_avx()) return logfact_each_avx(n, x, count);
#endif
  each_one_by_one<logfact>(n, x, count);
}

std::uint64_t log_each(const double* __restrict n, double* __restrict x, std::uint64_t count) {
#if defined(__x86_64__)
  if (has_avx2_fma()) return log_each_avx2(n, x, count);
#endif
  for (std::uint64_t i = 0; i < count; ++i) x[i] = std::log(n[i]);
  return count;
}

bool log_parts_each(const double* n, double* hi, double* lo, std::uint64_t count) {
#if defined(__x86_64__)
  if (has_avx2_fma()) {
    log_parts_each_avx2(n, hi, lo, count);
    return true;
  }
#endif
  (void)n, (void)hi, (void)lo, (void)count;
  return false;
}
