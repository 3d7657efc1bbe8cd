// Where fwdsubst and backsubst find dtrsm_.
//
// Stand-in host: the module imports dtrsm_ from the BLAS with 64-bit integers it
// is linked with, and nothing else in the process defines that name.
//
// Octave: the process already holds Octave's own BLAS, whose dtrsm_ takes 32-bit
// integers under the same name; a plain import would bind to it, because the
// first definition in the global scope wins. So the module does not import
// dtrsm_ at all: it opens the 64-bit library privately (RTLD_LOCAL, so that its
// names do not enter the global scope, and RTLD_DEEPBIND, so that its own calls
// between its routines stay inside it even where Octave's BLAS defines the same
// names) and takes dtrsm_ from that library's handle. The library is opened at
// the first solve, not when the module loads, and stays open.
#include "commands/trisolve/blas64.h"

#if defined(TOOLBOX_HOST_OCTAVE)
#include <dlfcn.h>
#else
extern "C" void dtrsm_(const char* side, const char* uplo, const char* transa, const char* diag,
                       const trisolve::blas_int* m, const trisolve::blas_int* n, const double* alpha,
                       const double* a, const trisolve::blas_int* lda, double* b, const trisolve::blas_int* ldb);
#endif

namespace trisolve {

#if defined(TOOLBOX_HOST_OCTAVE)

dtrsm_routine blas_dtrsm() {
  static dtrsm_routine bound = nullptr;
  if (!bound) {
    void* library = dlopen(TRISOLVE_BLAS64_SONAME, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    if (library) bound = reinterpret_cast<dtrsm_routine>(dlsym(library, "dtrsm_"));
  }
  return bound;
}

#else

dtrsm_routine blas_dtrsm() { return &dtrsm_; }

#endif

}  // namespace trisolve
