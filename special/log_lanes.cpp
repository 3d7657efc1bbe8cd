// The special-function library's own logarithm, four lanes at a time (AVX2
// and FMA, x86-64 alone), and the element loops built on it: log_each,
// log_parts_each and logfact_each_avx2. A lane hands back its logarithm only
// where it is certain to be the platform's, bit for bit; every other lane
// takes the platform's log (the debug build checks every element against
// it). The table it reads: special/log_table.h.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "special/lanes.h"
#include "special/special.h"
#include "special/steps.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "platform/cpu_features.h"
#include "special/log_table.h"

namespace {

using special_lanes::lane_mask;
using special_lanes::lanes;
using special_log_table::kLn2Hi;
using special_log_table::kLn2Lo;
using special_log_table::kLogCells;
using special_log_table::kLogOffset;
using special_steps::kInf;
using special_steps::lanczos_log_gamma;
using special_steps::lanczos_sum;

// ---- The library's own logarithm, four lanes at a time (AVX2 and FMA) ----
//
// logfact must give the bits of the platform's log, and glibc's log is not
// correctly rounded: its documented bound is 0.519 ulp, and it picks an FMA
// variant at run time. So the lanes do not imitate it; they compute log(x)
// with far more precision than a double holds and hand back their result only
// where it is certain to be the platform's, whatever its rounding within that
// bound:
//
//   hi + lo, the value before the final rounding, is within 2^-9.4 ulp(hi)
//   (0.00148) of log(x) (the budget below). A lane is taken where hi +
//   1.046875 lo rounds back to hi, that is |lo| <= ulp(hi) / 2.09375 =
//   0.47762 ulp(hi); then log(x) lies within 0.4791 ulp of hi, every other
//   double is more than 0.5209 ulp of log(x) away, and a log good to 0.519 ulp
//   (with room to spare up to 0.5209) can only return hi. Where hi is a power
//   of two, its ulp is not the spacing below it, and such lanes are not taken
//   either.
//
// Every other lane (|lo| within 0.0224 ulp of a midpoint, about 4.5% of them;
// zero, negative, subnormal, infinite and NaN arguments; x = 1, whose log is
// 0) takes the platform's log itself. The result is therefore the platform's
// log in every lane, by construction; the tests compare 10^9 arguments.
//
// The method. x = 2^k z with z in [0.6845, 1.3691), found from the bits:
// kLogOffset puts 1 in the middle of cell 161 of 256, cells of z by bits
// 44..51 of bits(x) - kLogOffset. Cell i has invc, a multiple of 2^-8 or of a
// finer power of two near 1 / its midpoint (exactly 1 in the cell of 1), and
// logc = -log(invc) as logc_hi, a multiple of 2^-42, plus logc_lo (60 digits,
// by special/log_table.py, which checks the bounds on r quoted here). Then
//   log x = k log 2 + logc + log1p(r),  r = z invc - 1,  |r| < 2^-8.54,
// and one FMA gives r exactly: z invc - 1 is a multiple of ulp(z) times the
// grid of invc, and the table's invc keep it below 2^53 of them in size.
//   log1p(r) = r - r^2/2 + r^3 Q(r), Q = 1/3 - r/4 + ... - r^5/8.
// k kLn2Hi + logc_hi = a is exact (multiples of 2^-42 below 2^10), and a + r =
// s + s_lo an exact fast two-sum (|logc| > 1.98 |r| off the cell of 1; a = 0 in
// it). Everything else goes into one tail, -r^2/2 last, and hi + lo = s + tail
// exactly. The tail's roundings: the last one is at most 2^-53 |tail|, with
// |tail| under r^2/2 (1 + 2^-7) plus s_lo, logc_lo and k kLn2Lo (in size
// under ulp(s) / 2, 2^-43 and 2^-34). 2^-53 of these three, the roundings
// before (at most 2^-53 of them and of r^3 Q) and the errors of logc_lo and
// kLn2Lo (2^-97, kLn2Lo times |k| <= 1024) come to under 2^-30 ulp of the
// result (|log x| > 2^-10 off the cell of 1, where all three are 0). Budget
// of the rest, relative to |r| (which is at most 1.0054 |log x| where k = 0,
// and |r| < 2^-8.54 while |log x| > 0.31 where k != 0):
//   2^-53 of r^2/2 (1 + 2^-7)            2^-62.54
//   r^3 Q(r) with Q and r^3 rounded      2^-68.6 (Q within 2^-50 relative; r^2 Q < 2^-18.6)
//   terms beyond r^8                     2^-71.5
// Total under 2^-62.5 |r|, so under 2^-62.49 |log x| and 2^-9.4 ulp(hi)
// (ulp(hi) > 2^-53 |hi|); the test above checks 2^-9.

__attribute__((target("avx2,fma"))) inline __m256d splat(double v) { return _mm256_set1_pd(v); }
__attribute__((target("avx2,fma"))) inline __m256i splat_bits(std::uint64_t v) {
  return _mm256_set1_epi64x(static_cast<long long>(v));
}

// hi + lo near log(x), for positive normal finite x (other lanes give garbage).
__attribute__((target("avx2,fma"))) inline __m256d log_lanes_parts(__m256d x, __m256d& lo) {
  const __m256i ix = _mm256_castpd_si256(x);
  const __m256i tmp = _mm256_sub_epi64(ix, splat_bits(kLogOffset));
  // the cell's byte offset in the table: its index times 32
  const __m256i cell = _mm256_and_si256(_mm256_srli_epi64(tmp, 44 - 5), splat_bits(255 << 5));
  const __m256d z = _mm256_castsi256_pd(_mm256_sub_epi64(ix, _mm256_and_si256(tmp, splat_bits(0xFFF0000000000000ULL))));
  // k + 2048 (1026 .. 3072) in the low bits of 2^52, minus 2^52 + 2048: k, exactly
  const __m256i k_biased = _mm256_srli_epi64(_mm256_add_epi64(tmp, splat_bits(2048ULL << 52)), 52);
  const __m256d k = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(k_biased, splat_bits(0x4330000000000000ULL))),
                                  splat(4503599627370496.0 + 2048.0));
  // each lane's row of the table, {invc, logc_hi, logc_lo, 0}, and the columns of the four rows
  const __m128i cell01 = _mm256_castsi256_si128(cell), cell23 = _mm256_extracti128_si256(cell, 1);
  const char* const table = reinterpret_cast<const char*>(kLogCells);
  const __m256d row0 = _mm256_load_pd(reinterpret_cast<const double*>(table + _mm_cvtsi128_si64(cell01)));
  const __m256d row1 = _mm256_load_pd(reinterpret_cast<const double*>(table + _mm_extract_epi64(cell01, 1)));
  const __m256d row2 = _mm256_load_pd(reinterpret_cast<const double*>(table + _mm_cvtsi128_si64(cell23)));
  const __m256d row3 = _mm256_load_pd(reinterpret_cast<const double*>(table + _mm_extract_epi64(cell23, 1)));
  const __m256d even01 = _mm256_unpacklo_pd(row0, row1), odd01 = _mm256_unpackhi_pd(row0, row1);
  const __m256d even23 = _mm256_unpacklo_pd(row2, row3), odd23 = _mm256_unpackhi_pd(row2, row3);
  const __m256d invc = _mm256_permute2f128_pd(even01, even23, 0x20);
  const __m256d logc_hi = _mm256_permute2f128_pd(odd01, odd23, 0x20);
  const __m256d logc_lo = _mm256_permute2f128_pd(even01, even23, 0x31);

  // r = z invc - 1 exactly (a double, by the table's grid of invc)
  const __m256d rh = _mm256_fmsub_pd(z, invc, splat(1.0));

  // log1p(r) = r + tail, tail = -r^2/2 + r^3 Q(r) in one rounding at the end
  const __m256d sq = _mm256_mul_pd(rh, rh);
  // Q(rh) = 1/3 - rh/4 + rh^2/5 - ... - rh^5/8, in pairs (a shorter chain than Horner's)
  const __m256d q01 = _mm256_fmadd_pd(splat(-1.0 / 4.0), rh, splat(1.0 / 3.0));
  const __m256d q23 = _mm256_fmadd_pd(splat(-1.0 / 6.0), rh, splat(1.0 / 5.0));
  const __m256d q45 = _mm256_fmadd_pd(splat(-1.0 / 8.0), rh, splat(1.0 / 7.0));
  const __m256d q = _mm256_fmadd_pd(_mm256_mul_pd(sq, sq), q45, _mm256_fmadd_pd(sq, q23, q01));

  // + k log 2 + logc: a = k kLn2Hi + logc_hi exactly (multiples of 2^-42 below
  // 2^10); |a| >= |rh| unless a = 0, so s + s_lo = a + rh exactly
  const __m256d a = _mm256_fmadd_pd(k, splat(kLn2Hi), logc_hi);
  const __m256d s = _mm256_add_pd(a, rh);
  const __m256d s_lo = _mm256_sub_pd(rh, _mm256_sub_pd(s, a));
  __m256d tail = _mm256_fmadd_pd(k, splat(kLn2Lo), _mm256_add_pd(s_lo, logc_lo));
  tail = _mm256_fmadd_pd(_mm256_mul_pd(sq, rh), q, tail);
  tail = _mm256_fmadd_pd(_mm256_mul_pd(splat(-0.5), rh), rh, tail);
  const __m256d hi = _mm256_add_pd(s, tail);
  lo = _mm256_sub_pd(tail, _mm256_sub_pd(hi, s));
  return hi;
}

