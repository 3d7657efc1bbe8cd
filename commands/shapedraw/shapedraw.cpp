// x = shapedraw(a): one gamma draw of shape a_k and scale 1 per element of a,
// from varigen, in storage order.
#include <cstdint>
#include <type_traits>

#include "gateway/data.h"
#include "gateway/mexapi.h"
#include "gateway/numeric.h"
#include "gateway/uninit.h"
#include "gateway/varigen.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nlhs > 1 || nrhs != 1) mexErrMsgTxt("Usage: x = shapedraw(a)");
  const mxArray* a = prhs[0];
  toolbox::settle_argument(a);
  if (mxIsSparse(a)) mexErrMsgTxt("Cannot handle sparse matrices.  Sorry.");
  const mxClassID cls = mxGetClassID(a);
  if (!toolbox::is_numeric_class(cls)) mexErrMsgTxt("a must be a numeric array.");

  mxArray* x = mxCreateNumericArrayE(mxGetNumberOfDimensions(a), mxGetDimensions(a), mxDOUBLE_CLASS, mxREAL);
  plhs[0] = x;
  double* out = mxGetPr(x);
  const void* shapes = mxGetData(a);
  const std::uint64_t count = toolbox::element_count(a);
  toolbox::dispatch_numeric(cls, [&](auto* tag) {  // a in its own width
    using T = std::remove_pointer_t<decltype(tag)>;
    const T* v = static_cast<const T*>(shapes);
    for (std::uint64_t k = 0; k < count; ++k) out[k] = GammaRand(static_cast<double>(v[k]));
  });
}
