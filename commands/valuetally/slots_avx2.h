// valuetally's slots with AVX2, asked of the processor at the first call that
// needs it: eight elements at a time, the 64-bit integer classes too. Gives
// the slots of slot_of (slots_portable.h) below kNoSlot, and kNoSlot or more
// where slot_of does.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>
#include <type_traits>

#include "platform/cpu_features.h"

namespace {

// Four 64-bit integer elements as the low four 32-bit lanes, each v as it is
// where v - 1 is below 2^31 and 2^31 otherwise (v of 0, negative or at least
// 2^31 + 1), which becomes kNoSlot as slot_of makes it.
__attribute__((always_inline, target("avx2"))) inline __m128i four_wide_values(const void* x) {
  const __m256i v = _mm256_loadu_si256(static_cast<const __m256i*>(x));
  const __m256i small = _mm256_cmpeq_epi64(_mm256_srli_epi64(_mm256_sub_epi64(v, _mm256_set1_epi64x(1)), 31),
                                           _mm256_setzero_si256());
  const __m256i kept = _mm256_or_si256(_mm256_and_si256(small, v),
                                       _mm256_andnot_si256(small, _mm256_set1_epi64x(std::int64_t{1} << 31)));
  return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(kept, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
}

// Eight elements as 32-bit lanes, as four_values takes them (and the 64-bit
// integer classes as four_wide_values takes them).
template <class T>
__attribute__((always_inline, target("avx2"))) inline __m256i eight_values(const T* x) {
  if constexpr (std::is_same_v<T, double>) {
    const __m128i low = _mm256_cvttpd_epi32(_mm256_loadu_pd(x));
    const __m128i high = _mm256_cvttpd_epi32(_mm256_loadu_pd(x + 4));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
  } else if constexpr (std::is_same_v<T, float>) {
    return _mm256_cvttps_epi32(_mm256_loadu_ps(x));
  } else if constexpr (sizeof(T) == 1) {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(x));
    return std::is_signed_v<T> ? _mm256_cvtepi8_epi32(v) : _mm256_cvtepu8_epi32(v);
  } else if constexpr (sizeof(T) == 2) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x));
    return std::is_signed_v<T> ? _mm256_cvtepi16_epi32(v) : _mm256_cvtepu16_epi32(v);
  } else if constexpr (sizeof(T) == 4) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x));
  } else {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(four_wide_values(x)), four_wide_values(x + 4), 1);
  }
}

// The whole lines of slots_of (slots.h) with eight lanes, whose unsigned maximum
// takes one instruction: the four lanes' maximum, three dependent steps for
// every four elements, held the element loop back to well below the speed
// at which x can be read. Returns the largest slot of the first `whole`
// elements (a multiple of the line).
template <class T>
__attribute__((target("avx2"))) std::uint32_t line_slots_avx2(const T* __restrict x, std::uint32_t whole,
                                                              std::uint32_t* __restrict s) {
  constexpr std::uint32_t kLine = 64 / sizeof(T);
  constexpr std::uintptr_t kAhead = 4096;
  const __m256i one = _mm256_set1_epi32(1);
  __m256i top = _mm256_setzero_si256();
  for (std::uint32_t k = 0; k < whole; k += kLine) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(x + k) + kAhead));
    for (std::uint32_t j = k; j < k + kLine; j += 8) {
      const __m256i slots = _mm256_sub_epi32(eight_values(x + j), one);
      top = _mm256_max_epu32(top, slots);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(s + j), slots);
    }
  }
  __m128i half = _mm_max_epu32(_mm256_castsi256_si128(top), _mm256_extracti128_si256(top, 1));
  half = _mm_max_epu32(half, _mm_shuffle_epi32(half, 0x4E));
  half = _mm_max_epu32(half, _mm_shuffle_epi32(half, 0xB1));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(half));
}

// AVX2, asked of the processor at the first call that needs it, never at load.
int avx2_known = 0;  // 0: not asked yet, 1: available, 2: not

bool has_avx2() {
  if (avx2_known == 0) avx2_known = toolbox_cpu::read_features().avx2 ? 1 : 2;
  return avx2_known == 1;
}

}  // namespace
#endif
