// h = valuetally(x) and h = valuetally(x, n): how often each value 1..n occurs
// in x, as a 1-by-n double row. Without n, n is the largest value in x.
//
// Every element becomes an unsigned 64-bit value v: floating-point elements by
// the count conversion, integer elements by sign or zero extension to 64 bits
// (so a negative integer is a huge v). A v of 0 or above n is refused.
//
// The counting reads x once, a block at a time: the block's slots (v - 1) are
// formed side by side in 32 bits together with their largest, then counted
// into tables in scratch memory, which are added into the row at the end. A
// narrow row gets four tables of 32-bit counters, so that a run of equal
// values does not wait on its own stores; a wider row one table of byte counters, a
// quarter of the memory that its scattered increments have to reach, with a
// list of the counters that wrapped (see ByteCounts). A block is counted only once its largest
// slot is known to fit, so the counting itself tests nothing. Without n the
// tables grow with the largest slot seen, so that the maximum and the counts
// come from that one reading; an element that the tables cannot take (v of 0,
// of 2^31 or more, or a row too wide for them) sends the call back to the two
// readings in order: the maximum, then the count into the row. With n, a row
// of more bytes than x is made only after a first reading has found every
// element within it, so that a refusal never waits on the making of the row.
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#if defined(__aarch64__)
#include <arm_neon.h>
#endif

#include "gateway/convert.h"
#include "gateway/mexapi.h"
#include "gateway/numeric.h"
#include "platform/cpu_features.h"
#include "platform/huge_pages.h"

