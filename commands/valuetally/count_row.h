// valuetally's counting straight into the row of doubles, and the widening of
// a 32-bit table held in the row's own first half (Counting::table_in_row)
// into its doubles. Every slot counted lies within the row.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>

namespace {

#ifndef NDEBUG
// True when each of the len slots lies below bins.
bool slots_within(const std::uint32_t* s, std::uint32_t len, std::uint64_t bins) {
  for (std::uint32_t k = 0; k < len; ++k)
    if (s[k] >= bins) return false;
  return true;
}
#endif

// Adds one count per slot into the row h itself, of width w; every slot is within it.
void count_in_row(const std::uint32_t* s, std::uint32_t len, double* h, [[maybe_unused]] std::uint64_t w) {
  assert(slots_within(s, len, w));
  std::uint32_t k = 0;
  for (; k + 4 <= len; k += 4) {
#pragma GCC unroll 4
    for (std::uint32_t j = 0; j < 4; ++j) h[s[k + j]] += 1.0;
  }
  for (; k < len; ++k) h[s[k]] += 1.0;
}

// Widens the 32-bit counts in the first 4 w bytes of h into the doubles of h,
// from the last bin back: bin b's double covers the counts of bins 2 b and
// 2 b + 1, both read by then.
void widen_in_place(double* h, std::uint64_t w) {
  unsigned char* bytes = reinterpret_cast<unsigned char*>(h);
  for (std::uint64_t b = w; b-- > 0;) {
    std::uint32_t c;
    std::memcpy(&c, bytes + 4 * b, sizeof c);
    const double v = c;
    std::memcpy(bytes + 8 * b, &v, sizeof v);
  }
}

}  // namespace
