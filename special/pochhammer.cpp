// The log-Pochhammer functions of the special-function library and their
// caches: pochhammer, di_pochhammer and tri_pochhammer keep, each for itself,
// the partial sums for the most recent x with 1 <= n <= 200; the slow_ forms
// compute every call afresh. Large counts go through differences of logfact,
// digamma and trigamma.
#include <cassert>
#include <cmath>
#include <cstdint>

#include "special/special.h"
#include "special/steps.h"

using special_steps::default_nan;

namespace {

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
  assert(n >= 1 && n <= kCacheSize && max_cached >= 0 && max_cached <= kCacheSize);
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
