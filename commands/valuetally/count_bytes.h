// valuetally's byte counters with their carries (Counting::bytes_in_row, and
// the growing tables once bytes pay): counting a block, reading the counters'
// sum at the end of each stretch of x, and counting a stretch again with
// checks where a counter wrapped in it. The promise the rest relies on: the
// counters' sum plus 256 for each carry equals the elements counted, which
// the debug build checks wherever a stretch is counted again and at the end.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cassert>
#include <cstdint>
#include <cstring>

#include "commands/valuetally/choice.h"
#include "commands/valuetally/count_row.h"
#include "commands/valuetally/slots.h"
#include "gateway/mexapi.h"
#include "platform/huge_pages.h"

namespace {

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

// The byte counts of `bins` counters held at t (cleared), for x of count
// elements; the carries' pages that no entry reaches are never touched.
ByteCounts new_byte_counts(std::uint8_t* t, std::uint64_t bins, std::uint64_t count, std::uint64_t begin) {
  std::uint32_t* carries = static_cast<std::uint32_t*>(mxMalloc((count / 256 + 1) * sizeof(std::uint32_t)));
  return ByteCounts{t, nullptr, bins, carries, 0, false, 0, begin, kFirstStretch};
}

// A cleared table of `bins` byte counters in scratch memory, kept by b; from
// kHugePagesFrom bins on, on huge pages of its own (see choice.h).
void new_byte_table(ByteCounts& b, std::uint64_t bins) {
  if (bins < kHugePagesFrom) {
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
    static_assert(128 * 510 < 0x10000, "a 16-bit lane takes 128 words of two bytes");
    for (int words = 0; words < 128 && k + 8 <= n; ++words, k += 8) {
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

#ifndef NDEBUG
// The elements that b holds: its counters' sum and 256 for each carry.
std::uint64_t counted_in(const ByteCounts& b) { return sum_of_bytes(b.t, b.bins) + 256 * std::uint64_t{b.carried}; }
#endif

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
  [[maybe_unused]] const std::uint64_t carried = b.carried;  // none is added before the checks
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
  assert(counted_in(b) - 256 * carried == b.sum + (end - b.begin));
  b.checked = true;
}

// Counts one block of x, elements i to i + len whose slots are s, every one
// within the counters.
template <class T>
void count_in_bytes(ByteCounts& b, const T* x, std::uint64_t i, const std::uint32_t* s, std::uint32_t len) {
  assert(slots_within(s, len, b.bins));
  if (b.checked) return add_bytes_checked(s, len, b);
  add_bytes(s, len, b.t);
  if (i + len - b.begin >= b.length) settle_stretch(b, x, i + len);
}

// Ends the last stretch of x, of count elements, every one of which b then holds.
template <class T>
void settle_all(ByteCounts& b, const T* x, std::uint64_t count) {
  if (!b.checked && count > b.begin) settle_stretch(b, x, count);
  assert(counted_in(b) == count);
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
  for (std::uint32_t k = 0; k < b.carried; ++k) {
    assert(b.carries[k] < w);
    h[b.carries[k]] += 256.0;
  }
  mxFree(b.carries);
}

}  // namespace
