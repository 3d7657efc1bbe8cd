// valuetally's readings of x: with n, the check that x fits in a row wider
// than x (all_within) and the tally into the row (tally, on the road that
// counting_for picks); without n, the one reading into growing tables
// (tally_growing) and, for an x they cannot take, the maximum (maximum_of)
// before the tally. Each either fills the row with the counts of every
// element or ends the call with "value out of bounds", having given back its
// scratch memory.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cassert>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "commands/valuetally/choice.h"
#include "commands/valuetally/count_bytes.h"
#include "commands/valuetally/count_row.h"
#include "commands/valuetally/count_tables.h"
#include "commands/valuetally/slots.h"
#include "gateway/mexapi.h"

namespace {

// Ends the call, once the scratch memory is given back.
void out_of_bounds(void* scratch) {
  if (scratch) mxFree(scratch);
  mexErrMsgTxt("value out of bounds");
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
  const Counting how = counting_for(count, w);
  if (how == Counting::wide_slots) {
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t slot = value_of(x[i]) - 1;  // v = 0 wraps above every width
      if (slot >= w) mexErrMsgTxt("value out of bounds");
      h[slot] += 1.0;
    }
    return;
  }
  const bool in_bytes = how == Counting::bytes_in_row;
  const std::uint64_t lanes = lanes_for(w);
  const bool in_row = how == Counting::table_in_row;
  std::uint32_t* tables = how == Counting::tables ? new_tables(lanes, w)
                          : in_row                ? reinterpret_cast<std::uint32_t*>(h)
                                                  : nullptr;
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
      count_in_row(s, len, h, w);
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
  const std::uint64_t limit = growth_limit(count);
  assert(limit < kNoSlot);  // count < 2^32
  std::uint64_t bins = 0, lanes = 1;
  std::uint32_t* tables = nullptr;  // the 32-bit tables, until bytes pay
  ByteCounts b{};                   // the byte counts from then on
  std::uint32_t s[kBlock];
  for (std::uint64_t i = 0; i < count; i += kBlock) {
    const std::uint32_t len = count - i < kBlock ? static_cast<std::uint32_t>(count - i) : kBlock;
    const std::uint32_t top = slots_of(x + i, len, s);
    if (top >= bins) {
      // The block holds a slot the tables do not reach: grow them (see grown_width).
      const std::uint64_t wider = grown_width(bins, top, limit);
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

}  // namespace
