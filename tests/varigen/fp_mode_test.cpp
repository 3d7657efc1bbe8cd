// The draws under every floating-point environment a caller may have set
// (directed rounding, flush-to-zero, denormals-are-zero):
// the same bits and the same words used as under round to nearest, and the
// caller's environment handed back.
#include "varigen/fp_mode.h"
#include "varigen/maths.h"
#include "varigen/varigen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace {

using varigen::fp_control;
using varigen::kControlBits;
using varigen::read_fp_control;
using varigen::write_fp_control;

std::uint64_t bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

struct Mode {
  const char* what;
  fp_control control;  // the control bits a caller has set
};

#if defined(__x86_64__) || defined(_M_X64)
constexpr fp_control kFlags = 0x3f;
const Mode kModes[] = {
    {"round upward", 0x1f80 | 0x4000},
    {"round downward", 0x1f80 | 0x2000},
    {"round toward zero", 0x1f80 | 0x6000},
    {"flush-to-zero", 0x1f80 | 0x8000},
    {"denormals-are-zero", 0x1f80 | 0x40},
    {"flush-to-zero, denormals-are-zero, round downward", 0x1f80 | 0x8040 | 0x2000},
};
#else
constexpr fp_control kFlags = 0;  // FPSR, not FPCR, holds arm64's flags
const Mode kModes[] = {
    {"round upward", fp_control{1} << 22},
    {"round downward", fp_control{2} << 22},
    {"round toward zero", fp_control{3} << 22},
    {"flush-to-zero", fp_control{1} << 24},
    {"default NaN", fp_control{1} << 25},
    {"flush-to-zero, round downward", fp_control{1} << 24 | fp_control{2} << 22},
    {"inputs flushed to zero (FEAT_AFP)", fp_control{1} << 0},
    {"alternate handling and flush-to-zero (FEAT_AFP)", fp_control{3} << 0 | fp_control{1} << 24},
};
#endif

#if defined(__x86_64__) || defined(_M_X64)
// The x87 rounding too, as fesetround sets it: the draws must not depend on it.
void set_x87_rounding(fp_control mxcsr) {
  std::uint16_t cw;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw));
  cw = static_cast<std::uint16_t>((cw & ~0x0c00) | ((mxcsr >> 3) & 0x0c00));
  __asm__ __volatile__("fldcw %0" : : "m"(cw));
}
#else
void set_x87_rounding(fp_control) {}
#endif

// Sets the caller's mode, with the invalid flag raised on x86-64, for the
// duration of one stream; false where the processor does not implement the
// mode's bits (FEAT_AFP on older arm64).
bool set_mode(fp_control control) {
  const fp_control word = (read_fp_control() & ~kControlBits & ~kFlags) | control | (kFlags & 0x1);
  write_fp_control(word);
  set_x87_rounding(control);
  return (read_fp_control() & control) == control;
}
void set_default_mode() {
  write_fp_control(read_fp_control() & ~kControlBits & ~kFlags);
  set_x87_rounding(0);
}

constexpr long kDraws = 20000;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Stream {
  const char* what;
  std::function<std::uint64_t(long)> draw;
};

// Parameters that vary from draw to draw, made once under round to nearest.
std::vector<double> spread(double lo, double hi) {
  std::vector<double> v(997);
  for (int i = 0; i < 997; ++i) v[i] = lo + (hi - lo) * i / 997.0;
  return v;
}

const std::vector<Stream>& streams() {
  static const std::vector<double> shapes = spread(0.2, 5), probabilities = spread(0.001, 0.7);
  static const std::vector<Stream> s = {
      {"gamma 0.001", [](long) { return bits(GammaRand(1e-3)); }},
      {"gamma 0.002", [](long) { return bits(GammaRand(2e-3)); }},
      {"gamma 0.5", [](long) { return bits(GammaRand(0.5)); }},
      {"gamma 2.5", [](long) { return bits(GammaRand(2.5)); }},
      {"gamma 100", [](long) { return bits(GammaRand(100.0)); }},
      {"gamma, shape per draw in [0.2, 5]", [](long i) { return bits(GammaRand(shapes[i % 997])); }},
      {"gamma, subnormal, huge and out-of-domain shapes", [](long i) {
         const double a[] = {1e-310, 5e-324, 1e300, 0.0, -1.0, kInf, kNaN};
         return bits(GammaRand(a[i % 7]));
       }},
      {"binomial inversion 5, 0.3", [](long) { return BinoRand(5, 0.3); }},
      {"binomial inversion 2^64 - 1, 1e-19", [](long) { return BinoRand(~std::uint64_t{0}, 1e-19); }},
      {"binomial BTRD 10^6, 0.3", [](long) { return BinoRand(1000000, 0.3); }},
      {"binomial BTRD 2^64 - 1, 0.5", [](long) { return BinoRand(~std::uint64_t{0}, 0.5); }},
      {"binomial, p per draw in [0.001, 0.7], n 200", [](long i) { return BinoRand(200, probabilities[i % 997]); }},
      {"binomial, subnormal and out-of-domain p", [](long i) {
         const double p[] = {5e-324, 1e-310, 0.0, -1.0, kNaN, 2.0};
         return BinoRand(~std::uint64_t{0}, p[i % 6]);
       }},
      {"32-bit binomial, both methods", [](long i) {
         return static_cast<std::uint64_t>(static_cast<std::uint32_t>(BinoRand32(i % 2 ? 12 : 2147483647, 0.6)));
       }},
  };
  return s;
}

