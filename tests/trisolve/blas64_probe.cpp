// A test-only Octave module that shows where the binding of fwdsubst and
// backsubst (commands/trisolve/blas64.cpp, compiled in here as it is there)
// leads, beside what a plain import of dtrsm_ would reach:
//
//   p = blas64_probe ()
//     p.bound_file     the file that defines the dtrsm_ the solves call
//     p.global_file    the file that defines the dtrsm_ of the global scope
//     p.bound_config   openblas_get_config () of the bound library
//     p.bound_reads_64, p.global_reads_64
//                      whether that dtrsm_ reads its integers in 64 bits
//
// The integer width shows without a large system: the order m = 2^32 + 1 with
// leading dimension 1 is refused by a routine that reads all 64 bits (lda < m),
// while one that reads 32 bits sees m = 1 and solves a 1-by-1 system. OpenBLAS
// reports the refusal on the terminal ("** On entry to DTRSM parameter ...").
#include <dlfcn.h>

#include <cstdint>

#include "commands/trisolve/blas64.h"
#include "gateway/mexapi.h"

namespace {

const char* file_of(void* p) {
  Dl_info info;
  return p && dladdr(p, &info) && info.dli_fname ? info.dli_fname : "";
}

bool reads_64_bits(trisolve::dtrsm_routine dtrsm) {
  const char side = 'L', uplo = 'L', transa = 'N', diag = 'N';
  const trisolve::blas_int m = (trisolve::blas_int{1} << 32) + 1, n = 1, ld = 1;
  const double alpha = 1.0, t = 2.0;
  double x = 6.0;
  dtrsm(&side, &uplo, &transa, &diag, &m, &n, &alpha, &t, &ld, &x, &ld);
  return x == 6.0;  // refused, not solved
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  (void)nlhs;
  (void)prhs;
  if (nrhs != 0) mexErrMsgTxt("Usage: p = blas64_probe()");
  const trisolve::dtrsm_routine bound = trisolve::blas_dtrsm();
  if (!bound) mexErrMsgTxt("the 64-bit BLAS cannot be opened");
  const auto global = reinterpret_cast<trisolve::dtrsm_routine>(dlsym(RTLD_DEFAULT, "dtrsm_"));
  const char* bound_file = file_of(reinterpret_cast<void*>(bound));

  const char* config = "";
  if (void* library = dlopen(bound_file, RTLD_NOW | RTLD_NOLOAD)) {
    if (auto get_config = reinterpret_cast<const char* (*)()>(dlsym(library, "openblas_get_config"))) config = get_config();
    dlclose(library);
  }

  const char* fields[] = {"bound_file", "global_file", "bound_config", "bound_reads_64", "global_reads_64"};
  mxArray* p = mxCreateStructMatrix(1, 1, 5, fields);
  plhs[0] = p;
  mxSetField(p, 0, "bound_file", mxCreateString(bound_file));
  mxSetField(p, 0, "global_file", mxCreateString(file_of(reinterpret_cast<void*>(global))));
  mxSetField(p, 0, "bound_config", mxCreateString(config));
  mxSetField(p, 0, "bound_reads_64", mxCreateLogicalScalar(reads_64_bits(bound)));
  mxSetField(p, 0, "global_reads_64", mxCreateLogicalScalar(global && reads_64_bits(global)));
}
