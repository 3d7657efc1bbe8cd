// Normal and exponential deviates by the ziggurat method (Marsaglia and Tsang,
// 2000), 256 layers of equal area v, each deviate from one 64-bit word in the
// great majority of cases: bits 0-7 pick the layer, bit 8 the sign (normal),
// bits 11-63 the position within the layer. The tables are built on first use
// from the published base r; every layer is tested exactly against the density,
// so the deviates are exact up to the rounding of the tables.
#include "varigen/generator.h"

#include <cmath>
#include <cstring>

namespace varigen {

namespace {

constexpr int kLayers = 256;

// x[0] = v / f(r) is the width of the base layer, which holds the tail beyond
// x[1] = r; layer i spans [0, x[i]] between heights f(x[i]) and f(x[i+1]).
// k[i] = 2^53 x[i+1] / x[i] is the bound of quick acceptance, w[i] = x[i] 2^-53.
struct ziggurat_tables {
  double x[kLayers + 1];
  double f[kLayers + 1];
  double w[kLayers];
  std::uint64_t k[kLayers];
};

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

const ziggurat_tables& normal_tables() {
  static const ziggurat_tables t = [] {
    const double r = 3.6541528853610088;
    const double v = r * std::exp(-0.5 * r * r) + std::sqrt(M_PI / 2) * std::erfc(r / M_SQRT2);
    return build_tables(
        r, v, [](double x) { return std::exp(-0.5 * x * x); },
        [](double y) { return std::sqrt(-2.0 * std::log(y)); });
  }();
  return t;
}

const ziggurat_tables& exponential_tables() {
  static const ziggurat_tables t = [] {
    const double r = 7.69711747013104972;
    const double v = (r + 1.0) * std::exp(-r);
    return build_tables(
        r, v, [](double x) { return std::exp(-x); }, [](double y) { return -std::log(y); });
  }();
  return t;
}

// x >= 0 with the sign bit given (a random sign without a branch).
inline double with_sign(double x, std::uint64_t sign) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  b |= sign;
  std::memcpy(&x, &b, sizeof b);
  return x;
}

}  // namespace

double normal_ziggurat() {
  const ziggurat_tables& t = normal_tables();
  const double r = t.x[1];
  for (;;) {
    const std::uint64_t bits = random_word();
    const unsigned i = bits & 0xff;
    const std::uint64_t sign = (bits & 0x100) << 55;
    const std::uint64_t j = bits >> 11;
    const double x = static_cast<double>(static_cast<std::int64_t>(j)) * t.w[i];
    if (j < t.k[i]) return with_sign(x, sign);  // inside the layer's rectangle
    if (i == 0) {  // the tail beyond r (Marsaglia, 1964)
      double a, b;
      do {
        a = -std::log1p(-uniform()) / r;
        b = -std::log1p(-uniform());
      } while (b + b < a * a);
      return with_sign(r + a, sign);
    }
    if (t.f[i] + uniform() * (t.f[i + 1] - t.f[i]) < std::exp(-0.5 * x * x)) return with_sign(x, sign);
  }
}

double exponential_ziggurat() {
  const ziggurat_tables& t = exponential_tables();
  double base = 0.0;  // the tail beyond r is r plus a fresh exponential
  for (;;) {
    const std::uint64_t bits = random_word();
    const unsigned i = bits & 0xff;
    const std::uint64_t j = bits >> 11;
    const double x = static_cast<double>(static_cast<std::int64_t>(j)) * t.w[i];
    if (j < t.k[i]) return base + x;
    if (i == 0) {
      base += t.x[1];
      continue;
    }
    if (t.f[i] + uniform() * (t.f[i + 1] - t.f[i]) < std::exp(-x)) return base + x;
  }
}

}  // namespace varigen
