// dtrsm_inplace(T, x): x = T \ x for the lower triangle of T, written into x's
// own storage by one dtrsm_ call through the same binding as fwdsubst. A
// benchmark peer only: it checks nothing and changes its argument in place.
#include <cstdint>

#include "commands/trisolve/blas64.h"
#include "gateway/mexapi.h"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  (void)nlhs;
  (void)plhs;
  if (nrhs != 2) mexErrMsgTxt("Usage: dtrsm_inplace(T, x)");
  const trisolve::dtrsm_routine dtrsm = trisolve::blas_dtrsm();
  if (!dtrsm) mexErrMsgTxt("the 64-bit BLAS cannot be opened");
  const char side = 'L', uplo = 'L', transa = 'N', diag = 'N';
  const trisolve::blas_int m = static_cast<trisolve::blas_int>(mxGetM(prhs[1]));
  const trisolve::blas_int n = static_cast<trisolve::blas_int>(mxGetN(prhs[1]));
  const double alpha = 1.0;
  dtrsm(&side, &uplo, &transa, &diag, &m, &n, &alpha, mxGetPr(prhs[0]), &m, mxGetPr(prhs[1]), &m);
}
