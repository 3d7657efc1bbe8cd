// h = urncounts(p, n): multinomial counts. Each column of p is a distribution
// over the categories of its rows; h holds, column by column, how many of n
// trials fell into each category, drawn as a chain of binomial draws from
// varigen, one category after the other.
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "gateway/convert.h"
#include "gateway/data.h"
#include "gateway/mexapi.h"
#include "gateway/numeric.h"
#include "gateway/varigen.h"

namespace {

// One column: K probabilities p, n trials, K result slots h (all written).
// The mass left for the later categories is 1 minus the earlier
// probabilities, subtracted in turn; category k draws from the remaining
// trials with p[k] divided by that mass, and the last category takes every
// trial not yet placed. When the mass is used up exactly, the later slots
// are 0 and no further draw is made.
void MultiRand(const double* p, std::uint64_t K, std::uint64_t n, double* h) {
  if (K < 2) {
    h[0] = static_cast<double>(n);
    return;
  }
  double g = 1.0;
  std::uint64_t r = n;
  for (std::uint64_t k = 0; k + 1 < K; ++k) {
    // With no trials left the draw is 0 whatever its probability, and takes
    // its one word all the same: the division is skipped, not the call.
    const std::uint64_t x = BinoRand(r, r == 0 ? 0.0 : p[k] / g);
    h[k] = static_cast<double>(x);
    g = g - p[k];
    if (g == 0.0) {
      std::fill(h + k + 1, h + K, 0.0);
      return;
    }
    r = r - x;
  }
  h[K - 1] = static_cast<double>(r);
}

// The count conversion of a one-element numeric array, read in its own
// width: whole values of the integer classes are exact (negative ones taken
// modulo 2^64), double and single are truncated toward zero.
std::uint64_t trial_count(const mxArray* n) {
  std::uint64_t count = 0;
  toolbox::with_first_element(n, [&](auto v) {
    using T = decltype(v);
    if constexpr (std::is_floating_point_v<T>)
      count = toolbox::count_from_real(v);
    else
      count = static_cast<std::uint64_t>(v);
  });
  return count;
}

}  // namespace

void mexFunction(int /*nlhs*/, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 2) mexErrMsgTxt("Usage: h = urncounts(p, n)");
  const mxArray* p = prhs[0];
  const mxArray* n = prhs[1];
  toolbox::settle_argument(p);
  toolbox::settle_argument(n);
  if (toolbox::element_count(n) != 1) mexErrMsgTxt("n is not scalar");
  if (!toolbox::is_numeric_class(mxGetClassID(n))) mexErrMsgTxt("n must be a numeric array.");
  const std::uint64_t trials = trial_count(n);
  if (mxIsSparse(p)) mexErrMsgTxt("Cannot handle sparse matrices.  Sorry.");
  if (!toolbox::is_numeric_class(mxGetClassID(p))) mexErrMsgTxt("p must be a numeric array.");

  const std::uint64_t K = mxGetM(p), N = mxGetN(p);
  mxArray* h = mxCreateDoubleMatrix(K, N, mxREAL);
  plhs[0] = h;
  if (K == 0) return;  // no categories: h is empty and there is nothing to place
  const double* columns = toolbox::real_part_as_doubles(p);  // p in its own width
  double* out = mxGetPr(h);
  for (std::uint64_t j = 0; j < N; ++j) MultiRand(columns + j * K, K, trials, out + j * K);
  if (!mxIsDouble(p)) mxFree(const_cast<double*>(columns));  // a converted copy
}
