// The library's own four-lane logarithm: bit for bit std::log over every
// binade, the subnormals, the powers of two, results at powers of two, the
// neighbours of 1, the edges of its table cells and every special value; the
// error bound its certainty test rests on, against 113-bit arithmetic; how
// often it hands a lane to std::log; and logfact's element loop over it.
#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <thread>
#include <vector>

#include "special/special.h"
#include "tests/special/reference.h"

// The sizes of the long runs; the sanitizer build takes smaller ones.
#ifndef LOG_SWEEP_COUNT
#define LOG_SWEEP_COUNT (1ULL << 30)
#endif
#ifndef LOG_BOUND_COUNT
#define LOG_BOUND_COUNT 200000
#endif
#ifndef LOGFACT_SWEEP_COUNT
#define LOGFACT_SWEEP_COUNT (1 << 22)
#endif

namespace {

using ref::bits;
using ref::from_bits;
using ref::hex;
using ref::kInf;
using ref::kMax;
using ref::kMinSub;
using ref::kNaN;

constexpr std::uint64_t kCellOffset = 0x3FE5E80000000000ULL;  // where the lanes' table cells start

// A fast generator of 64-bit words (splitmix64), so that the sweep's time goes
// into the logarithms.
struct Words {
  std::uint64_t state;
  std::uint64_t operator()() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
};

// A positive double of a uniformly drawn binade (the subnormals are binade 0)
// and a uniform mantissa; one in eight is instead within 2^20 ulps of 1.
double positive_of_any_binade(Words& w) {
  const std::uint64_t u = w();
  if ((u & 7) == 0) return from_bits(bits(1.0) + (u >> 44) - (1ULL << 19));
  const std::uint64_t exponent = (u >> 3) % 2047;  // 0 .. 2046
  return from_bits(exponent << 52 | (w() & 0x000FFFFFFFFFFFFFULL));
}

// Compares log_each with std::log on the given arguments; returns the number
// of mismatches after printing the first few.
std::uint64_t mismatches(const std::vector<double>& n) {
  std::vector<double> x(n.size());
  log_each(n.data(), x.data(), n.size());
  std::uint64_t bad = 0;
  for (std::size_t i = 0; i < n.size(); ++i) {
    const double want = std::log(n[i]);
    if (bits(x[i]) != bits(want) && bad++ < 5)
      ADD_FAILURE() << "log(" << hex(n[i]) << "): " << hex(x[i]) << ", std::log " << hex(want);
  }
  return bad;
}

// Arguments where a fault would sit: the special values, subnormals, every
// power of two, the neighbours of 1 and of e, both edges of every table cell
// in several binades, and the extremes.
std::vector<double> edge_arguments() {
  std::vector<double> v = {0.0, -0.0, -1.0, -kMinSub, -kInf, kInf, kNaN, ref::from_bits(0x7FF8000000000123ULL),
                           ref::from_bits(0xFFF8000000000000ULL), ref::from_bits(0x7FF4000000000000ULL),
                           kMinSub, 2 * kMinSub, std::nextafter(0x1p-1022, 0.0), 0x1p-1022,
                           std::nextafter(0x1p-1022, 1.0), kMax, std::nextafter(kMax, 0.0), M_E,
                           std::nextafter(M_E, 0.0), std::nextafter(M_E, 4.0), 2.0, 0.5, 10.0, 5.5};
  for (int e = -1074; e <= 1023; ++e) {
    const double p = std::ldexp(1.0, e);
    v.insert(v.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, kInf)});
  }
  for (std::uint64_t k = 0; k < 20000; ++k) {
    v.push_back(from_bits(bits(1.0) + k));
    v.push_back(from_bits(bits(1.0) - k));
  }
  for (std::uint64_t cell = 0; cell <= 256; ++cell)
    for (std::int64_t k : {-1022, -600, -1, 0, 1, 300, 1023})
      for (std::int64_t d = -3; d <= 3; ++d) {
        const std::uint64_t b = kCellOffset + (cell << 44) + (static_cast<std::uint64_t>(k) << 52) + d;
        const double x = from_bits(b);
        if (x > 0 && std::isfinite(x)) v.push_back(x);
      }
  return v;
}

