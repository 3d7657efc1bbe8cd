// valuetally's slots of a block of x: the one interface, slots_of, and the
// choice, made here alone, of the form that forms them (AVX2 where the
// processor has it, else SSE2 on x86-64; NEON on arm64; the portable form for
// what is left of a line). Every form gives the same slots as the portable
// one, which the debug build checks for every block.
#pragma once

#include <cassert>
#include <cstdint>

#include "commands/valuetally/slots_avx2.h"
#include "commands/valuetally/slots_neon.h"
#include "commands/valuetally/slots_portable.h"
#include "commands/valuetally/slots_sse2.h"

namespace {

constexpr std::uint32_t kBlock = 256;  // elements whose slots are formed at a time

#ifndef NDEBUG
// True when the slots s of len elements of x are those of slot_of: the same
// slot where slot_of gives one below kNoSlot, kNoSlot or more where it does
// not; and top is the largest of them.
template <class T>
bool slots_agree(const T* x, std::uint32_t len, const std::uint32_t* s, std::uint32_t top) {
  std::uint32_t largest = 0;
  for (std::uint32_t k = 0; k < len; ++k) {
    const std::uint32_t slot = slot_of(x[k]);
    if (slot < kNoSlot ? s[k] != slot : s[k] < kNoSlot) return false;
    largest = s[k] > largest ? s[k] : largest;
  }
  return largest == top;
}
#endif

// The slots of len elements into s; returns the largest. A cache line of x at
// a time, each line with a hint to fetch the line kAhead bytes further on:
// blocks of slots alternate with counting, which would otherwise leave the
// reading of x waiting at every page. Truncation to 32 bits in the vector unit
// gives 0x80000000 for NaN and for every value out of its range, which becomes
// kNoSlot; values above -1 and below 1 give 0 and wrap to 2^32 - 1. The 64-bit
// integer classes, whose slots need a 64-bit comparison, go one by one unless
// the processor has AVX2. On arm64 every class goes through the vector unit
// (see eight_values_neon).
template <class T>
std::uint32_t slots_of(const T* __restrict x, std::uint32_t len, std::uint32_t* __restrict s) {
  assert(len <= kBlock);
  std::uint32_t top = 0;
  std::uint32_t k = 0;
#if defined(__x86_64__)
  if (has_avx2()) {
    k = len / (64 / sizeof(T)) * (64 / sizeof(T));
    top = line_slots_avx2(x, k, s);
  }
#endif
#if defined(__aarch64__)
  k = len / (64 / sizeof(T)) * (64 / sizeof(T));
  top = line_slots_neon(x, k, s);
#endif
#if defined(__SSE2__)
  top = line_slots_sse2(x, k, len, s, top);
#endif
  top = slots_one_by_one(x, k, len, s, top);
  assert(slots_agree(x, len, s, top));
  return top;
}

}  // namespace