namespace {

// Slots of the 32-bit road: a v from 1 to 2^31 - 1 gives its slot v - 1; every
// other v gives kNoSlot or more, at or above every width this road serves.
constexpr std::uint32_t kNoSlot = 0x7FFFFFFF;
constexpr std::uint32_t kBlock = 256;        // elements whose slots are formed at a time
constexpr std::uint64_t kWidestNarrow = 2048;  // widest row counted in 32-bit tables

template <class T>
std::uint64_t value_of(T e) {
  if constexpr (std::is_floating_point_v<T>) {
    return toolbox::count_from_real(e);
  } else {
    return static_cast<std::uint64_t>(e);  // sign-extends the signed classes
  }
}

// The 32-bit slot of one element.
template <class T>
std::uint32_t slot_of(T e) {
  if constexpr (std::is_floating_point_v<T>) {
    const bool plain = e >= T(1) && e < T(2147483648.0);  // NaN is not
    return plain ? static_cast<std::uint32_t>(e) - 1u : kNoSlot;
  } else if constexpr (sizeof(T) <= 4) {
    return static_cast<std::uint32_t>(e) - 1u;  // 0 and negative values wrap to 2^31 - 1 or more
  } else {
    const std::uint64_t slot = static_cast<std::uint64_t>(e) - 1;
    return slot < kNoSlot ? static_cast<std::uint32_t>(slot) : kNoSlot;
  }
}

#if defined(__SSE2__)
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
#endif

#if defined(__x86_64__)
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

// The whole lines of slots_of below with eight lanes, whose unsigned maximum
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
#endif

#if defined(__aarch64__)
// Eight elements as two vectors of four 32-bit lanes, each v as the slot v - 1
// takes it: floating-point elements truncated with saturation (0 for NaN, for
// negative values and for fractions below 1; 2^32 - 1 from 2^32 on), integer
// ones sign or zero extended, 64-bit ones narrowed with saturation. Every v
// that is not from 1 to 2^31 - 1 gives a slot of kNoSlot or more.
template <class T>
void eight_values_neon(const T* x, uint32x4_t v[2]) {
  if constexpr (std::is_same_v<T, double>) {
    for (int h = 0; h < 2; ++h)
      v[h] = vcombine_u32(vqmovn_u64(vcvtq_u64_f64(vld1q_f64(x + 4 * h))),
                          vqmovn_u64(vcvtq_u64_f64(vld1q_f64(x + 4 * h + 2))));
  } else if constexpr (std::is_same_v<T, float>) {
    for (int h = 0; h < 2; ++h) v[h] = vcvtq_u32_f32(vld1q_f32(x + 4 * h));
  } else if constexpr (sizeof(T) == 8) {
    const std::uint64_t* u = reinterpret_cast<const std::uint64_t*>(x);  // negative values are huge
    for (int h = 0; h < 2; ++h) v[h] = vcombine_u32(vqmovn_u64(vld1q_u64(u + 4 * h)), vqmovn_u64(vld1q_u64(u + 4 * h + 2)));
  } else if constexpr (sizeof(T) == 4) {
    const std::uint32_t* u = reinterpret_cast<const std::uint32_t*>(x);
    for (int h = 0; h < 2; ++h) v[h] = vld1q_u32(u + 4 * h);
  } else if constexpr (sizeof(T) == 2) {
    if constexpr (std::is_signed_v<T>) {
      const int16x8_t e = vld1q_s16(reinterpret_cast<const std::int16_t*>(x));
      v[0] = vreinterpretq_u32_s32(vmovl_s16(vget_low_s16(e)));
      v[1] = vreinterpretq_u32_s32(vmovl_s16(vget_high_s16(e)));
    } else {
      const uint16x8_t e = vld1q_u16(reinterpret_cast<const std::uint16_t*>(x));
      v[0] = vmovl_u16(vget_low_u16(e));
      v[1] = vmovl_u16(vget_high_u16(e));
    }
  } else {
    if constexpr (std::is_signed_v<T>) {
      const int16x8_t e = vmovl_s8(vld1_s8(reinterpret_cast<const std::int8_t*>(x)));
      v[0] = vreinterpretq_u32_s32(vmovl_s16(vget_low_s16(e)));
      v[1] = vreinterpretq_u32_s32(vmovl_s16(vget_high_s16(e)));
    } else {
      const uint16x8_t e = vmovl_u8(vld1_u8(reinterpret_cast<const std::uint8_t*>(x)));
      v[0] = vmovl_u16(vget_low_u16(e));
      v[1] = vmovl_u16(vget_high_u16(e));
    }
  }
}

// The whole lines of slots_of below, eight elements at a time; returns the
// largest slot of the first `whole` elements (a multiple of the line).
template <class T>
std::uint32_t line_slots_neon(const T* __restrict x, std::uint32_t whole, std::uint32_t* __restrict s) {
  constexpr std::uint32_t kLine = 64 / sizeof(T);
  constexpr std::uintptr_t kAhead = 4096;
  const uint32x4_t one = vdupq_n_u32(1);
  uint32x4_t top[2] = {vdupq_n_u32(0), vdupq_n_u32(0)};
  for (std::uint32_t k = 0; k < whole; k += kLine) {
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(x + k) + kAhead));
    for (std::uint32_t j = k; j < k + kLine; j += 8) {
      uint32x4_t v[2];
      eight_values_neon(x + j, v);
      for (int h = 0; h < 2; ++h) {
        const uint32x4_t slots = vsubq_u32(v[h], one);
        top[h] = vmaxq_u32(top[h], slots);
        vst1q_u32(s + j + 4 * h, slots);
      }
    }
  }
  return vmaxvq_u32(vmaxq_u32(top[0], top[1]));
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
  std::uint32_t top = 0;
  std::uint32_t k = 0;
#if defined(__SSE2__)
  constexpr std::uint32_t kLine = 64 / sizeof(T);
  constexpr std::uintptr_t kAhead = 4096;
#endif
#if defined(__x86_64__)
  {
    if (has_avx2()) {
      k = len / kLine * kLine;
      top = line_slots_avx2(x, k, s);
    }
  }
#endif
#if defined(__aarch64__)
  k = len / (64 / sizeof(T)) * (64 / sizeof(T));
  top = line_slots_neon(x, k, s);
#endif
#if defined(__SSE2__)
  if constexpr (sizeof(T) <= 4 || std::is_same_v<T, double>) {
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
#endif
  for (; k < len; ++k) {
    s[k] = slot_of(x[k]);
    top = s[k] > top ? s[k] : top;
  }
  return top;
}

// Adds one count per slot into the row h itself; every slot is within it.
void count_in_row(const std::uint32_t* s, std::uint32_t len, double* h) {
  std::uint32_t k = 0;
  for (; k + 4 <= len; k += 4) {
#pragma GCC unroll 4
    for (std::uint32_t j = 0; j < 4; ++j) h[s[k + j]] += 1.0;
  }
  for (; k < len; ++k) h[s[k]] += 1.0;
}