// A bit per lane (bit k for lane k), set where hi is certainly the platform's
// log: hi not a power of two, |lo| <= ulp(hi) / 2 / 1.046875 (= 0.4776 ulp),
// tested as hi + 1.046875 lo rounding back to hi, and (unless the caller has
// ruled the others out) a positive normal finite argument.
template <bool kAnyArgument>
__attribute__((always_inline, target("avx2,fma"))) inline int log_lanes_certain(__m256d x, __m256d hi, __m256d lo) {
  const __m256d clear = _mm256_cmp_pd(_mm256_fmadd_pd(lo, splat(1.046875), hi), hi, _CMP_EQ_OQ);
  const __m256i mantissa = _mm256_slli_epi64(_mm256_castpd_si256(hi), 12);
  const __m256d power_of_two = _mm256_castsi256_pd(_mm256_cmpeq_epi64(mantissa, _mm256_setzero_si256()));
  if (!kAnyArgument) return _mm256_movemask_pd(_mm256_andnot_pd(power_of_two, clear));
  const __m256d normal = _mm256_and_pd(_mm256_cmp_pd(x, splat(0x1p-1022), _CMP_GE_OQ),
                                       _mm256_cmp_pd(x, splat(kInf), _CMP_LT_OQ));
  return _mm256_movemask_pd(_mm256_andnot_pd(power_of_two, _mm256_and_pd(normal, clear)));
}

