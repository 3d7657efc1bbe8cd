// Normal and exponential deviates by the ziggurat method (Marsaglia and Tsang,
// 2000), 256 layers of equal area v, each deviate from one 64-bit word in the
// great majority of cases: bits 0-7 pick the layer, bit 8 the sign (normal),
// bits 11-63 the position within the layer. The tables are built when the
// library loads, from the published base r; every layer is tested exactly against the density,
// so the deviates are exact up to the rounding of the tables.
#include "varigen/generator.h"
#include "varigen/maths.h"

#include <cmath>

namespace varigen {

namespace {

template <class Density, class Inverse>
ziggurat_tables build_tables(double r, double v, Density density, Inverse inverse) {
  ziggurat_tables t{};
  t.x[0] = v / density(r);
  t.x[1] = r;
  for (int i = 1; i < kLayers - 1; ++i) t.x[i + 1] = inverse(v / t.x[i] + density(t.x[i]));
  t.x[kLayers] = 0.0;
  for (int i = 0; i <= kLayers; ++i) t.f[i] = density(t.x[i]);
  for (int i = 0; i < kLayers; ++i) {
    t.w[i] = t.x[i] * 0x1.0p-53;
    t.k[i] = static_cast<std::uint64_t>(t.x[i + 1] / t.x[i] * 0x1.0p53);
  }
  return t;
}

}  // namespace

const ziggurat_tables normal_table = [] {
  const double r = 3.6541528853610088;
  const double v = r * std::exp(-0.5 * r * r) + std::sqrt(M_PI / 2) * std::erfc(r / M_SQRT2);
  return build_tables(
      r, v, [](double x) { return std::exp(-0.5 * x * x); }, [](double y) { return std::sqrt(-2.0 * std::log(y)); });
}();

const ziggurat_tables exponential_table = [] {
  const double r = 7.69711747013104972;
  const double v = (r + 1.0) * std::exp(-r);
  return build_tables(r, v, [](double x) { return std::exp(-x); }, [](double y) { return -std::log(y); });
}();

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
