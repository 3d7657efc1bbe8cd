// Where valuetally counts, and every cut-off of that choice, in one place:
// with n given, counting_for picks the road for the width and the length of x;
// without n, the tables grow by grown_width and change from 32-bit counters to
// bytes where bytes_pay says so. The cut-offs below are speed alone: every
// road gives the same row and the same refusals (the tests run each one), so
// moving one changes no result. Each names the benchmark whose cases move with
// it: bench/arrayutil (10^7 elements in 1..1000 and 1..10^6, the counting
// alone) and bench/wholecall (whole calls, rows of 50 to 10^6 bins, with and
// without n, in reused memory and in fresh pages).
//
// The other sizes tuned for speed live beside the code they size: kBlock
// (slots.h), the elements whose slots are formed before they are counted;
// kAhead (each form of the slots), how far ahead of the reading x is fetched;
// kRun (maximum_of in tally.h), the run of x in which a floating-point
// maximum is first tested as a whole. All move bench/arrayutil's cases.
#pragma once

#include <cstdint>

#include "commands/valuetally/slots_portable.h"

namespace {

// 32-bit tables: `lanes` tables of `bins` counters, one after the other,
// which the elements take in turn, so that a run of equal values does not
// wait on its own stores: four for rows of up to kFourLanesUpTo values, whose
// runs are the most common, two for the other narrow rows (up to
// kWidestNarrow), one for a wide row. A wide row's one table, 4 bytes a bin,
// doubles what the scattered increments reach beside the 8-byte row once
// both are past the caches, so with n it is held in the row's own first half
// (see widen_in_place). Shown by bench/wholecall's rows of 50 and 1000 (four
// and two lanes) and of 10^5 and 10^6 (one table).
constexpr std::uint64_t kFourLanesUpTo = 256;
constexpr std::uint64_t kWidestNarrow = 2048;  // widest row counted in 32-bit tables of two or four lanes

std::uint64_t lanes_for(std::uint64_t bins) { return bins <= kFourLanesUpTo ? 4 : bins <= kWidestNarrow ? 2 : 1; }

// A block whose slots all lie below kCompareBelow is counted by comparing
// eight slots at a time with each value, where the processor has AVX2 (see
// count_few_avx2): with so few values the tables would see the same few
// counters again and again. Shown by bench/wholecall's rows of 50 and by any x
// of runs of a few values.
constexpr std::uint32_t kCompareBelow = 8;

// Byte counters (see ByteCounts) for rows wider than the narrow ones whose
// mean count is below kBytesBelowMean: a quarter of the memory of a 32-bit
// table for the scattered increments to reach; with more counts a bin, wraps
// are likely and the checks cost more than a 32-bit table. Shown by
// bench/arrayutil's case 3 and bench/wholecall's rows of 10^5 and 10^6 (mean
// counts of 10 to 100).
constexpr std::uint64_t kBytesBelowMean = 128;

bool bytes_pay(std::uint64_t count, std::uint64_t bins) {
  return bins > kWidestNarrow && count / kBytesBelowMean < bins;
}

// The first stretch of x after which the byte counters' sum is read (see
// settle_stretch): each later one twice as long, up to four times the
// counters (at least kFirstStretch), so that reading the sum costs a fraction
// of the counting. Shown by bench/wholecall's rows of 10^6.
constexpr std::uint64_t kFirstStretch = 1 << 16;

// A table of byte counters of kHugePagesFrom bins (half a megabyte) or more
// is placed on huge pages of its own (see platform/huge_pages.h): faulted in
// 4 KiB at a time, its pages cost as much as a tenth of its counting. Shown by
// bench/wholecall's rows of 10^6 in fresh pages.
constexpr std::uint64_t kHugePagesFrom = std::uint64_t{1} << 19;

// With n: how x is counted into a row of width w.
enum class Counting {
  wide_slots,     // a row of 2^31 entries or more: every slot in 64 bits, straight into the row
  into_row,       // a row wider than x is long (or an x of 2^32 elements or more): straight into the row
  tables,         // a narrow row: 32-bit tables of two or four lanes in scratch memory, then into the row
  table_in_row,   // a wide row of a high mean count: one 32-bit table in the row's own first half
  bytes_in_row,   // a wide row of a low mean count: byte counters in the row's own first bytes
};

Counting counting_for(std::uint64_t count, std::uint64_t w) {
  if (w > kNoSlot) return Counting::wide_slots;
  const bool tables_pay = count <= 0xFFFFFFFF && w > 0 && w <= count;
  if (!tables_pay) return Counting::into_row;
  if (bytes_pay(count, w)) return Counting::bytes_in_row;
  return lanes_for(w) == 1 ? Counting::table_in_row : Counting::tables;
}

// Without n: the tables start at kFirstWidth bins, grow to twice their width
// or wider where a block's largest slot needs it, and never beyond
// growth_limit bins (half the length of x, at least kWidestNarrow): an x with
// a larger value is counted in two readings instead (the maximum, then the
// row), as a row that wide is mostly empty.
constexpr std::uint64_t kFirstWidth = 64;

std::uint64_t growth_limit(std::uint64_t count) { return count / 2 > kWidestNarrow ? count / 2 : kWidestNarrow; }

// The width that tables of `bins` grow to for a block whose largest slot is
// top (top >= bins); when even the limit is not wider than top, the tables
// cannot take it.
std::uint64_t grown_width(std::uint64_t bins, std::uint32_t top, std::uint64_t limit) {
  std::uint64_t wider = bins < kFirstWidth / 2 ? kFirstWidth : 2 * bins;
  while (wider <= top) wider *= 2;
  return wider > limit ? limit : wider;
}

}  // namespace