// 32-bit tables: `lanes` tables of `bins` counters, one after the other,
// which the elements take in turn, so that a run of equal values does not
// wait on its own stores: four for rows of a few values, whose runs are the
// most common, two for the other narrow rows, one for a wide row. Each
// counter holds at most the element count of x, which the callers keep below
// 2^32.
std::uint64_t lanes_for(std::uint64_t bins) { return bins <= 256 ? 4 : bins <= kWidestNarrow ? 2 : 1; }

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
#if defined(__x86_64__)
  if (top < 8 && has_avx2()) {
    if (top < 4)
      count_few_avx2<4>(s, len, top, tables);
    else
      count_few_avx2<8>(s, len, top, tables);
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
  return sum;
}

// A wide row whose mean count is low counts in bytes: counters t[0..bins)
// that hold each count modulo 256, and the carries, a list of the slots whose
// counter wrapped, each entry worth 256. At first an increment does not look
// at what it wrote; the counters' sum, read at the end of each stretch of x,
// then tells whether one of them wrapped in it, as a wrap takes 255 from the
// sum instead of adding one. If one did, the stretch is taken back and counted
// again with checks, which stay on for the rest of the call.
struct ByteCounts {
  std::uint8_t* t;
  void* block;  // the scratch memory that holds t, or null when the row does
  std::uint64_t bins;
  std::uint32_t* carries;  // room for one entry per 256 elements of x
  std::uint32_t carried;
  bool checked;
  std::uint64_t sum;     // the counters' sum when the stretch began
  std::uint64_t begin;   // the stretch's first element
  std::uint64_t length;  // the elements after which its sum is read
};

constexpr std::uint64_t kFirstStretch = 1 << 16;

// Bytes for rows wider than the narrow ones whose mean count is below 128:
// with more, wraps are likely and the checks cost more than a 32-bit table.
bool bytes_pay(std::uint64_t count, std::uint64_t bins) { return bins > kWidestNarrow && count / 128 < bins; }

// The byte counts of `bins` counters held at t (cleared), for x of count
// elements; the carries' pages that no entry reaches are never touched.
ByteCounts new_byte_counts(std::uint8_t* t, std::uint64_t bins, std::uint64_t count, std::uint64_t begin) {
  std::uint32_t* carries = static_cast<std::uint32_t*>(mxMalloc((count / 256 + 1) * sizeof(std::uint32_t)));
  return ByteCounts{t, nullptr, bins, carries, 0, false, 0, begin, kFirstStretch};
}

// A cleared table of `bins` byte counters in scratch memory, kept by b. A
// table of half a megabyte or more is placed on huge pages of its own (see
// platform/huge_pages.h): faulted in 4 KiB at a time, its pages cost as much
// as a tenth of its counting.
void new_byte_table(ByteCounts& b, std::uint64_t bins) {
  if (bins < (std::uint64_t{1} << 19)) {
    b.block = mxCalloc(bins, 1);
    b.t = static_cast<std::uint8_t*>(b.block);
  } else {
    b.block = mxMalloc(toolbox_platform::block_for_huge_pages(bins));
    b.t = static_cast<std::uint8_t*>(toolbox_platform::on_huge_pages(b.block, bins));
    std::memset(b.t, 0, bins);
  }
  b.bins = bins;
}

// One count per slot, eight increments in flight; every slot within t.
void add_bytes(const std::uint32_t* __restrict s, std::uint32_t len, std::uint8_t* __restrict t) {
  std::uint32_t k = 0;
  for (; k + 8 <= len; k += 8) {
#pragma GCC unroll 8
    for (std::uint32_t j = 0; j < 8; ++j) t[s[k + j]] += 1;
  }
  for (; k < len; ++k) t[s[k]] += 1;
}

// The increments of add_bytes taken back.
void take_back_bytes(const std::uint32_t* __restrict s, std::uint32_t len, std::uint8_t* __restrict t) {
  for (std::uint32_t k = 0; k < len; ++k) t[s[k]] -= 1;
}

// add_bytes with a look at each counter written: one that wraps to 0 has
// passed another 256, and its slot joins the carries.
void add_bytes_checked(const std::uint32_t* __restrict s, std::uint32_t len, ByteCounts& b) {
  std::uint8_t* __restrict t = b.t;
  std::uint32_t* __restrict carries = b.carries;
  std::uint32_t carried = b.carried;
  auto one = [&](std::uint32_t slot) {
    const std::uint8_t c = static_cast<std::uint8_t>(t[slot] + 1);
    t[slot] = c;
    if (__builtin_expect(c == 0, 0)) carries[carried++] = slot;
  };
  std::uint32_t k = 0;
  for (; k + 8 <= len; k += 8) {
#pragma GCC unroll 8
    for (std::uint32_t j = 0; j < 8; ++j) one(s[k + j]);
  }
  for (; k < len; ++k) one(s[k]);
  b.carried = carried;
}

