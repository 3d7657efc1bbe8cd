// Creation of numeric result arrays whose data are not cleared, for commands
// that go on to write every element. Each module that uses them compiles
// uninit.cpp in; nothing of it is exported.
//
// The returned array is owned like any array the host creates. Its element
// values are unspecified: the caller writes every element, real and (for a
// complex array) imaginary, before the array leaves the call. A request whose
// element count or byte count does not fit in 64 bits ends the call with
// "Requested array exceeds the maximum possible variable size."; one the host
// cannot allocate ends it as the host's own allocators do.
#pragma once

#include <cstdint>

#include "gateway/mexapi.h"

// The refusal of a size that does not fit in 64 bits.
inline constexpr char kArrayTooLarge[] = "Requested array exceeds the maximum possible variable size.";

// a * b, or the call ends with kArrayTooLarge when the product overflows.
inline std::uint64_t product_or_refuse(std::uint64_t a, std::uint64_t b) {
  std::uint64_t r;
  if (__builtin_mul_overflow(a, b, &r)) mexErrMsgTxt(kArrayTooLarge);
  return r;
}

// An array of exactly the given dimensions. complexity 1 gives a complex array.
mxArray* mxCreateNumericArrayE(mwSize ndim, const mwSize* dims, mxClassID classid, mxComplexity complexity);

// An m-by-n array. Its buffers hold m * n * 8 bytes whatever the class (the
// width of the widest numeric class).
mxArray* mxCreateNumericMatrixE(mwSize m, mwSize n, mxClassID classid, mxComplexity complexity);

// mxCreateNumericMatrixE of class double.
mxArray* mxCreateDoubleMatrixE(mwSize m, mwSize n, mxComplexity complexity);
