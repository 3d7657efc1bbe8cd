// seed = drawstate, drawstate(new_seed), seed = drawstate(new_seed): read,
// set or reset the seed of varigen, which every sampling command draws from.
// The seed is three signed 64-bit parts, exchanged as three doubles.
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "gateway/mexapi.h"
#include "gateway/numeric.h"
#include "gateway/varigen.h"

namespace {

const char kBadSeed[] = "seed must be 0 or a vector of 3 numbers.";

// A seed part from one element in its own width: truncated toward zero,
// NaN taken as 0, values beyond the signed 64-bit range saturated.
template <class T>
std::int64_t seed_part(T v) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  if constexpr (std::is_floating_point_v<T>) {
    const double d = static_cast<double>(v);
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775808.0) return kMax;
    if (d <= -9223372036854775808.0) return kMin;
    return static_cast<std::int64_t>(d);
  } else if constexpr (std::is_same_v<T, std::uint64_t>) {
    return v > static_cast<std::uint64_t>(kMax) ? kMax : static_cast<std::int64_t>(v);
  } else {
    return static_cast<std::int64_t>(v);
  }
}

// Sets the seed from three elements, or resets it for one element equal to 0.
void change_seed(const mxArray* s) {
  if (mxIsSparse(s)) mexErrMsgTxt("Cannot handle sparse matrices.  Sorry.");
  const mxClassID cls = mxGetClassID(s);
  const std::uint64_t count = toolbox::element_count(s);
  if (!toolbox::is_numeric_class(cls)) mexErrMsgTxt(kBadSeed);
  if (count == 3) {
    std::int64_t part[3] = {0, 0, 0};
    const void* data = mxGetData(s);
    toolbox::dispatch_numeric(cls, [&](auto* tag) {
      using T = std::remove_pointer_t<decltype(tag)>;
      for (int i = 0; i < 3; ++i) part[i] = seed_part(static_cast<const T*>(data)[i]);
    });
    SetSeed(part[0], part[1], part[2]);
  } else if (count == 1 && toolbox::real_element_as_double(s, 0) == 0.0) {
    ResetSeed();
  } else {
    mexErrMsgTxt(kBadSeed);
  }
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nlhs > 1 || nrhs > 1) mexErrMsgTxt("Usage: seed = drawstate; (or) drawstate(new_seed);");
  if (nrhs == 1) change_seed(prhs[0]);

  const mwSize three = 3;
  mxArray* seed = mxCreateNumericArray(1, &three, mxDOUBLE_CLASS, mxREAL);
  plhs[0] = seed;
  std::int64_t part[3];
  GetSeed(&part[0], &part[1], &part[2]);
  double* out = mxGetPr(seed);
  for (int i = 0; i < 3; ++i) out[i] = static_cast<double>(part[i]);
}
