// The element loops of the special-function library: trigamma_each,
// tetragamma_each and logfact_each, four lanes side by side where the
// processor has AVX, one call at a time elsewhere (logfact_each with the
// library's own logarithm where special/log_lanes.cpp serves). Each lane
// performs exactly the rounded operations of the scalar function, so every
// element's bits are those of one call per element; the debug build checks
// every lane against that call.
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "special/lanes.h"
#include "special/special.h"
#include "special/steps.h"

#if defined(__x86_64__)
#include "platform/cpu_features.h"
#endif

// Element loops of trigamma and tetragamma. Arguments above the small-argument
// bound (and +Inf) take only divisions, products and sums, so four of them can
// go through the recurrence and the series side by side, each lane performing
// exactly the rounded operations of the scalar function: a lane leaves the
// recurrence when its own x reaches 8, as the scalar loop does. Every other
// argument, and every machine without AVX, takes the scalar function.
namespace {

#if defined(__x86_64__)
using special_lanes::any_lane;
using special_lanes::every_lane;
using special_lanes::lane_mask;
using special_lanes::lanes;
using special_steps::kInf;
using special_steps::lanczos_log_gamma;
using special_steps::lanczos_sum;
using special_steps::tetragamma_series;
using special_steps::trigamma_series;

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
    if (!every_lane(m))  // the scalar call laid out as the straight road: mixed groups come where many arguments are not plain
      for (int k = 0; k < 4; ++k)
        if (__builtin_expect(!m[k], 1)) x[i + k] = one_by_one(n[i + k]);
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
#endif

template <double (*one_by_one)(double)>
void each_one_by_one(const double* __restrict n, double* __restrict x, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) x[i] = one_by_one(n[i]);
}

}  // namespace

void trigamma_each(const double* __restrict n, double* __restrict x, std::uint64_t count) {
#if defined(__x86_64__)
  if (has_avx()) {
    trigamma_each_avx(n, x, count);
    assert(special_steps::each_agrees<trigamma>(n, x, count));
    return;
  }
#endif
  each_one_by_one<trigamma>(n, x, count);
}

void tetragamma_each(const double* __restrict n, double* __restrict x, std::uint64_t count) {
#if defined(__x86_64__)
  if (has_avx()) {
    tetragamma_each_avx(n, x, count);
    assert(special_steps::each_agrees<tetragamma>(n, x, count));
    return;
  }
#endif
  each_one_by_one<tetragamma>(n, x, count);
}

void logfact_each(const double* __restrict n, double* __restrict x, std::uint64_t count) {
#if defined(__x86_64__)
  if (special_lanes::has_avx2_fma()) {
    special_lanes::logfact_each_avx2(n, x, count);
    assert(special_steps::each_agrees<logfact>(n, x, count));
    return;
  }
  if (has_avx()) {
    logfact_each_avx(n, x, count);
    assert(special_steps::each_agrees<logfact>(n, x, count));
    return;
  }
#endif
  each_one_by_one<logfact>(n, x, count);
}
