// x = fwdsubst(T, b) and x = backsubst(T, b): T*x = b for a lower (fwdsubst) or
// upper (backsubst) triangular T and every column of b at once, by one call of
// the BLAS routine dtrsm_. One source, built once per command:
//   TRISOLVE_UPLO   the triangle of T that is read: 'L' or 'U'
//   TRISOLVE_USAGE  the usage message
#include <cstdint>
#include <cstring>

#include "commands/trisolve/blas64.h"
#include "gateway/data.h"
#include "gateway/mexapi.h"

namespace {

// Columns in the host's sense: the product of the dimensions after the first.
std::uint64_t columns(const mxArray* a) { return static_cast<std::uint64_t>(mxGetN(a)); }

bool is_matrix(const mxArray* a) { return mxGetNumberOfDimensions(a) == 2; }

// x = T \ x for the triangle TRISOLVE_UPLO of the m-by-m T and the n columns of x.
void solve(trisolve::dtrsm_routine dtrsm, const double* t, double* x, std::uint64_t m, std::uint64_t n) {
  const char side = 'L', uplo = TRISOLVE_UPLO, transa = 'N', diag = 'N';
  const trisolve::blas_int order = static_cast<trisolve::blas_int>(m);
  const trisolve::blas_int rhs = static_cast<trisolve::blas_int>(n);
  const double alpha = 1.0;
  dtrsm(&side, &uplo, &transa, &diag, &order, &rhs, &alpha, t, &order, x, &order);
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nlhs > 1 || nrhs != 2) mexErrMsgTxt(TRISOLVE_USAGE);
  const mxArray* T = prhs[0];
  const mxArray* b = prhs[1];
  toolbox::settle_argument(T);
  toolbox::settle_argument(b);
  const std::uint64_t m = static_cast<std::uint64_t>(mxGetM(T));
  if (columns(T) != m) mexErrMsgTxt("matrix must be square");
  const std::uint64_t n = columns(b);
  if (mxIsSparse(T) || mxIsSparse(b)) mexErrMsgTxt("Sorry, can't handle sparse matrices yet.");
  if (!is_matrix(T) || !is_matrix(b)) mexErrMsgTxt("Arguments must be matrices.");
  if (!mxIsDouble(T) || !mxIsDouble(b)) mexErrMsgTxt("T and b must be double matrices.");
  if (static_cast<std::uint64_t>(mxGetM(b)) != m) mexErrMsgTxt("b must have as many rows as T.");
  const trisolve::dtrsm_routine dtrsm = trisolve::blas_dtrsm();
  if (!dtrsm) mexErrMsgTxt("The BLAS library with 64-bit integers (" TRISOLVE_BLAS64_SONAME ") cannot be loaded.");

  mxArray* x = mxCreateDoubleMatrix(static_cast<mwSize>(m), static_cast<mwSize>(n), mxREAL);
  plhs[0] = x;
  if (m == 0 || n == 0) return;  // nothing to solve
  std::memcpy(mxGetPr(x), mxGetPr(b), m * n * sizeof(double));  // x = b
  solve(dtrsm, mxGetPr(T), mxGetPr(x), m, n);
}
