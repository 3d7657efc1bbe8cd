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

}  // namespace toolbox
