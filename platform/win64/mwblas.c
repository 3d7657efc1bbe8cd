/* libmwblas.dll of the stand-in host for Windows: dtrsm_ with 64-bit integers,
 * as the host's BLAS library offers it, written as the reference BLAS writes it
 * (no blocking, its column-by-column order of operations). Only the left-hand form
 * that the solves call, op(A) X = alpha B, is offered; any other stops the
 * process with a message, as the reference library's xerbla does. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

static int same_letter(char c, char upper) { return c == upper || c == upper + ('a' - 'A'); }

__declspec(dllexport) void dtrsm_(const char* side, const char* uplo, const char* transa, const char* diag,
                                  const int64_t* m, const int64_t* n, const double* alpha, const double* a,
                                  const int64_t* lda, double* b, const int64_t* ldb) {
  if (!same_letter(*side, 'L') || *m < 0 || *n < 0 || *lda < (*m > 1 ? *m : 1) || *ldb < (*m > 1 ? *m : 1)) {
    fprintf(stderr, "libmwblas: dtrsm_ called with an argument this stand-in does not take\n");
    abort();
  }
  const int64_t M = *m, N = *n, LDA = *lda, LDB = *ldb;
  const int nounit = same_letter(*diag, 'N');
  const int transposed = same_letter(*transa, 'T') || same_letter(*transa, 'C');
  /* op(A) is lower triangular when A is lower and not transposed, or upper and transposed. */
  const int lower = same_letter(*uplo, 'L') != transposed;
#define A(i, j) (transposed ? a[(j) + (i) * LDA] : a[(i) + (j) * LDA])
  for (int64_t j = 0; j < N; ++j) {
    double* x = b + j * LDB;
    if (*alpha != 1.0)
      for (int64_t i = 0; i < M; ++i) x[i] = *alpha * x[i];
    for (int64_t step = 0; step < M; ++step) {
      const int64_t k = lower ? step : M - 1 - step;
      if (x[k] == 0.0) continue;
      if (nounit) x[k] /= A(k, k);
      if (lower)
        for (int64_t i = k + 1; i < M; ++i) x[i] -= x[k] * A(i, k);
      else
        for (int64_t i = 0; i < k; ++i) x[i] -= x[k] * A(i, k);
    }
  }
#undef A
}
