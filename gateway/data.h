// The data address of a host array, for the commands that look at the
// caller's own storage rather than at values of a known class.
#pragma once

#include "gateway/mexapi.h"

namespace toolbox {

// The real data address of any array, or null for an array with no data
// buffer of its own: a function handle, or an object of a class the host
// interface has no code for. (Octave stops the whole process when asked for
// the data of those.)
inline void* data_address(const mxArray* a) {
  const mxClassID c = mxGetClassID(a);
  return c == mxFUNCTION_CLASS || c == mxUNKNOWN_CLASS ? nullptr : mxGetData(a);
}

// Called on an argument whose data the command reads, before its shape is
// asked for. Octave converts a value that it holds in a form of its own (a
// complex array, whose parts it separates, sparse or full; a range; a
// diagonal or permutation matrix; a lazy index; characters) when its data is
// first asked for, and loses the dimension list it made for the argument if
// that was asked for before: so in Octave the data is asked for first. A
// command that duplicates a sparse argument does so before settling it:
// Octave 7 writes past the end of its copy of a converted complex sparse
// array. Elsewhere this does nothing.
inline void settle_argument([[maybe_unused]] const mxArray* a) {
#if defined(TOOLBOX_HOST_OCTAVE)
  if (mxIsNumeric(a) || mxIsLogical(a) || mxIsChar(a)) (void)mxGetData(a);
#endif
}

}  // namespace toolbox