// Elements are taken in blocks: the lanes run through a block, noting for each
// group of four a byte of the lanes they cannot finish, and these are finished
// one by one after it, so that no call of the platform's log interrupts the
// lanes.
constexpr std::uint64_t kBlock = 512;
static_assert(kBlock % 32 == 0, "a block's notes end with a whole word of eight groups");

// Calls finish(i) for every bit i of the block's notes (bit i of byte g stands
// for element 4 g + i % 4 and note i / 4); eight groups at a time, most of
// whose notes are empty.
template <class Finish>
__attribute__((always_inline)) inline void each_noted(const std::uint8_t* notes, std::uint64_t groups, Finish finish) {
  for (std::uint64_t g = 0; g < groups; g += 8) {
    std::uint64_t word;
    std::memcpy(&word, notes + g, sizeof word);
    while (word != 0) {
      const int bit = __builtin_ctzll(word);
      word &= word - 1;
      finish(g * 8 + static_cast<std::uint64_t>(bit));
    }
  }
}

// std::log of every element, bit for bit; returns how many took std::log itself.
__attribute__((target("avx2,fma"))) std::uint64_t log_each_avx2(const double* __restrict n, double* __restrict x,
                                                                 std::uint64_t count) {
  std::uint64_t platform = 0;
  alignas(8) std::uint8_t notes[kBlock / 4];  // bit k: lane k uncertain
  for (std::uint64_t start = 0; start < count; start += kBlock) {
    const std::uint64_t length = std::min(kBlock, count - start);
    const std::uint64_t whole = length & ~std::uint64_t{3};
    const double* in = n + start;
    double* out = x + start;
    for (std::uint64_t i = 0; i < whole; i += 4) {
      const __m256d v = _mm256_loadu_pd(in + i);
      __m256d lo;
      const __m256d hi = log_lanes_parts(v, lo);
      _mm256_storeu_pd(out + i, hi);
      notes[i / 4] = static_cast<std::uint8_t>(~log_lanes_certain<true>(v, hi, lo) & 0xF);
    }
    const std::uint64_t groups = whole / 4;
    std::memset(notes + groups, 0, (8 - groups % 8) % 8);  // the rest of the last eight
    std::uint64_t held = length - whole;
    each_noted(notes, groups, [&](std::uint64_t bit) {
      const std::uint64_t e = bit / 8 * 4 + bit % 8;
      out[e] = std::log(in[e]);
      ++held;
    });
    for (std::uint64_t i = whole; i < length; ++i) out[i] = std::log(in[i]);
    platform += held;
  }
  return platform;
}

