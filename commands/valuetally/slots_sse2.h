// valuetally's slots with SSE2, which every x86-64 processor has: four
// elements at a time, the largest slot kept in two maxima side by side. Gives
// the slots of slot_of (slots_portable.h) below kNoSlot, and kNoSlot or more
// where slot_of does. The 64-bit integer classes, whose slots need a 64-bit
// comparison, are left to the other forms.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

// The largest of four unsigned 32-bit lanes, as SSE2 compares only signed
// ones: both sides are kept with their top bit flipped, which turns the
// unsigned order into the signed one.
inline __m128i larger_flipped(__m128i flipped_max, __m128i slots) {
  const __m128i flipped = _mm_xor_si128(slots, _mm_set1_epi32(INT32_MIN));
  const __m128i greater = _mm_cmpgt_epi32(flipped, flipped_max);
  return _mm_or_si128(_mm_and_si128(greater, flipped), _mm_andnot_si128(greater, flipped_max));
}

inline std::uint32_t largest_of_flipped(__m128i flipped_max) {
  alignas(16) std::uint32_t lane[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lane), flipped_max);
  std::uint32_t top = 0;
  for (std::uint32_t l : lane) top = (l ^ 0x80000000u) > top ? l ^ 0x80000000u : top;
  return top;
}

// Four elements as 32-bit lanes, each as slot_of takes it before its - 1:
// floating-point ones truncated, integer ones sign or zero extended.
template <class T>
__m128i four_values(const T* x) {
  if constexpr (std::is_same_v<T, double>) {
    return _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_loadu_pd(x)), _mm_cvttpd_epi32(_mm_loadu_pd(x + 2)));
  } else if constexpr (std::is_same_v<T, float>) {
    return _mm_cvttps_epi32(_mm_loadu_ps(x));
  } else {
    __m128i v;
    if constexpr (sizeof(T) == 1) {
      std::int32_t bytes;
      std::memcpy(&bytes, x, sizeof bytes);
      v = _mm_cvtsi32_si128(bytes);
    } else if constexpr (sizeof(T) == 2) {
      v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(x));
    } else {
      v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x));
    }
    if constexpr (sizeof(T) == 1) {
      v = std::is_signed_v<T> ? _mm_srai_epi32(_mm_unpacklo_epi16(_mm_unpacklo_epi8(v, v), _mm_unpacklo_epi8(v, v)), 24)
                              : _mm_unpacklo_epi16(_mm_unpacklo_epi8(v, _mm_setzero_si128()), _mm_setzero_si128());
    } else if constexpr (sizeof(T) == 2) {
      v = std::is_signed_v<T> ? _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16) : _mm_unpacklo_epi16(v, _mm_setzero_si128());
    }
    return v;
  }
}

// The whole cache lines of x from element k on, of len elements, into s, each
// line with a hint to fetch the line kAhead bytes further on; k is left at the
// first element not taken. Returns the largest of their slots and top.
template <class T>
inline std::uint32_t line_slots_sse2(const T* __restrict x, std::uint32_t& k, std::uint32_t len,
                                     std::uint32_t* __restrict s, std::uint32_t top) {
  if constexpr (sizeof(T) <= 4 || std::is_same_v<T, double>) {
    constexpr std::uint32_t kLine = 64 / sizeof(T);
    constexpr std::uintptr_t kAhead = 4096;
    // Two maxima, each taking every other four elements, so that neither
    // waits on the other's steps.
    constexpr std::uint32_t kMaxima = kLine / 4 < 2 ? 1 : 2;
    __m128i flipped_max[kMaxima];
    for (__m128i& m : flipped_max) m = _mm_set1_epi32(INT32_MIN);  // 0, flipped
    for (; k + kLine <= len; k += kLine) {
      __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(x + k) + kAhead));
#pragma GCC unroll 16
      for (std::uint32_t j = 0; j < kLine; j += 4) {
        const __m128i slots = _mm_sub_epi32(four_values(x + k + j), _mm_set1_epi32(1));
        flipped_max[(j / 4) % kMaxima] = larger_flipped(flipped_max[(j / 4) % kMaxima], slots);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(s + k + j), slots);
      }
    }
    for (const __m128i& m : flipped_max) {
      const std::uint32_t four_lanes_top = largest_of_flipped(m);
      top = four_lanes_top > top ? four_lanes_top : top;
    }
  }
  return top;
}

}  // namespace
#endif
