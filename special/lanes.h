// The four-lane vectors of the special-function library's element loops, and
// what special/lanes.cpp takes from special/log_lanes.cpp (x86-64 alone).
// Private to the library.
#pragma once

#include <cstdint>

#if defined(__x86_64__)
#pragma GCC diagnostic ignored "-Wpsabi"  // vectors pass only between always-inlined steps (special/steps.h)

namespace special_lanes {

typedef double lanes __attribute__((vector_size(32)));
typedef long long lane_mask __attribute__((vector_size(32)));

__attribute__((always_inline)) inline bool any_lane(const lane_mask& m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }
__attribute__((always_inline)) inline bool every_lane(const lane_mask& m) { return (m[0] & m[1] & m[2] & m[3]) != 0; }

// True where the processor has AVX2 and FMA and the platform's log is glibc's:
// then logfact_each_avx2 and the library's own logarithm serve.
bool has_avx2_fma();

// logfact of every element, bit for bit, with the library's own logarithm
// (special/log_lanes.cpp); only where has_avx2_fma().
__attribute__((target("avx2,fma"))) void logfact_each_avx2(const double* __restrict n, double* __restrict x, std::uint64_t count);

}  // namespace special_lanes
#endif
