// x = logfact(n) and x = logfact(n, d): log-gamma, or the multivariate
// log-gamma of dimension d, of every element of n.
#include <cstdint>
#include <type_traits>

#include "gateway/mexapi.h"
#include "gateway/numeric.h"
#include "special/special.h"

namespace {

// logfact2 counts its terms in 32 bits; a larger d could never finish.
constexpr double kLargestDimension = 2147483647.0;

template <class T>
void logfact_each(const T* n, double* x, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) x[i] = logfact(static_cast<double>(n[i]));
}

template <class T>
void logfact2_each(const T* n, double d, double* x, std::uint64_t count) {
  for (std::uint64_t i = 0; i < count; ++i) x[i] = logfact2(static_cast<double>(n[i]), d);
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nlhs > 1 || nrhs < 1 || nrhs > 2) mexErrMsgTxt("Usage: x = logfact(n) or logfact(n,d)");
  const mxArray* n = prhs[0];
  const mxClassID cls = mxGetClassID(n);
  if (!toolbox::is_numeric_class(cls)) mexErrMsgTxt("n must be a numeric array.");
  const std::uint64_t count = toolbox::element_count(n);

  mxArray* x;
  if (mxIsSparse(n)) {
    x = mxDuplicateArray(n);
    plhs[0] = x;
    if (static_cast<std::uint64_t>(mxGetJc(n)[mxGetN(n)]) != count) mexErrMsgTxt("Cannot handle sparse n.");
  } else {
    x = mxCreateNumericArray(mxGetNumberOfDimensions(n), mxGetDimensions(n), mxDOUBLE_CLASS, mxREAL);
    plhs[0] = x;
  }
  double* out = mxGetPr(x);
  const void* in = mxGetData(n);

  if (nrhs == 1) {
    toolbox::dispatch_numeric(cls, [&](auto* tag) {
      using T = std::remove_pointer_t<decltype(tag)>;
      logfact_each(static_cast<const T*>(in), out, count);
    });
    return;
  }

  const mxArray* dim = prhs[1];
  if (toolbox::element_count(dim) != 1) mexErrMsgTxt("d is not scalar.");
  if (count == 0) return;
  if (!toolbox::is_numeric_class(mxGetClassID(dim))) mexErrMsgTxt("d must be numeric.");
  const double d = toolbox::real_element_as_double(dim, 0);
  if (d > kLargestDimension) mexErrMsgTxt("d must be at most 2147483647.");
  toolbox::dispatch_numeric(cls, [&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    logfact2_each(static_cast<const T*>(in), d, out, count);
  });
}