// The sum of n counters: sixteen at a time where the processor has SSE2,
// else eight at a time in the halves of 16-bit lanes of a 64-bit word, each
// lane added into the total before it can pass 2^16.
std::uint64_t sum_of_bytes(const std::uint8_t* t, std::uint64_t n) {
  std::uint64_t sum = 0, k = 0;
#if defined(__SSE2__)
  __m128i lanes = _mm_setzero_si128();
  for (; k + 16 <= n; k += 16)
    lanes = _mm_add_epi64(lanes, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + k)),
                                               _mm_setzero_si128()));
  sum = static_cast<std::uint64_t>(_mm_cvtsi128_si64(lanes)) +
        static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(lanes, lanes)));
#else
  constexpr std::uint64_t kLow = 0x00FF00FF00FF00FFu;
  while (k + 8 <= n) {
    std::uint64_t lanes = 0;
    for (int words = 0; words < 128 && k + 8 <= n; ++words, k += 8) {  // 128 * 510 < 2^16
      std::uint64_t w;
      std::memcpy(&w, t + k, sizeof w);
      lanes += (w & kLow) + ((w >> 8) & kLow);
    }
    for (int shift = 0; shift < 64; shift += 16) sum += (lanes >> shift) & 0xFFFF;
  }
#endif
  for (; k < n; ++k) sum += t[k];
  return sum;
}

// Ends the stretch that reaches element `end` of x: its sum read, and, where
// a counter wrapped in it, its elements taken back and counted again with
// checks. The stretch starts at the beginning of a block of x, as its blocks
// were counted.
template <class T>
void settle_stretch(ByteCounts& b, const T* x, std::uint64_t end) {
  const std::uint64_t sum = sum_of_bytes(b.t, b.bins);
  if (sum == b.sum + (end - b.begin)) {
    b.sum = sum;
    b.begin = end;
    const std::uint64_t most = 4 * b.bins > kFirstStretch ? 4 * b.bins : kFirstStretch;
    b.length = 2 * b.length < most ? 2 * b.length : most;
    return;
  }
  std::uint32_t s[kBlock];
  for (int again = 0; again < 2; ++again) {
    for (std::uint64_t i = b.begin; i < end; i += kBlock) {
      const std::uint32_t len = end - i < kBlock ? static_cast<std::uint32_t>(end - i) : kBlock;
      slots_of(x + i, len, s);
      if (again)
        add_bytes_checked(s, len, b);
      else
        take_back_bytes(s, len, b.t);
    }
  }
  b.checked = true;
}

// Counts one block of x, elements i to i + len whose slots are s, every one
// within the counters.
template <class T>
void count_in_bytes(ByteCounts& b, const T* x, std::uint64_t i, const std::uint32_t* s, std::uint32_t len) {
  if (b.checked) return add_bytes_checked(s, len, b);
  add_bytes(s, len, b.t);
  if (i + len - b.begin >= b.length) settle_stretch(b, x, i + len);
}

// Ends the last stretch of x, of count elements.
template <class T>
void settle_all(ByteCounts& b, const T* x, std::uint64_t count) {
  if (!b.checked && count > b.begin) settle_stretch(b, x, count);
}

// Writes the counts held by b, the first w of its counters and its carries,
// into the row h, and gives back the carries. The counters may be h's own
// first w bytes: bin k's double, bytes 8 k to 8 k + 7, is written from the
// last bin back, once the counters it covers (of bin k or above) have been
// read.
void bytes_into_row(ByteCounts& b, std::uint64_t w, double* h) {
  for (std::uint64_t k = w; k-- > 0;) {
    const double v = b.t[k];
    h[k] = v;
  }
  for (std::uint32_t k = 0; k < b.carried; ++k) h[b.carries[k]] += 256.0;
  mxFree(b.carries);
}

