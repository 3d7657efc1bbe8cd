// The uncleared creators: the host makes a one-element array, which costs
// nothing to clear, and its buffers are then resized to the full byte count.
// Resizing keeps the one created element and leaves every other byte as the
// allocator hands it out.
#include "gateway/uninit.h"

#include <cstdint>

namespace {

// mxRealloc, with a refusal where a host answers a request it cannot meet
// with a null buffer (Octave does) instead of ending the call itself.
void* resized(void* buffer, std::uint64_t bytes) {
  void* p = mxRealloc(buffer, bytes);
  if (!p && bytes > 0) mexErrMsgTxt("Out of memory: the result cannot be allocated.");
  return p;
}

void resize_buffers(mxArray* a, std::uint64_t bytes, mxComplexity complexity) {
  mxSetData(a, resized(mxGetData(a), bytes));
  if (complexity == 1) mxSetPi(a, static_cast<double*>(resized(mxGetPi(a), bytes)));
}

}  // namespace

mxArray* mxCreateNumericArrayE(mwSize ndim, const mwSize* dims, mxClassID classid, mxComplexity complexity) {
#if defined(TOOLBOX_HOST_OCTAVE)
  // Octave would copy a large result once more on return; an array it makes
  // itself costs one clearing pass instead (see gateway/mexapi.h).
  if (toolbox_octave::worth_adopting(ndim, dims, classid, complexity))
    return toolbox_octave::create_numeric_array(ndim, dims, classid, complexity);
#endif
  mwSize* ones = static_cast<mwSize*>(mxMalloc(sizeof(mwSize) * static_cast<std::uint64_t>(ndim)));
  std::uint64_t count = 1;
  for (std::uint64_t i = 0; i < static_cast<std::uint64_t>(ndim); ++i) {
    ones[i] = 1;
    count = product_or_refuse(count, static_cast<std::uint64_t>(dims[i]));
  }
  mxArray* a = mxCreateNumericArray(ndim, ones, classid, complexity);
  const std::uint64_t bytes = product_or_refuse(mxGetElementSize(a), count);
  // The host is handed a list of the creator's own, freed here: Octave takes
  // a list it is given out of the call's cleanup and keeps a copy, so a list
  // of the caller's would never be freed.
  for (std::uint64_t i = 0; i < static_cast<std::uint64_t>(ndim); ++i) ones[i] = dims[i];
  mxSetDimensions(a, ones, ndim);
  mxFree(ones);
  resize_buffers(a, bytes, complexity);
  return a;
}

mxArray* mxCreateNumericMatrixE(mwSize m, mwSize n, mxClassID classid, mxComplexity complexity) {
  const std::uint64_t bytes =
      product_or_refuse(product_or_refuse(static_cast<std::uint64_t>(m), static_cast<std::uint64_t>(n)), 8);
  mxArray* a = mxCreateNumericMatrix(1, 1, classid, complexity);
  mxSetM(a, m);
  mxSetN(a, n);
  mxSetPr(a, static_cast<double*>(resized(mxGetPr(a), bytes)));
  if (complexity == 1) mxSetPi(a, static_cast<double*>(resized(mxGetPi(a), bytes)));
  return a;
}

mxArray* mxCreateDoubleMatrixE(mwSize m, mwSize n, mxComplexity complexity) {
  return mxCreateNumericMatrixE(m, n, mxDOUBLE_CLASS, complexity);
}