TEST(LogLanes, EdgeArgumentsGiveTheBitsOfStdLog) {
  std::vector<double> n = edge_arguments();
  // every offset of a group of four, so that each argument visits every lane
  for (std::size_t shift = 0; shift < 4; ++shift) {
    std::vector<double> shifted(n.begin() + shift, n.end());
    ASSERT_EQ(mismatches(shifted), 0u) << "shift " << shift;
  }
  std::vector<double> special = {0.0, -0.0, -1.0, kInf, -kInf, kNaN, kMinSub, 1.0};
  std::vector<double> x(special.size());
  EXPECT_EQ(log_each(special.data(), x.data(), special.size()), special.size())
      << "zero, negative, infinite, NaN, subnormal arguments and 1 take std::log";
}

// Arguments whose logarithms lie within 64 ulps of +-2^j, for every j whose
// exponential is a normal double other than 1. A lane whose own result is
// exactly +-2^j is not certain (the spacing below it is half its ulp) and
// takes std::log: these arguments hold hundreds of such lanes.
TEST(LogLanes, ResultsAtPowersOfTwoGiveTheBitsOfStdLog) {
  std::vector<double> n;
  for (int j = -60; j <= 9; ++j)
    for (double sign : {-1.0, 1.0}) {
      double x = std::exp(sign * std::ldexp(1.0, j));
      if (!(x >= 0x1p-1022 && x < kInf) || x == 1.0) continue;
      for (int i = 0; i < 64; ++i) x = std::nextafter(x, 0.0);
      for (int i = 0; i <= 128; ++i, x = std::nextafter(x, kInf)) n.push_back(x);
    }
  for (std::size_t shift = 0; shift < 4; ++shift) {
    std::vector<double> shifted(n.begin() + shift, n.end());
    ASSERT_EQ(mismatches(shifted), 0u) << "shift " << shift;
  }
  std::vector<double> hi(n.size()), lo(n.size());
  if (!log_parts_each(n.data(), hi.data(), lo.data(), n.size())) GTEST_SKIP() << "no AVX2 and FMA";
  std::vector<double> at_powers;
  for (std::size_t i = 0; i < n.size(); ++i) {
    int e;
    if (std::frexp(std::fabs(hi[i]), &e) == 0.5) at_powers.push_back(n[i]);
  }
  ASSERT_GT(at_powers.size(), 100u);
  std::vector<double> x(at_powers.size());
  EXPECT_EQ(log_each(at_powers.data(), x.data(), x.size()), x.size())
      << "every lane whose result is +-2^j takes std::log";
}

// The proof of identity rests on |log x - (hi + lo)| < 2^-9 ulp(hi) (the budget is 2^-9.4); here
// against 113-bit arithmetic, with |lo| at most half an ulp.
TEST(LogLanes, UnroundedValueWithinItsBound) {
  using Wide = boost::multiprecision::cpp_bin_float_quad;
  Words w{7};
  std::vector<double> n;
  for (double x : edge_arguments())
    if (x >= 0x1p-1022 && x < kInf) n.push_back(x);
  for (int i = 0; i < LOG_BOUND_COUNT; ++i) {
    const double x = positive_of_any_binade(w);
    if (x >= 0x1p-1022) n.push_back(x);
  }
  std::vector<double> hi(n.size()), lo(n.size());
  if (!log_parts_each(n.data(), hi.data(), lo.data(), n.size())) GTEST_SKIP() << "no AVX2 and FMA";
  double worst = 0;
  for (std::size_t i = 0; i < n.size(); ++i) {
    if (n[i] == 1.0) continue;  // log 1 = 0 has no ulp; the lanes hand it to std::log
    const double ulp = std::nextafter(std::fabs(hi[i]), kInf) - std::fabs(hi[i]);
    const Wide error = (Wide(hi[i]) + Wide(lo[i]) - log(Wide(n[i]))) / Wide(ulp);
    const double e = std::fabs(error.convert_to<double>());
    worst = std::max(worst, e);
    ASSERT_LT(e, 0x1p-9) << "x=" << hex(n[i]);
    ASSERT_LE(std::fabs(lo[i]), 0.5 * ulp) << "x=" << hex(n[i]);
  }
  std::printf("largest error before rounding: %.3g ulp over %zu arguments\n", worst, n.size());
}

