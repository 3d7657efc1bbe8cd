// Normal and exponential deviates by the ziggurat method (Marsaglia and Tsang,
// 2000), 256 layers of equal area v, each deviate from one 64-bit word in the
// great majority of cases: bits 0-7 pick the layer, bit 8 the sign (normal),
// bits 11-63 the position within the layer. The tables are constant data
// (ziggurat_tables.inc, written by ziggurat_tables.py from the published bases
// r); every layer is tested exactly against the density,
// so the deviates are exact up to the rounding of the tables.
#include "varigen/generator.h"
#include "varigen/maths.h"

#include <cmath>

namespace varigen {

#include "varigen/ziggurat_tables.inc"

double normal_beyond_the_layer(std::uint64_t bits) {
  const ziggurat_tables& t = normal_table;
  const double r = t.x[1];
  for (;; bits = random_word()) {
    const unsigned i = bits & 0xff;
    const std::uint64_t sign = (bits & 0x100) << 55;
    const std::uint64_t j = bits >> 11;
    const double x = static_cast<double>(static_cast<std::int64_t>(j)) * t.w[i];
    if (j < t.k[i]) return with_sign(x, sign);  // inside the layer's rectangle
    if (i == 0) {  // the tail beyond r (Marsaglia, 1964)
      double a, b;
      do {
        a = -log_one_plus(-uniform()) / r;
        b = -log_one_plus(-uniform());
      } while (b + b < a * a);
      return with_sign(r + a, sign);
    }
    if (t.f[i] + uniform() * (t.f[i + 1] - t.f[i]) < exponential(-0.5 * x * x)) return with_sign(x, sign);
  }
}

double exponential_beyond_the_layer(std::uint64_t bits) {
  const ziggurat_tables& t = exponential_table;
  double base = 0.0;  // the tail beyond r is r plus a fresh exponential
  for (;; bits = random_word()) {
    const unsigned i = bits & 0xff;
    const std::uint64_t j = bits >> 11;
    const double x = static_cast<double>(static_cast<std::int64_t>(j)) * t.w[i];
    if (j < t.k[i]) return base + x;
    if (i == 0) {
      base += t.x[1];
      continue;
    }
    if (t.f[i] + uniform() * (t.f[i + 1] - t.f[i]) < exponential(-x)) return base + x;
  }
}

}  // namespace varigen
