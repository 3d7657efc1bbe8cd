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

// The storage of a numeric array as its host lays it out. A real array has one
// part. A complex array has two parts, real then imaginary, where the host
// keeps them apart, or one part of (real, imaginary) pairs where it keeps them
// interleaved (Octave does, and hands its own arrays over that way).
// element_bytes is the size of one element of a part: of a pair, when
// interleaved.
struct Storage {
  const void* part[2];
  std::uint64_t element_bytes;
  int parts;
  bool complex;
};

// The storage of a numeric array a, asked for before anything else of a:
// Octave copies a complex array it cannot hand over interleaved into separate
// parts on the first data request, and that copy loses a list of dimensions
// asked for before it.
Storage storage_of(const mxArray* a);

// storage_of for a command whose result is complex exactly when a is: in
// Octave a complex a is laid out interleaved even when its imaginary parts
// are all zero (its own storage, or, where Octave keeps none of that layout,
// pairs in scratch memory that the host frees when the call ends).
Storage storage_keeping_complexity(const mxArray* a);

// An uncleared numeric array as mxCreateNumericArrayE makes it, complex when
// `like` is, whose storage is laid out as `like`'s; made[0..like.parts-1]
// receive its parts, which the caller writes in full.
mxArray* create_numeric_like(mwSize ndim, const mwSize* dims, mxClassID classid, const Storage& like,
                             void* made[2]);

// An uncleared sparse double m-by-n array with room for nzmax elements,
// complex when `like` (the storage of `source`) is, whose values are laid out
// as `like`'s; values[0..like.parts-1], *ir and *jc receive its storage, which
// the caller writes in full (jc's n + 1 column starts included). Where the
// host cannot make it in that layout, `like` becomes source's storage in
// separate parts, the layout of what is made.
mxArray* create_sparse_like(mwSize m, mwSize n, mwSize nzmax, const mxArray* source, Storage& like, void* values[2],
                            mwIndex** ir, mwIndex** jc);
