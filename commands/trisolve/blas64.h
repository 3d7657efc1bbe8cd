// The BLAS routine behind fwdsubst and backsubst: dtrsm_ in the reference calling
// form (every argument by address, option letters as one-byte cells, no hidden
// length arguments) with 64-bit integers.
#pragma once

#include <cstdint>

namespace trisolve {

using blas_int = std::int64_t;
using dtrsm_routine = void (*)(const char* side, const char* uplo, const char* transa, const char* diag,
                               const blas_int* m, const blas_int* n, const double* alpha, const double* a,
                               const blas_int* lda, double* b, const blas_int* ldb);

// The dtrsm_ of the BLAS with 64-bit integers, or null when that library cannot
// be reached.
dtrsm_routine blas_dtrsm();

}  // namespace trisolve
