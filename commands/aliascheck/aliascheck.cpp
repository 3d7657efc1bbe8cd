// r = aliascheck(a, b): 1 when a and b use one and the same data buffer (so
// that an in-place write into one shows in the other), else 0.
#include "gateway/data.h"
#include "gateway/mexapi.h"

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 2) mexErrMsgTxt("usage: aliascheck(a,b)");
  plhs[0] = mxCreateDoubleMatrix(1, 1, mxREAL);
  *mxGetPr(plhs[0]) = toolbox::data_address(prhs[0]) == toolbox::data_address(prhs[1]) ? 1.0 : 0.0;
}
