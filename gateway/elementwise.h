// Commands that apply a scalar function to every element of one numeric array:
// the creation of their result and the loop over the elements.
#pragma once

#include <cstdint>
#include <type_traits>

#include "gateway/data.h"
#include "gateway/mexapi.h"
#include "gateway/numeric.h"

namespace toolbox {

// Creates the result of an element-wise command over n and stores it in
// plhs[0], where it is whatever the call does next:
//   full n:   a new real double array of n's dimensions (cleared);
//   sparse n: a copy of n, keeping its pattern, class and any imaginary part,
//             accepted only when every element of n is stored, so that its
//             values line up one to one with n's elements ("Cannot handle
//             sparse n." otherwise; the host discards the copy with the call).
inline mxArray* create_elementwise_result(const mxArray* n, mxArray* plhs[]) {
  mxArray* x;
  if (mxIsSparse(n)) {
    x = mxDuplicateArray(n);  // before n is settled (see settle_argument)
    plhs[0] = x;
    settle_argument(n);
    if (static_cast<std::uint64_t>(mxGetJc(n)[mxGetN(n)]) != element_count(n)) {
      mexErrMsgTxt("Cannot handle sparse n.");
    }
  } else {
    settle_argument(n);
    x = mxCreateNumericArray(mxGetNumberOfDimensions(n), mxGetDimensions(n), mxDOUBLE_CLASS, mxREAL);
    plhs[0] = x;
  }
  return x;
}

// x[i] = f(n_i) for every element of n in storage order, n's real part read in
// its class's own width; one loop per class, the class dispatched once. n is
// numeric, and x holds as many doubles as n has elements.
template <class F>
inline void apply_to_each(const mxArray* n, double* x, F f) {
  const void* in = mxGetData(n);
  const std::uint64_t count = element_count(n);
  dispatch_numeric(mxGetClassID(n), [&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    const T* v = static_cast<const T*>(in);
    for (std::uint64_t i = 0; i < count; ++i) x[i] = f(static_cast<double>(v[i]));
  });
}

// The same, with the loop over a double n handed to a routine of the library
// that takes whole arrays (the same values, faster).
template <class F>
inline void apply_to_each(const mxArray* n, double* x, F f,
                          void (*each_double)(const double*, double*, std::uint64_t)) {
  if (mxGetClassID(n) == mxDOUBLE_CLASS)
    each_double(mxGetPr(n), x, element_count(n));
  else
    apply_to_each(n, x, f);
}

}  // namespace toolbox
