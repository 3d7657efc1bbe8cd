// The second squeeze of the gamma draws, internal to the library and open to
// its tests.
#pragma once

namespace varigen {

// A lower bound, for -1 < y = c x < 1, on the acceptance bound
// R = x^2/2 + d L(v - 1) of Marsaglia and Tsang's exact test (L(t) = log(1 + t) - t),
// which accepts when log u < R.
// With v = (1 + y)^3 and c^2 = 1 / (9 d), R = 3 d sum_{k>=4} (-1)^(k+1) y^k / k
// (the terms in y^2 cancel with x^2 / 2): for 0 <= y < 1 the series
// alternates with falling terms, so R >= -(3/4) d y^4; for y < 0 every term is
// negative and R >= -(3/4) d y^4 / (1 + y). The margin exceeds the rounding of
// R as the exact test computes it and of this bound. Since log u <= u - 1
// (also as the platform rounds it, for u - 1 below the margin), u - 1 below
// this bound means the exact test accepts: the draws are the same, without its
// two logarithms.
inline double acceptance_lower_bound(double d, double y, double x2) {
  const double y2 = y * y;
  const double tail = 0.75 * d * y2 * y2;
  return -(y < 0 ? tail / (1.0 + y) : tail) - 1e-10 * (1.0 + x2);
}

}  // namespace varigen
