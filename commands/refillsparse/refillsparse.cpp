// s2 = refillsparse(s, v): a new sparse matrix with the pattern of s and the
// values of v, the k-th stored element taking v(k). The pattern is copied over
// unchanged, so nothing is searched or sorted: four block copies at most.
#include <cstdint>
#include <cstring>

#include "gateway/mexapi.h"
#include "gateway/numeric.h"
#include "gateway/uninit.h"

namespace {

// Row indices and column starts are copied as the host stores them, eight
// bytes each in every host we build for.
static_assert(sizeof(mwIndex) == 8, "sparse indices are 8 bytes");

void copy_block(void* to, const void* from, std::uint64_t count, std::uint64_t size) {
  if (count > 0) std::memcpy(to, from, static_cast<std::size_t>(count * size));
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 2) mexErrMsgTxt("Usage: s = refillsparse(s,v) where numel(v) == nnz(s)");
  if (nlhs > 1) mexErrMsgTxt("Too many output arguments.");
  const mxArray* s = prhs[0];
  const mxArray* v = prhs[1];
  if (!mxIsSparse(s)) mexErrMsgTxt("Input argument 1 must be sparse.");
  if (!mxIsDouble(s)) mexErrMsgTxt("Input argument 1 must be of type double.");
  if (mxIsSparse(v)) mexErrMsgTxt("Input argument 2 must not be sparse.");
  if (!mxIsDouble(v)) mexErrMsgTxt("Input argument 2 must be of type double.");

  const mwSize m = mxGetM(s);
  const mwSize n = mxGetN(s);
  const mwIndex* jc = mxGetJc(s);
  const std::uint64_t nnz = static_cast<std::uint64_t>(jc[n]);
  if (toolbox::element_count(v) != nnz) mexErrMsgTxt("numel(v) != nnz(s)");

  Storage values = storage_keeping_complexity(v);  // s2 is complex exactly when v is
  void* to[2] = {nullptr, nullptr};
  mwIndex* ir = nullptr;
  mwIndex* jc2 = nullptr;
  mxArray* s2 = create_sparse_like(m, n, static_cast<mwSize>(nnz), v, values, to, &ir, &jc2);
  plhs[0] = s2;
  for (int p = 0; p < values.parts; ++p) copy_block(to[p], values.part[p], nnz, values.element_bytes);
  copy_block(ir, mxGetIr(s), nnz, sizeof(mwIndex));
  copy_block(jc2, jc, static_cast<std::uint64_t>(n) + 1, sizeof(mwIndex));
}