// Ends the call, once the scratch memory is given back.
void out_of_bounds(void* scratch) {
  if (scratch) mxFree(scratch);
  mexErrMsgTxt("value out of bounds");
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

// Counts x into the row h of width w; an element out of 1..w ends the call
// (the row is then the host's to discard, so its counts do not matter). Rows
// no wider than x is long count in tables that are then written into h;
// wider rows count in h itself. A wide row holds its one table in its own
// first bytes (the host has cleared it), widened in place at the end: such a
// row is past the caches, and a table beside it would be more to bring in, or
// to fault in.
template <class T>
void tally(const T* x, std::uint64_t count, std::uint64_t w, double* h) {
  if (w > kNoSlot) {  // a row of 2^31 entries or more: every slot in 64 bits
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t slot = value_of(x[i]) - 1;  // v = 0 wraps above every width
      if (slot >= w) mexErrMsgTxt("value out of bounds");
      h[slot] += 1.0;
    }
    return;
  }
  const bool tables_pay = count <= 0xFFFFFFFF && w > 0 && w <= count;
  const bool in_bytes = tables_pay && bytes_pay(count, w);
  const std::uint64_t lanes = lanes_for(w);
  const bool in_row = tables_pay && !in_bytes && lanes == 1;
  std::uint32_t* tables = !tables_pay || in_bytes ? nullptr
                          : in_row                ? reinterpret_cast<std::uint32_t*>(h)
                                                  : new_tables(lanes, w);
  ByteCounts b{};
  if (in_bytes) b = new_byte_counts(reinterpret_cast<std::uint8_t*>(h), w, count, 0);
  std::uint32_t s[kBlock];
  for (std::uint64_t i = 0; i < count; i += kBlock) {
    const std::uint32_t len = count - i < kBlock ? static_cast<std::uint32_t>(count - i) : kBlock;
    const std::uint32_t top = slots_of(x + i, len, s);
    if (top >= w) return out_of_bounds(in_bytes ? b.carries : in_row ? nullptr : tables);
    if (in_bytes)
      count_in_bytes(b, x, i, s, len);
    else if (tables)
      count_in_tables(s, len, top, tables, lanes, w);
    else
      count_in_row(s, len, h);
  }
  if (in_bytes) {
    settle_all(b, x, count);
    bytes_into_row(b, w, h);
  } else if (in_row) {
    widen_in_place(h, w);
  } else if (tables) {
    for (std::uint64_t k = 0; k < w; ++k) h[k] = static_cast<double>(total_of(tables, lanes, w, k));
    mxFree(tables);
  }
}

// True when one of len elements (a multiple of four) is greater than bound;
// NaN never is.
template <class T>
bool any_greater(const T* x, std::uint64_t len, T bound) {
#if defined(__SSE2__)
  if constexpr (std::is_same_v<T, double>) {
    const __m128d b = _mm_set1_pd(bound);
    __m128d m0 = _mm_setzero_pd(), m1 = _mm_setzero_pd();
    for (std::uint64_t k = 0; k < len; k += 4) {
      m0 = _mm_or_pd(m0, _mm_cmpgt_pd(_mm_loadu_pd(x + k), b));
      m1 = _mm_or_pd(m1, _mm_cmpgt_pd(_mm_loadu_pd(x + k + 2), b));
    }
    return _mm_movemask_pd(_mm_or_pd(m0, m1)) != 0;
  } else {
    const __m128 b = _mm_set1_ps(bound);
    __m128 m = _mm_setzero_ps();
    for (std::uint64_t k = 0; k < len; k += 4) m = _mm_or_ps(m, _mm_cmpgt_ps(_mm_loadu_ps(x + k), b));
    return _mm_movemask_ps(m) != 0;
  }
#else
  bool greater = false;
  for (std::uint64_t k = 0; k < len; ++k) greater |= x[k] > bound;
  return greater;
#endif
}