// Random positive doubles spread over every binade (subnormals included) and
// the neighbours of 1: not one differs from std::log. The share of normal
// arguments that take std::log is about 4.5% (lo within 0.0224 ulp of a
// midpoint); a share far off means the certainty test is broken or idle.
TEST(LogLanes, AgreesWithStdLogOnRandomArgumentsOfEveryBinade) {
  struct Tally {
    std::uint64_t platform = 0, normal = 0, bad = 0;
    std::vector<double> first_bad;
  };
  constexpr std::size_t kChunk = 1 << 16;
  const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
  const std::uint64_t chunks = (LOG_SWEEP_COUNT + kChunk - 1) / kChunk;
  std::vector<Tally> tally(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&tally, t, threads, chunks] {
      Tally& mine = tally[t];
      Words w{20261221 + 0x100000001ULL * t};
      std::vector<double> n(kChunk), x(kChunk);
      for (std::uint64_t c = t; c < chunks; c += threads) {
        for (double& v : n) {
          v = positive_of_any_binade(w);
          mine.normal += v >= 0x1p-1022;
        }
        mine.platform += log_each(n.data(), x.data(), kChunk);
        for (std::size_t i = 0; i < kChunk; ++i)
          if (bits(x[i]) != bits(std::log(n[i])) && mine.bad++ < 5) mine.first_bad.push_back(n[i]);
      }
    });
  }
  for (auto& worker : workers) worker.join();
  Tally all;
  for (const Tally& t : tally) {
    all.platform += t.platform, all.normal += t.normal, all.bad += t.bad;
    for (double v : t.first_bad) ADD_FAILURE() << "log(" << hex(v) << ") differs from std::log";
  }
  const double done = static_cast<double>(chunks * kChunk);
  EXPECT_EQ(all.bad, 0u) << "over " << done << " arguments";
  std::printf("%.0f arguments (%u threads), %llu normal; %.4f of them took std::log\n", done, threads,
              static_cast<unsigned long long>(all.normal), static_cast<double>(all.platform) / done);
  std::vector<double> one(4, 3.0), y(4);
  if (log_each(one.data(), y.data(), 4) == 4) return;  // no AVX2 and FMA: std::log throughout
  const double share = static_cast<double>(all.platform) / done - (1.0 - static_cast<double>(all.normal) / done);
  EXPECT_GT(share, 0.03);
  EXPECT_LT(share, 0.07);
}

// logfact's element loop over the lanes' logarithm keeps the bits of one call
// per element, on the arguments the commands meet most and over the range.
TEST(LogLanes, LogfactElementLoopKeepsItsBits) {
  Words w{99};
  std::vector<double> n(LOGFACT_SWEEP_COUNT);
  for (std::size_t i = 0; i < n.size(); ++i) {
    const double u = static_cast<double>(w() >> 11) * 0x1p-53;
    n[i] = i % 3 == 0 ? 100 * u : i % 3 == 1 ? std::pow(10.0, 20 * u - 10) : std::pow(10.0, 614 * u - 306);
  }
  // the edges of the lanes' range and what lies beyond, each at every lane of a group
  const double edges[] = {1e-306, std::nextafter(1e-306, 0.0), std::nextafter(1e-306, 1.0), 0x1p1000,
                          std::nextafter(0x1p1000, 0.0), std::nextafter(0x1p1000, kInf), kMax, kInf, kNaN,
                          0.0, -1.0, 1.0, 2.0, kMinSub};
  for (std::size_t k = 0; k < 16 * std::size(edges); ++k) n[k] = k % 4 == k / 4 % 4 ? edges[k / 16] : 1.5;
  std::vector<double> x(n.size());
  logfact_each(n.data(), x.data(), n.size());
  for (std::size_t i = 0; i < n.size(); ++i) ASSERT_EQ(hex(x[i]), hex(logfact(n[i]))) << "logfact(" << n[i] << ")";
}

}  // namespace
