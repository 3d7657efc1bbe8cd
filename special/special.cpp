// The special-function library. Each line of arithmetic is one rounded double
// operation in the order written; do not merge, reorder or "simplify" steps,
// and keep running values (y = y + 1) running: the results are fixed bit for bit.
#include "special/special.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "gateway/mexapi.h"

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
// call boundary whose ABI could differ; GCC's note on that is silenced.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// The arithmetic of logfact's series for x > 0, around its two logarithms:
// the sum s, whose quotient s / x has its log taken, and the sum that takes
// log(5.5 + x) and log(s / x). Templates, so that a double and each lane of a
// vector of doubles take exactly the same rounded steps.
template <class V>
__attribute__((always_inline)) inline V lanczos_sum(const V& x) {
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
  return s;
}

template <class V>
__attribute__((always_inline)) inline V lanczos_log_gamma(const V& x, const V& log_t, const V& log_quotient) {
  const V t = 5.5 + x;
  const V h = 0.5 + x;
  const V v = (log_t * h + 0.9189385332046728) - t;  // 0.918... = log(sqrt(2 pi))
  return log_quotient + v;
}

}  // namespace

double logfact(double x) {
  if (x < 0.0) return default_nan();
  if (x == 0.0) return kInf;
  if (!std::isfinite(x)) return x;
  const double s = lanczos_sum(x);
  const double q = s / x;
  // Below about 2.3e-307 the quotient overflows (s is about 41.6 there) while
  // log Gamma(x) is still finite, about -log x: only there are the logarithms
  // of s and x taken apart, so every other argument keeps the one logarithm.
  const double log_q = q < kInf ? std::log(q) : std::log(s) - std::log(x);
  return lanczos_log_gamma(x, std::log(5.5 + x), log_q);
}

double logfact2(double x, double d) {
  // 1.1447298858494 stands for log(pi); it is one ulp below the nearest double.
  const double q = (((d - 1.0) * d) * 0.25) * 1.1447298858494;
  if (d > 2147483647.0) return default_nan();  // the term counter could not reach d
  double sum = q;
  for (std::int32_t j = 0; d > static_cast<double>(j); ++j) {
    sum = sum + logfact(static_cast<double>(j) * -0.5 + x);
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
__attribute__((always_inline)) inline V trigamma_series(const V& x, const V& sum) {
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
  return sum + p;
}

template <class V>
__attribute__((always_inline)) inline V tetragamma_series(const V& x, const V& sum) {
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
  return sum - p;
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
  return trigamma_series(x, sum);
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
  return tetragamma_series(x, sum);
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

__attribute__((target("avx"))) inline bool any_lane(lane_mask m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }
__attribute__((target("avx"))) inline bool every_lane(lane_mask m) { return (m[0] & m[1] & m[2] & m[3]) != 0; }

__attribute__((target("avx"))) inline lanes trigamma_lanes(lanes x) {
  const lanes one = {1.0, 1.0, 1.0, 1.0};
  const lanes eight = {8.0, 8.0, 8.0, 8.0};
  lanes sum = {0.0, 0.0, 0.0, 0.0};
  for (lane_mask below = x < eight; any_lane(below); below = x < eight) {
    const lanes term = sum + one / (x * x);
    sum = below ? term : sum;
    x = below ? x + one : x;
  }
  return trigamma_series(x, sum);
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
  return tetragamma_series(x, sum);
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
  const lanes q = lanczos_sum(x) / x;
  const lanes t = 5.5 + x;
  lanes log_t, log_q;
  for (int k = 0; k < 4; ++k) {
    log_t[k] = std::log(t[k]);
    log_q[k] = std::log(q[k]);
  }
  return lanczos_log_gamma(x, log_t, log_q);
}

// Four elements at a time: the lanes whose arguments are plain go side by
// side (the others stand in as 8, which every lane function takes plainly),
// and the others are then computed one by one.
template <double (*one_by_one)(double), lane_mask (*plain)(lanes), lanes (*side_by_side)(lanes)>
__attribute__((target("avx"))) void each_by_lanes(const double* n, double* x, std::uint64_t count) {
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

bool has_avx() {
  static const bool available = __builtin_cpu_supports("avx");
  return available;
}
#endif

template <double (*one_by_one)(double)>
void each_one_by_one(const double* n, double* x, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) x[i] = one_by_one(n[i]);
}

}  // namespace

void trigamma_each(const double* n, double* x, std::uint64_t count) {
#if defined(__x86_64__)
  if (has_avx()) return each_by_lanes<trigamma, above_small_bound, trigamma_lanes>(n, x, count);
#endif
  each_one_by_one<trigamma>(n, x, count);
}

void tetragamma_each(const double* n, double* x, std::uint64_t count) {
#if defined(__x86_64__)
  if (has_avx()) return each_by_lanes<tetragamma, above_small_bound, tetragamma_lanes>(n, x, count);
#endif
  each_one_by_one<tetragamma>(n, x, count);
}

void logfact_each(const double* n, double* x, std::uint64_t count) {
#if defined(__x86_64__)
  if (has_avx()) return each_by_lanes<logfact, quotient_in_range, logfact_lanes>(n, x, count);
#endif
  each_one_by_one<logfact>(n, x, count);
}
