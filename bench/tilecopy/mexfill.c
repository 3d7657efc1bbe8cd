/* B = mexfill(A, dims): an array of A's class and complexity with the given
 * dimensions, every byte written once with memset. Built by run.sh for
 * Octave: the least any MEX function that returns such a result pays inside
 * the host (creation, one write pass, and the host's taking of the result). */
#include <string.h>

#include "mex.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  mwSize dims[16];
  mwSize nd = (mwSize)mxGetNumberOfElements(prhs[1]);
  const double* d = mxGetPr(prhs[1]);
  size_t bytes;
  mwSize i;
  (void)nlhs;
  (void)nrhs;
  for (i = 0; i < nd && i < 16; ++i) dims[i] = (mwSize)d[i];
  plhs[0] = mxCreateNumericArray(nd, dims, mxGetClassID(prhs[0]), mxIsComplex(prhs[0]) ? mxCOMPLEX : mxREAL);
  bytes = mxGetNumberOfElements(plhs[0]) * mxGetElementSize(plhs[0]);
  memset(mxGetData(plhs[0]), 1, bytes);
  if (mxIsComplex(prhs[0])) memset(mxGetPi(plhs[0]), 1, bytes);
}
