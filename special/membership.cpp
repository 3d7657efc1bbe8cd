// The sorted membership test of the special-function library: which values of
// one ascending list occur in another, in one merge-like pass.
#include <cstdint>

#include "gateway/mexapi.h"
#include "special/special.h"

std::int32_t* ismember_sorted(const double* values, std::uint32_t na, const double* set,
                              std::uint32_t ns) {
  auto* result = static_cast<std::int32_t*>(mxCalloc(na, sizeof(std::int32_t)));
  if (ns == 0 || na == 0) return result;
  std::uint32_t j = 0;
  for (std::uint32_t i = 0; i < na; ++i) {
    const double v = values[i];
    while (v > set[j]) {
      ++j;
      if (j == ns) return result;  // past the last set element: the rest stay 0
    }
    if (set[j] == v) result[i] = 1;
  }
  return result;
}

