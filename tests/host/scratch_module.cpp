// A module for the host's own tests: scratch(n) takes n blocks of 16 bytes
// from mxMalloc, frees every other one and returns the count it was given.
#include "gateway/mexapi.h"

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  const int n = nrhs > 0 ? static_cast<int>(mxGetScalar(prhs[0])) : 0;
  for (int i = 0; i < n; ++i) {
    void* p = mxMalloc(16);
    if (i % 2) mxFree(p);
  }
  plhs[0] = mxCreateDoubleScalar(n);
}
