// valuetally's 32-bit tables in scratch memory (the layout of lanes_for in
// choice.h): one count per slot into the lanes in turn, a block of a few
// values by comparisons where the processor has AVX2, and a bin's total over
// the lanes. Every slot counted lies within the tables, and no bin's total
// reaches 2^32: the callers count at most 2^32 - 1 elements.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <cassert>
#include <cstdint>

#include "commands/valuetally/choice.h"
#include "commands/valuetally/count_row.h"
#include "commands/valuetally/slots.h"
#include "gateway/mexapi.h"

namespace {

// Cleared tables of `lanes` times `bins` counters.
std::uint32_t* new_tables(std::uint64_t lanes, std::uint64_t bins) {
  return static_cast<std::uint32_t*>(mxCalloc(lanes * bins, sizeof(std::uint32_t)));
}

#if defined(__x86_64__)
// Counts one block's slots, every one below kValues, into table[0..top] (top
// the largest of them) by comparing eight at a time with each value. With so
// few values the tables would see the same few counters again and again, and
// an increment would wait for the one before it, or be undone when the
// processor has guessed that it need not wait.
template <std::uint32_t kValues>
__attribute__((target("avx2"))) void count_few_avx2(const std::uint32_t* s, std::uint32_t len, std::uint32_t top,
                                                   std::uint32_t* table) {
  assert(top < kValues);
  __m256i counts[kValues];
  for (__m256i& c : counts) c = _mm256_setzero_si256();
  std::uint32_t k = 0;
  for (; k + 8 <= len; k += 8) {
    const __m256i slots = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + k));
#pragma GCC unroll 8
    for (std::uint32_t v = 0; v < kValues; ++v)
      counts[v] = _mm256_sub_epi32(counts[v], _mm256_cmpeq_epi32(slots, _mm256_set1_epi32(static_cast<int>(v))));
  }
  for (std::uint32_t v = 0; v <= top; ++v) {  // lanes of at most kBlock / 8 each
    __m128i c = _mm_add_epi32(_mm256_castsi256_si128(counts[v]), _mm256_extracti128_si256(counts[v], 1));
    c = _mm_add_epi32(c, _mm_shuffle_epi32(c, 0x4E));
    c = _mm_add_epi32(c, _mm_shuffle_epi32(c, 0xB1));
    table[v] += static_cast<std::uint32_t>(_mm_cvtsi128_si32(c));
  }
  for (; k < len; ++k) table[s[k]] += 1;
}
#endif

// One count per slot into kLanes tables in turn, eight increments in flight.
template <std::uint64_t kLanes>
void count_in_lanes(const std::uint32_t* s, std::uint32_t len, std::uint32_t* tables, std::uint64_t bins) {
  std::uint32_t* t[kLanes];
  for (std::uint64_t j = 0; j < kLanes; ++j) t[j] = tables + j * bins;
  std::uint32_t k = 0;
  for (; k + 8 <= len; k += 8) {
#pragma GCC unroll 8
    for (std::uint32_t j = 0; j < 8; ++j) t[j % kLanes][s[k + j]] += 1;
  }
  for (; k < len; ++k) t[0][s[k]] += 1;
}

// Counts one block's slots, the largest of which is top, into the tables;
// a block of four or eight values at most by comparisons, where the processor
// has AVX2.
void count_in_tables(const std::uint32_t* s, std::uint32_t len, std::uint32_t top, std::uint32_t* tables,
                     std::uint64_t lanes, std::uint64_t bins) {
  assert(slots_within(s, len, bins) && top < bins);
#if defined(__x86_64__)
  if (top < kCompareBelow && has_avx2()) {
    if (top < kCompareBelow / 2)
      count_few_avx2<kCompareBelow / 2>(s, len, top, tables);
    else
      count_few_avx2<kCompareBelow>(s, len, top, tables);
    return;
  }
#else
  (void)top;
#endif
  switch (lanes) {
    case 1: return count_in_lanes<1>(s, len, tables, bins);
    case 2: return count_in_lanes<2>(s, len, tables, bins);
    default: return count_in_lanes<4>(s, len, tables, bins);
  }
}

// Bin b summed over the lanes; exact, since together they hold fewer than
// 2^32 counts.
std::uint64_t total_of(const std::uint32_t* tables, std::uint64_t lanes, std::uint64_t bins, std::uint64_t b) {
  std::uint64_t sum = 0;
  for (std::uint64_t j = 0; j < lanes; ++j) sum += tables[j * bins + b];
  assert(sum <= 0xFFFFFFFF);
  return sum;
}

}  // namespace
