// The uncleared creators: the host makes a one-element array, which costs
// nothing to clear, and its buffers are then resized to the full byte count.
// Resizing keeps the one created element and leaves every other byte as the
// allocator hands it out.
#include "gateway/uninit.h"

#include <cstdint>
#include <cstring>

namespace {

const char kOutOfMemory[] = "Out of memory: the result cannot be allocated.";

// The refusal of a result of `parts` buffers of `bytes` bytes each that the
// host cannot allocate.
[[noreturn]] void refuse_result([[maybe_unused]] std::uint64_t bytes, [[maybe_unused]] std::uint64_t parts) {
#if defined(TOOLBOX_HOST_OCTAVE)
  toolbox_octave::refuse_allocation(toolbox_octave::bytes_of(bytes, parts));
#else
  mexErrMsgTxt(kOutOfMemory);
#endif
}

// mxRealloc, with a refusal where a host answers a request it cannot meet
// with a null buffer (Octave does) instead of ending the call itself.
void* resized(void* buffer, std::uint64_t bytes, mxComplexity complexity) {
  void* p = mxRealloc(buffer, bytes);
  if (!p && bytes > 0) refuse_result(bytes, complexity == 1 ? 2 : 1);
  return p;
}

void resize_buffers(mxArray* a, std::uint64_t bytes, mxComplexity complexity) {
  mxSetData(a, resized(mxGetData(a), bytes, complexity));
  if (complexity == 1) mxSetPi(a, static_cast<double*>(resized(mxGetPi(a), bytes, complexity)));
}

}  // namespace

mxArray* mxCreateNumericArrayE(mwSize ndim, const mwSize* dims, mxClassID classid, mxComplexity complexity) {
#if defined(TOOLBOX_HOST_OCTAVE)
  // Octave would copy a large result once more on return; one made as an
  // Octave value is handed back as it is (see gateway/octave_create.h).
  if (complexity == mxREAL)
    if (mxArray* a = toolbox_octave::large_real_array(ndim, dims, classid, false)) return a;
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
  mxSetPr(a, static_cast<double*>(resized(mxGetPr(a), bytes, complexity)));
  if (complexity == 1) mxSetPi(a, static_cast<double*>(resized(mxGetPi(a), bytes, complexity)));
  return a;
}

mxArray* mxCreateDoubleMatrixE(mwSize m, mwSize n, mxComplexity complexity) {
  return mxCreateNumericMatrixE(m, n, mxDOUBLE_CLASS, complexity);
}

Storage storage_of(const mxArray* a) {
  Storage st{{nullptr, nullptr}, 0, 1, mxIsComplex(a)};
#if defined(TOOLBOX_HOST_OCTAVE)
  if (st.complex) {
    if (const void* pairs = toolbox_octave::interleaved_storage(a)) {
      st.part[0] = pairs;
      st.element_bytes = 2 * static_cast<std::uint64_t>(mxGetElementSize(a));
      return st;
    }
  }
#endif
  st.part[0] = mxGetData(a);
  if (st.complex) {
    st.part[1] = mxGetImagData(a);
    st.parts = 2;
  }
  st.element_bytes = static_cast<std::uint64_t>(mxGetElementSize(a));
  return st;
}

Storage storage_keeping_complexity(const mxArray* a) {
#if defined(TOOLBOX_HOST_OCTAVE)
  if (mxIsComplex(a)) {
    const std::uint64_t e = static_cast<std::uint64_t>(mxGetElementSize(a));
    Storage st{{toolbox_octave::interleaved_storage(a, true), nullptr}, 2 * e, 1, true};
    if (st.part[0]) return st;
    const std::uint64_t n = static_cast<std::uint64_t>(mxGetNumberOfElements(a));
    const unsigned char* parts[2] = {static_cast<const unsigned char*>(mxGetData(a)),
                                     static_cast<const unsigned char*>(mxGetImagData(a))};
    unsigned char* pairs = static_cast<unsigned char*>(mxMalloc(n * 2 * e));
    for (std::uint64_t k = 0; k < n; ++k)
      for (int p = 0; p < 2; ++p) std::memcpy(pairs + (2 * k + p) * e, parts[p] + k * e, e);
    st.part[0] = pairs;
    return st;
  }
#endif
  return storage_of(a);
}

mxArray* create_numeric_like(mwSize ndim, const mwSize* dims, mxClassID classid, const Storage& like,
                             void* made[2]) {
#if defined(TOOLBOX_HOST_OCTAVE)
  // Interleaved storage, as an Octave value; an empty result has nothing to
  // write, and the ordinary creation serves.
  std::uint64_t n;
  if (like.complex && like.parts == 1) {
    if (!toolbox_octave::element_count(ndim, dims, n)) toolbox_octave::refuse_dimensions(ndim, dims, classid);
    if (n > 0) {
      mxArray* a = toolbox_octave::adopted_numeric_array(ndim, dims, classid, true, false, &made[0]);
      if (!a) mexErrMsgTxt(kOutOfMemory);
      return a;
    }
  }
#endif
  mxArray* a = mxCreateNumericArrayE(ndim, dims, classid, like.complex ? mxCOMPLEX : mxREAL);
  made[0] = mxGetData(a);
  if (like.complex) made[1] = mxGetImagData(a);
  return a;
}

mxArray* create_sparse_like(mwSize m, mwSize n, mwSize nzmax, const mxArray* source, Storage& like, void* values[2],
                            mwIndex** ir, mwIndex** jc) {
#if defined(TOOLBOX_HOST_OCTAVE)
  if (mxArray* a = toolbox_octave::adopted_sparse(m, n, nzmax, like.complex, like.parts == 1, values, ir, jc))
    return a;
  if (like.complex && like.parts == 1) {  // the ordinary creation keeps the parts apart
    like.part[0] = mxGetData(source);
    like.part[1] = mxGetImagData(source);
    like.element_bytes = static_cast<std::uint64_t>(mxGetElementSize(source));
    like.parts = 2;
  }
#else
  (void)source;
#endif
  mxArray* a = mxCreateSparse(m, n, nzmax, like.complex ? mxCOMPLEX : mxREAL);
  values[0] = mxGetData(a);
  if (like.complex) values[1] = mxGetImagData(a);
  *ir = mxGetIr(a);
  *jc = mxGetJc(a);
  return a;
}
