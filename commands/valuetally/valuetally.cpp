// h = valuetally(x) and h = valuetally(x, n): how often each value 1..n occurs
// in x, as a 1-by-n double row. Without n, n is the largest value in x. This
// file is the entry, its checks in the order the command's refusals follow;
// the counting lives beside it:
//
//   slots.h          the slots of a block of x (v - 1 in 32 bits, with their
//                    largest), in the form the processor takes best:
//                    slots_portable.h, the reference, and slots_sse2.h,
//                    slots_avx2.h and slots_neon.h, which agree with it
//   choice.h         which counting a call takes, and every cut-off of it
//   count_row.h      counts straight into the row
//   count_tables.h   32-bit tables, in lanes
//   count_bytes.h    byte counters with a list of carries
//   tally.h          the readings of x that put these together
//
// Every element becomes an unsigned 64-bit value v: floating-point elements by
// the count conversion, integer elements by sign or zero extension to 64 bits
// (so a negative integer is a huge v). A v of 0 or above n is refused.
//
// The counting reads x once, a block at a time: the block's slots (v - 1) are
// formed side by side in 32 bits together with their largest, then counted
// into tables in scratch memory, which are added into the row at the end. A
// narrow row gets four tables of 32-bit counters, so that a run of equal
// values does not wait on its own stores; a wider row one table of byte
// counters, a quarter of the memory that its scattered increments have to
// reach, with a list of the counters that wrapped (see ByteCounts). A block
// is counted only once its largest slot is known to fit, so the counting
// itself tests nothing. Without n the
// tables grow with the largest slot seen, so that the maximum and the counts
// come from that one reading; an element that the tables cannot take (v of 0,
// of 2^31 or more, or a row too wide for them) sends the call back to the two
// readings in order: the maximum, then the count into the row. With n, a row
// of more bytes than x is made only after a first reading has found every
// element within it, so that a refusal never waits on the making of the row.
#include <cstdint>
#include <type_traits>

#include "commands/valuetally/tally.h"
#include "gateway/convert.h"
#include "gateway/mexapi.h"
#include "gateway/numeric.h"

namespace {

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
