// Conversions of argument values that every command shares.
#pragma once

#include <cmath>
#include <cstdint>

namespace toolbox {

// The count conversion: a floating-point value becomes an unsigned 64-bit count.
//   (-2^63, 2^63)   truncated toward zero, a negative result taken modulo 2^64
//                   (-1.5 gives 2^64 - 1, -0.5 gives 0);
//   [2^63, 2^64)    its integer part, exactly;
//   NaN, +Inf and values of 2^64 or more give 0;
//   -Inf and values of -2^63 or less give 2^63.
// For single precision the thresholds are taken in single precision. Every
// branch converts only values that the target type can hold.
template <class Real>
inline std::uint64_t count_from_real(Real v) {
  const Real two63 = static_cast<Real>(9223372036854775808.0);
  const Real two64 = static_cast<Real>(18446744073709551616.0);
  if (std::isnan(v) || v >= two64) return 0;
  if (v <= -two63) return std::uint64_t{1} << 63;
  if (v >= two63) return static_cast<std::uint64_t>(v);
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
}

inline std::uint64_t count_from_double(double v) { return count_from_real(v); }
inline std::uint64_t count_from_single(float v) { return count_from_real(v); }

}  // namespace toolbox