__attribute__((target("avx2,fma"))) void log_parts_each_avx2(const double* n, double* hi, double* lo,
                                                             std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) {
    __m256d l;
    const __m256d h = log_lanes_parts(_mm256_set1_pd(n[i]), l);
    hi[i] = _mm256_cvtsd_f64(h);
    lo[i] = _mm256_cvtsd_f64(l);
  }
}

// Arguments of logfact's loop below: at least 1e-306 (as above) and below
// 2^1000. There s is above 0.99 (1 + terms under 190 / x in size for x >=
// 10^6; at least 1.00001 below), so both s / x and 5.5 + x are positive,
// normal and finite, and the logarithm needs no test of its argument.
__attribute__((target("avx2,fma"))) inline lane_mask logarithms_in_range(lanes x) {
  const lanes tiny = {1e-306, 1e-306, 1e-306, 1e-306};
  const lanes top = {0x1p1000, 0x1p1000, 0x1p1000, 0x1p1000};
  return (x >= tiny) & (x < top);
}

// The two halves of logfact's lanes for a group of four arguments: the series
// and its quotient, which keep the divider busy, and the logarithms and the
// final sum, which keep the other units busy. The element loop runs the first
// half of the next group beside the second half of this one, so that both
// kinds of work overlap; each lane still takes the same rounded steps. The
// first half gives the argument w each lane computes with (an argument outside
// the range stands in as 8), the quotient q, t = 5.5 + w and the lanes in range.
__attribute__((always_inline, target("avx2,fma"))) inline void logfact_series(const double* in, lanes& w, lanes& q,
                                                                             lanes& t, lane_mask& plain) {
  const lanes stand_in = {8.0, 8.0, 8.0, 8.0};
  lanes v;
  std::memcpy(&v, in, sizeof v);
  plain = logarithms_in_range(v);
  w = plain ? v : stand_in;
  lanes s;
  lanczos_sum(w, s);
  q = s / w;
  t = 5.5 + w;
}

// The second half: the result into out, the logarithms and the quotient into
// the block's tables, and the note of the lanes left to finish.
__attribute__((always_inline, target("avx2,fma"))) inline void logfact_logarithms(
    const lanes& w, const lanes& q, const lanes& t, const lane_mask& plain, double* out, double* log_t, double* log_q,
    double* quotient, std::uint8_t& note) {
  __m256d lo_t, lo_q;
  const __m256d lt = log_lanes_parts(t, lo_t);
  const __m256d lq = log_lanes_parts(q, lo_q);
  const int certain_t = log_lanes_certain<false>(t, lt, lo_t);
  const int certain_q = log_lanes_certain<false>(q, lq, lo_q);
  lanes r;
  lanczos_log_gamma(w, lanes(lt), lanes(lq), r);
  std::memcpy(out, &r, sizeof r);
  _mm256_store_pd(log_t, lt);
  _mm256_store_pd(log_q, lq);
  _mm256_store_pd(quotient, q);
  const int beyond = _mm256_movemask_pd(_mm256_castsi256_pd(~plain));
  note = static_cast<std::uint8_t>(~(certain_t | certain_q << 4) | beyond | beyond << 4);
}

}  // namespace