// The draws of a stream from a fixed seed, and the words it used last.
std::vector<std::uint64_t> draws_of(const Stream& s) {
  SetSeed(3, 1, 0);
  std::vector<std::uint64_t> x(kDraws + 1);
  for (long i = 0; i < kDraws; ++i) x[i] = s.draw(i);
  std::int64_t k, c, w;
  GetSeed(&k, &c, &w);
  x[kDraws] = static_cast<std::uint64_t>(w);
  return x;
}

TEST(FloatingPointMode, DrawsAreThoseOfRoundToNearest) {
  set_default_mode();
  std::vector<std::vector<std::uint64_t>> want;
  for (const Stream& s : streams()) want.push_back(draws_of(s));
  for (const Mode& m : kModes) {
    if (!set_mode(m.control)) {
      set_default_mode();
      std::printf("this processor has no %s\n", m.what);
      continue;
    }
    for (std::size_t i = 0; i < streams().size(); ++i) {
      ASSERT_TRUE(set_mode(m.control));
      const fp_control caller = read_fp_control();
      const std::vector<std::uint64_t> got = draws_of(streams()[i]);
      const fp_control after = read_fp_control();
      set_default_mode();
      long differ = 0, first = -1;
      for (long k = 0; k <= kDraws; ++k) {
        if (got[k] == want[i][k]) continue;
        if (first < 0) first = k;
        ++differ;
      }
      EXPECT_EQ(differ, 0) << streams()[i].what << " under " << m.what << ": first at " << first
                           << (first == kDraws ? " (the words used)" : "");
      EXPECT_EQ(after & kControlBits, caller & kControlBits) << streams()[i].what << " under " << m.what;
      EXPECT_EQ(after & caller & kFlags, caller & kFlags) << "the caller's flags kept, " << m.what;
    }
  }
}

// f(x) in the environment of a draw's step whose result may be subnormal.
template <double (*f)(double)>
double as_the_draws_compute(double x) {
  return varigen::results_flushed() ? varigen::switched_to_draw_mode<f>(x) : varigen::in_draw_mode<f>(x);
}

// The library's maths functions in the draws' environment: a subnormal's
// logarithm, a subnormal exponential and one that rounds up to the least
// subnormal, never to -0.
TEST(FloatingPointMode, MathsFunctionsInTheDrawsEnvironment) {
  set_default_mode();
  struct Example {
    const char* what;
    double (*f)(double);  // f in the draws' environment
    double x;
    std::uint64_t want;
  } examples[] = {
      {"logarithm(4.9e-324)", as_the_draws_compute<varigen::logarithm>, 4.9e-324, bits(-744.44007192138126)},
      {"exponential(-709.5)", as_the_draws_compute<varigen::exponential>, -709.5, 0},
      {"exponential(-745.0)", as_the_draws_compute<varigen::exponential>, -745.0, 1},  // 2^-1074
  };
  for (Example& e : examples) {
    const double y = e.f(e.x);
    if (e.want == 0) {
      e.want = bits(y);
      EXPECT_GT(y, 0.0) << e.what;
    }
    EXPECT_EQ(bits(y), e.want) << e.what << " = " << y;
  }
  for (const Mode& m : kModes) {
    for (const Example& e : examples) {
      if (!set_mode(m.control)) break;
      const fp_control before = read_fp_control();
      const double y = e.f(e.x);
      const fp_control after = read_fp_control();
      set_default_mode();
      EXPECT_EQ(bits(y), e.want) << e.what << " under " << m.what << " = " << y;
      EXPECT_EQ(after & kControlBits, before & kControlBits) << m.what;
      EXPECT_EQ(after & before & kFlags, before & kFlags) << "the caller's flags kept, " << m.what;
    }
  }
}

}  // namespace
