// opcharge(count): adds count floating-point operations to the total that the
// host keeps in the global variable "flopcount". Without such a global, or with
// an empty one, nothing happens.
#include <cstdint>
#include <limits>
#include <type_traits>

#include "gateway/mexapi.h"
#include "gateway/numeric.h"

namespace {

constexpr std::int64_t kOutOfRange = std::numeric_limits<std::int64_t>::min();

// A value truncated toward zero to a signed 64-bit integer; NaN, the infinities
// and values outside the signed 64-bit range give -2^63.
template <class T>
std::int64_t truncate_to_int64(T v) {
  if constexpr (std::is_floating_point_v<T>) {
    const T two63 = static_cast<T>(9223372036854775808.0);
    if (!(v >= -two63 && v < two63)) return kOutOfRange;
    return static_cast<std::int64_t>(v);
  } else if constexpr (std::is_same_v<T, std::uint64_t>) {
    return v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ? kOutOfRange
                                                                                      : static_cast<std::int64_t>(v);
  } else {
    return static_cast<std::int64_t>(v);
  }
}

// The first element of count, read in its class's own width (a sparse count
// that stores nothing is 0), as a signed 64-bit integer.
std::int64_t count_value(const mxArray* count) {
  std::int64_t v = 0;
  toolbox::with_first_element(count, [&](auto e) { v = truncate_to_int64(e); });
  return v;
}

// Adds k to the first element of the global "flopcount", when there is one that
// holds a dense double array with elements; any other value stays as it is.
void opcharge(std::uint32_t k) {
  mxArray* counter = mexGetVariableWithObject("global", "flopcount");
  if (!counter) return;
  if (toolbox::element_count(counter) == 0) return;
  if (!mxIsDouble(counter) || mxIsSparse(counter)) return;
  double* total = mxGetPr(counter);
  total[0] = static_cast<double>(k) + total[0];
  mexPutVariable("global", "flopcount", counter);
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  (void)nlhs;
  (void)plhs;
  if (nrhs != 1) mexErrMsgTxt("Usage: opcharge(count)");
  const mxArray* count = prhs[0];
  if (toolbox::element_count(count) != 1) mexErrMsgTxt("flop count is not scalar");
  const mxClassID cls = mxGetClassID(count);
  if (!toolbox::is_numeric_class(cls) && cls != mxLOGICAL_CLASS && cls != mxCHAR_CLASS)
    mexErrMsgTxt("flop count must be numeric");
  opcharge(static_cast<std::uint32_t>(static_cast<std::uint64_t>(count_value(count))));
}