namespace special_lanes {

// logfact's element loop with the library's own logarithm. The lanes keep
// each element's two logarithms and its quotient for the block and note the
// lanes they cannot finish (a nibble for each logarithm; both for an argument
// outside their range); after the block, an element with an uncertain
// logarithm is finished from the platform's log of that argument, with the
// scalar steps of the final sum, and an element outside the range takes the
// scalar function.
__attribute__((target("avx2,fma"))) void logfact_each_avx2(const double* __restrict n, double* __restrict x,
                                                           std::uint64_t count) {
  alignas(32) double log_t[kBlock], log_q[kBlock], quotient[kBlock];
  alignas(8) std::uint8_t notes[kBlock / 4];  // bit k: log(5.5 + x) of lane k, bit 4 + k: log(s / x)
  for (std::uint64_t start = 0; start < count; start += kBlock) {
    const std::uint64_t length = std::min(kBlock, count - start);
    const std::uint64_t whole = length & ~std::uint64_t{3};
    const double* in = n + start;
    double* out = x + start;
    if (whole > 0) {
      lanes w, q, t;
      lane_mask plain;
      logfact_series(in, w, q, t, plain);
      std::uint64_t i = 0;
      for (; i + 4 < whole; i += 4) {
        lanes next_w, next_q, next_t;
        lane_mask next_plain;
        logfact_series(in + i + 4, next_w, next_q, next_t, next_plain);
        logfact_logarithms(w, q, t, plain, out + i, log_t + i, log_q + i, quotient + i, notes[i / 4]);
        w = next_w;
        q = next_q;
        t = next_t;
        plain = next_plain;
      }
      logfact_logarithms(w, q, t, plain, out + i, log_t + i, log_q + i, quotient + i, notes[i / 4]);
    }
    const std::uint64_t groups = whole / 4;
    std::memset(notes + groups, 0, (8 - groups % 8) % 8);  // the rest of the last eight
    each_noted(notes, groups, [&](std::uint64_t bit) {
      const std::uint64_t e = bit / 8 * 4 + bit % 4;
      const double v = in[e];
      if (!(v >= 1e-306 && v < 0x1p1000)) {
        if (bit % 8 < 4) out[e] = logfact(v);  // once, for the first of its two bits
        return;
      }
      if (bit % 8 < 4) {
        // log(5.5 + x) uncertain; if log(s / x) is too, its own bit comes next
        const double lt = std::log(5.5 + v);
        log_t[e] = lt;
        lanczos_log_gamma(v, lt, log_q[e], out[e]);
      } else {
        const double lq = std::log(quotient[e]);
        lanczos_log_gamma(v, log_t[e], lq, out[e]);
      }
    });
    for (std::uint64_t i = whole; i < length; ++i) out[i] = logfact(in[i]);
  }
}


// The library's own logarithm gives the platform's bits only where the
// platform's log keeps the documented bound that its certainty test allows
// for: glibc's. Elsewhere (the macOS builds) the lanes take the platform's log.
bool has_avx2_fma() {
#if defined(__GLIBC__)
  static const bool available = [] {
    const toolbox_cpu::features f = toolbox_cpu::read_features();
    return f.avx2 && f.fma;
  }();
  return available;
#else
  return false;
#endif
}

}  // namespace special_lanes

namespace {
#ifndef NDEBUG
double platform_log(double v) { return std::log(v); }
#endif
}  // namespace
#endif

std::uint64_t log_each(const double* __restrict n, double* __restrict x, std::uint64_t count) {
#if defined(__x86_64__)
  if (special_lanes::has_avx2_fma()) {
    const std::uint64_t platform = log_each_avx2(n, x, count);
    assert(special_steps::each_agrees<platform_log>(n, x, count));
    return platform;
  }
#endif
  for (std::uint64_t i = 0; i < count; ++i) x[i] = std::log(n[i]);
  return count;
}

bool log_parts_each(const double* n, double* hi, double* lo, std::uint64_t count) {
#if defined(__x86_64__)
  if (special_lanes::has_avx2_fma()) {
    log_parts_each_avx2(n, hi, lo, count);
    return true;
  }
#endif
  (void)n, (void)hi, (void)lo, (void)count;
  return false;
}