// The largest value of a non-empty x, read in fixed runs. Floating-point elements are compared before conversion, against
// the current maximum taken back to T, so a NaN or a negative element never
// replaces a maximum once it is set. Integer elements compare as unsigned
// 64-bit values after widening, which is the unsigned order of their own bits,
// so the blocks take the maximum in the class's own width, unsigned.
template <class T>
std::uint64_t maximum_of(const T* x, std::uint64_t count) {
  constexpr std::uint64_t kRun = 64;
  std::uint64_t max = value_of(x[0]);
  if constexpr (std::is_floating_point_v<T>) {
    T bound = static_cast<T>(max);
    auto replace_from = [&](std::uint64_t begin, std::uint64_t end) {
      for (std::uint64_t i = begin; i < end; ++i) {
        if (x[i] > bound) {
          max = value_of(x[i]);
          bound = static_cast<T>(max);
        }
      }
    };
    // A run in which no element is greater than the bound changes nothing;
    // only runs that hold a greater one are walked element by element.
    std::uint64_t i = 1;
    for (; i + kRun <= count; i += kRun) {
      if (any_greater(x + i, kRun, bound)) replace_from(i, i + kRun);
    }
    replace_from(i, count);
  } else {
    using U = std::make_unsigned_t<T>;
    U top = static_cast<U>(x[0]);
    std::uint64_t i = 1;
    for (; i + kRun <= count; i += kRun) {
      U run = 0;
      for (std::uint64_t k = i; k < i + kRun; ++k) run = static_cast<U>(x[k]) > run ? static_cast<U>(x[k]) : run;
      top = run > top ? run : top;
    }
    for (; i < count; ++i) top = static_cast<U>(x[i]) > top ? static_cast<U>(x[i]) : top;
    max = value_of(static_cast<T>(top));
  }
  return max;
}

// True when every element of x has a v from 1 to w: the check that a row
// wider than x takes before it is made, so that a refusal costs a reading of
// x and not the making of the row.
template <class T>
bool all_within(const T* x, std::uint64_t count, std::uint64_t w) {
  if (w > kNoSlot) {
    for (std::uint64_t i = 0; i < count; ++i)
      if (value_of(x[i]) - 1 >= w) return false;  // v = 0 wraps above every width
    return true;
  }
  std::uint32_t s[kBlock];
  for (std::uint64_t i = 0; i < count; i += kBlock) {
    const std::uint32_t len = count - i < kBlock ? static_cast<std::uint32_t>(count - i) : kBlock;
    if (slots_of(x + i, len, s) >= w) return false;
  }
  return true;
}

// The tally row, 1-by-width and cleared, in the first output slot. A width the
// host cannot allocate ends the call inside the host (in Octave, the gateway's
// creation refuses a row whose bytes exceed Octave's index type).
double* create_row(mxArray* plhs[], std::uint64_t width) {
  plhs[0] = mxCreateDoubleMatrix(1, static_cast<mwSize>(width), mxREAL);
  return mxGetPr(plhs[0]);
}

// valuetally(x) in one reading: counts into tables that grow to the largest
// slot seen, then makes the row as wide as the largest value. The tables are
// 32-bit ones while they are narrow or their mean count high, byte counts
// once they are wider (see bytes_pay). Returns false, having made nothing and
// kept no scratch memory, when some element has a v of 0 or of 2^31 or more,
// or when the tables would outgrow limit bins; the maximum of such an x is
// then found the ordinary way. Slots of valid elements are v - 1, so the
// largest value is the last bin that counted anything, and the largest slot
// of a floating-point x is that of its largest element, as the maximum of the
// two readings finds it.
template <class T>
bool tally_growing(const T* x, std::uint64_t count, mxArray* plhs[]) {
  if (count > 0xFFFFFFFF) return false;
  const std::uint64_t limit = count / 2 > kWidestNarrow ? count / 2 : kWidestNarrow;  // below kNoSlot: count < 2^32
  std::uint64_t bins = 0, lanes = 1;
  std::uint32_t* tables = nullptr;  // the 32-bit tables, until bytes pay
  ByteCounts b{};                   // the byte counts from then on
  std::uint32_t s[kBlock];
  for (std::uint64_t i = 0; i < count; i += kBlock) {
    const std::uint32_t len = count - i < kBlock ? static_cast<std::uint32_t>(count - i) : kBlock;
    const std::uint32_t top = slots_of(x + i, len, s);
    if (top >= bins) {
      // The block holds a slot the tables do not reach: grow them to twice
      // their width, or wider if that slot needs it.
      std::uint64_t wider = bins < 32 ? 64 : 2 * bins;
      while (wider <= top) wider *= 2;
      if (wider > limit) wider = limit;
      if (top >= wider) {  // kNoSlot is above every limit
        if (tables) mxFree(tables);
        if (b.block) mxFree(b.block);
        if (b.carries) mxFree(b.carries);
        return false;
      }
      if (!bytes_pay(count, wider)) {
        const std::uint64_t wider_lanes = lanes_for(wider);
        std::uint32_t* grown = new_tables(wider_lanes, wider);
        for (std::uint64_t k = 0; k < bins; ++k)
          grown[k] = static_cast<std::uint32_t>(total_of(tables, lanes, bins, k));  // below 2^32: counts of x
        if (tables) mxFree(tables);
        tables = grown;
        lanes = wider_lanes;
      } else if (b.t) {
        void* old = b.block;
        const std::uint8_t* counters = b.t;
        new_byte_table(b, wider);
        std::memcpy(b.t, counters, bins);
        mxFree(old);
      } else {  // from the 32-bit tables: each count as its counter and its carries
        b = new_byte_counts(nullptr, 0, count, i);
        new_byte_table(b, wider);
        for (std::uint64_t k = 0; k < bins; ++k) {
          const std::uint64_t c = total_of(tables, lanes, bins, k);
          b.t[k] = static_cast<std::uint8_t>(c);
          b.sum += b.t[k];
          for (std::uint64_t n = c / 256; n > 0; --n) b.carries[b.carried++] = static_cast<std::uint32_t>(k);
        }
        if (tables) mxFree(tables);
        tables = nullptr;
      }
      bins = wider;
    }
    if (b.t)
      count_in_bytes(b, x, i, s, len);
    else
      count_in_tables(s, len, top, tables, lanes, bins);
  }
  std::uint64_t width = bins;
  if (b.t) {
    settle_all(b, x, count);
    while (width > 0 && b.t[width - 1] == 0) --width;
    for (std::uint32_t k = 0; k < b.carried; ++k) width = b.carries[k] >= width ? b.carries[k] + 1 : width;
    bytes_into_row(b, width, create_row(plhs, width));
    mxFree(b.block);
  } else {
    while (width > 0 && total_of(tables, lanes, bins, width - 1) == 0) --width;
    double* h = create_row(plhs, width);
    for (std::uint64_t k = 0; k < width; ++k) h[k] = static_cast<double>(total_of(tables, lanes, bins, k));
    mxFree(tables);
  }
  return true;
}

