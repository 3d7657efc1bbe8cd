/* libmwblas of the stand-in MATLAB root: dtrsm_ with 64-bit integers, as the
 * host's BLAS library offers it, taken from Debian's 64-bit-integer OpenBLAS.
 * That library defines the same name, so it is opened privately and its
 * routine is called through the handle. */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

typedef void dtrsm_routine(const char*, const char*, const char*, const char*, const int64_t*, const int64_t*,
                           const double*, const double*, const int64_t*, double*, const int64_t*);

__attribute__((visibility("default"))) void dtrsm_(const char* side, const char* uplo, const char* transa,
                                                   const char* diag, const int64_t* m, const int64_t* n,
                                                   const double* alpha, const double* a, const int64_t* lda,
                                                   double* b, const int64_t* ldb) {
  static dtrsm_routine* routine = NULL;
  if (!routine) {
    void* library = dlopen("libopenblas64.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    routine = library ? (dtrsm_routine*)dlsym(library, "dtrsm_") : NULL;
    if (!routine) {
      fprintf(stderr, "libmwblas: libopenblas64.so.0 has no dtrsm_\n");
      abort();
    }
  }
  routine(side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb);
}
