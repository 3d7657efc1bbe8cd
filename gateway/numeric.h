// Reading host arrays of the ten numeric classes, each in its own width.
#pragma once

#include <cstdint>
#include <type_traits>

#include "gateway/data.h"
#include "gateway/mexapi.h"

namespace toolbox {

inline bool is_numeric_class(mxClassID c) { return c >= mxDOUBLE_CLASS && c <= mxUINT64_CLASS; }

// Calls f with a null pointer of the element type of class c, so that one
// template loop serves every class and the class is dispatched once per call:
//
//   dispatch_numeric(cls, [&](auto* tag) {
//     using T = std::remove_pointer_t<decltype(tag)>;
//     ...
//   });
//
// Returns false, without calling f, when c is not one of the ten numeric classes.
template <class F>
inline bool dispatch_numeric(mxClassID c, F&& f) {
  switch (c) {
    case mxDOUBLE_CLASS: f(static_cast<double*>(nullptr)); return true;
    case mxSINGLE_CLASS: f(static_cast<float*>(nullptr)); return true;
    case mxINT8_CLASS: f(static_cast<std::int8_t*>(nullptr)); return true;
    case mxUINT8_CLASS: f(static_cast<std::uint8_t*>(nullptr)); return true;
    case mxINT16_CLASS: f(static_cast<std::int16_t*>(nullptr)); return true;
    case mxUINT16_CLASS: f(static_cast<std::uint16_t*>(nullptr)); return true;
    case mxINT32_CLASS: f(static_cast<std::int32_t*>(nullptr)); return true;
    case mxUINT32_CLASS: f(static_cast<std::uint32_t*>(nullptr)); return true;
    case mxINT64_CLASS: f(static_cast<std::int64_t*>(nullptr)); return true;
    case mxUINT64_CLASS: f(static_cast<std::uint64_t*>(nullptr)); return true;
    default: return false;
  }
}

// Element i of a numeric array's real part, read in its class's own width and
// converted to double. For scalars and other once-per-call reads only; loops
// over elements use dispatch_numeric. The caller makes sure that a is numeric
// and holds more than i elements.
inline double real_element_as_double(const mxArray* a, std::uint64_t i) {
  double v = 0.0;
  const void* data = mxGetData(a);
  dispatch_numeric(mxGetClassID(a), [&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    v = static_cast<double>(static_cast<const T*>(data)[i]);
  });
  return v;
}

#if !defined(TOOLBOX_HOST_STANDIN32)  // the flavour with 32-bit dimensions reads no sparse arrays

// Calls f once with the first element of an argument read as a scalar, as a
// value of its class's own type: one of the ten numeric types, mxLogical or
// mxChar. A sparse array whose first element is not stored gives that type's
// zero: the slot its data buffer holds there is unused and may hold anything.
// Returns false, without calling f, for every other class. The caller makes
// sure that a holds at least one element.
template <class F>
inline bool with_first_element(const mxArray* a, F&& f) {
  settle_argument(a);  // before its column count (see data.h)
  const bool stored = !mxIsSparse(a) || (mxGetN(a) > 0 && mxGetJc(a)[1] > 0 && mxGetIr(a)[0] == 0);
  const mxClassID c = mxGetClassID(a);
  if (c == mxLOGICAL_CLASS) {
    f(stored ? mxGetLogicals(a)[0] : mxLogical{});
    return true;
  }
  if (c == mxCHAR_CLASS) {
    f(mxGetChars(a)[0]);
    return true;
  }
  return dispatch_numeric(c, [&](auto* tag) {  // no data request for other classes (see data.h)
    using T = std::remove_pointer_t<decltype(tag)>;
    f(stored ? static_cast<const T*>(mxGetData(a))[0] : T{});
  });
}

// The first element of a numeric, logical or character argument read as a
// scalar (as above), converted to double; 0 for other classes.
inline double first_element_as_double(const mxArray* a) {
  double v = 0.0;
  with_first_element(a, [&](auto e) { v = static_cast<double>(e); });
  return v;
}

#endif

// The real part of a numeric array as doubles, each element read in its
// class's own width: the array's own buffer when it is of class double,
// otherwise a converted copy in scratch memory from mxMalloc, which the host
// reclaims when the call ends. The caller makes sure that a is numeric.
inline const double* real_part_as_doubles(const mxArray* a) {
  if (mxGetClassID(a) == mxDOUBLE_CLASS) return mxGetPr(a);
  const std::uint64_t count = static_cast<std::uint64_t>(mxGetNumberOfElements(a));
  double* out = static_cast<double*>(mxMalloc(count * sizeof(double)));
  const void* data = mxGetData(a);
  dispatch_numeric(mxGetClassID(a), [&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    const T* v = static_cast<const T*>(data);
    for (std::uint64_t i = 0; i < count; ++i) out[i] = static_cast<double>(v[i]);
  });
  return out;
}

// The host's sizes as unsigned 64-bit values, whatever mwSize is in the build.
inline std::uint64_t element_count(const mxArray* a) {
  return static_cast<std::uint64_t>(mxGetNumberOfElements(a));
}

}  // namespace toolbox