// The width given as n: its one element read in its own class, a floating-point
// one by the count conversion, an integer, logical or character one as its value
// widened to 64 bits.
std::uint64_t width_from(const mxArray* n) {
  std::uint64_t width = 0;
  if (!toolbox::with_first_element(n, [&](auto e) { width = value_of(e); }))
    mexErrMsgTxt("n is not a supported type");
  return width;
}

}  // namespace

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 1 || nrhs > 2) mexErrMsgTxt("Usage: h = valuetally(x, n)");
  const mxArray* x = prhs[0];
  const mxClassID cls = mxGetClassID(x);
  const std::uint64_t count = toolbox::element_count(x);
  if (mxIsSparse(x)) mexErrMsgTxt("Cannot handle sparse matrices.  Sorry.");

  if (nrhs == 2) {
    const mxArray* n = prhs[1];
    if (toolbox::element_count(n) != 1) mexErrMsgTxt("n is not scalar.");
    const std::uint64_t width = width_from(n);
    // A row of more bytes than x is made once x is known to fit in it.
    const std::uint64_t x_bytes = count * static_cast<std::uint64_t>(mxGetElementSize(x));
    if (toolbox::is_numeric_class(cls) && width > x_bytes / 8) {
      toolbox::dispatch_numeric(cls, [&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        if (!all_within(static_cast<const T*>(mxGetData(x)), count, width)) mexErrMsgTxt("value out of bounds");
      });
    }
    double* h = create_row(plhs, width);
    if (!toolbox::is_numeric_class(cls)) mexErrMsgTxt("First argument is not a supported type");
    toolbox::dispatch_numeric(cls, [&](auto* tag) {
      using T = std::remove_pointer_t<decltype(tag)>;
      tally(static_cast<const T*>(mxGetData(x)), count, width, h);
    });
    return;
  }

  if (!toolbox::is_numeric_class(cls)) mexErrMsgTxt("First argument is not a supported type");
  if (count == 0) {
    create_row(plhs, 0);  // an empty x gives a 1-by-0 row
    return;
  }
  toolbox::dispatch_numeric(cls, [&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    const T* data = static_cast<const T*>(mxGetData(x));
    if (tally_growing(data, count, plhs)) return;
    const std::uint64_t width = maximum_of(data, count);
    tally(data, count, width, create_row(plhs, width));
  });
}
