// The log-Pochhammer functions: values, the switch to the large-count forms,
// the domain, and the caches, shown by sequences of calls that are checked
// step by step against a model of the cache.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

#include "special/special.h"
#include "tests/special/reference.h"

namespace {

using ref::Family;
using ref::hex;
using ref::kInf;
using ref::kNaN;

struct Functions {
  const char* name;
  Family family;
  double (*cached)(double, std::int32_t);
  double (*slow)(double, std::int32_t);
};

const Functions kAll[] = {
    {"pochhammer", Family::Pochhammer, pochhammer, slow_pochhammer},
    {"di_pochhammer", Family::Di, di_pochhammer, slow_di_pochhammer},
    {"tri_pochhammer", Family::Tri, tri_pochhammer, slow_tri_pochhammer},
};

// ---- the first calls in the process meet the caches in their initial state ----

// The caches start with key -1.0 and no valid entry: a first call with x = -1.0
// must compute, not read (reading would take entry -1, which the sanitizer
// build reports). Recorded before any test runs.
double first_call[3];

struct FirstCalls : ::testing::Environment {
  void SetUp() override {
    for (int i = 0; i < 3; i++) first_call[i] = kAll[i].cached(-1.0, 3);
  }
};
[[maybe_unused]] ::testing::Environment* const kFirstCalls =
    ::testing::AddGlobalTestEnvironment(new FirstCalls);

TEST(PochhammerCache, InitialStateHoldsNoEntry) {
  for (int i = 0; i < 3; i++) {
    ref::CacheModel fresh{kAll[i].family};
    EXPECT_EQ(hex(first_call[i]), hex(fresh.call(-1.0, 3))) << kAll[i].name;
  }
  EXPECT_EQ(first_call[1], kInf);    // -1 + 1/0 + 1/1
  EXPECT_EQ(first_call[2], -kInf);   // -1 - 1/0 - 1/1
}

// ---- values ----

TEST(Pochhammer, KnownValues) {
  for (const auto& f : kAll) {
    for (auto fn : {f.cached, f.slow}) {
      switch (f.family) {
        case Family::Pochhammer: EXPECT_NEAR(fn(1.0, 5), std::log(120.0), 1e-14) << f.name; break;
        case Family::Di: EXPECT_NEAR(fn(1.0, 3), 1 + 1 / 2.0 + 1 / 3.0, 1e-15) << f.name; break;
        case Family::Tri: EXPECT_EQ(fn(1.0, 2), -1.25) << f.name; break;
      }
    }
  }
}

// Exact values by direct summation in long double.
long double summed(Family family, double x, int n) {
  long double acc = 0;
  for (int k = 0; k < n; k++) {
    const long double y = static_cast<long double>(x) + k;
    acc += family == Family::Pochhammer ? std::log(y) : family == Family::Di ? 1 / y : -1 / (y * y);
  }
  return acc;
}

// For x >= 10000 n the pochhammer family approximates: log x + (n-1) log(x + h)
// with h = floor(n/2) misses the sum by about (n-1)/(2x) for an odd n (h falls
// half a unit short of the mean offset), by far less for an even n.
TEST(Pochhammer, AccurateByEveryPath) {
  const double xs[] = {0.1, 0.5, 1.0, 3.7, 25.0, 1000.5, 1e5, 3e6};
  const int ns[] = {1, 2, 5, 20, 21, 50, 200, 201, 300, 1000};
  for (const auto& f : kAll) {
    for (double x : xs) {
      for (int n : ns) {
        const double exact = static_cast<double>(summed(f.family, x, n));
        double tolerance = 1e-9 * std::fabs(exact);
        if (f.family == Family::Pochhammer) {
          tolerance = std::max(tolerance, 1e-9);  // log-gamma differences near 0
          if (x >= 10000.0 * n && n > 20) tolerance += n % 2 ? (n - 1) / (2 * x) : 1e-9;
        }
        EXPECT_NEAR(f.cached(x, n), exact, tolerance) << f.name << "(" << x << ", " << n << ")";
        EXPECT_NEAR(f.slow(x, n), exact, tolerance) << "slow_" << f.name << "(" << x << ", " << n << ")";
      }
    }
  }
}

TEST(Pochhammer, ZeroCountIsPositiveZero) {
  for (const auto& f : kAll) {
    for (double x : {kNaN, -1.0, 0.0, 3.5, kInf, -kInf}) {
      EXPECT_EQ(hex(f.cached(x, 0)), hex(0.0)) << f.name << "(" << x << ", 0)";
      EXPECT_EQ(hex(f.slow(x, 0)), hex(0.0)) << "slow_" << f.name << "(" << x << ", 0)";
    }
  }
}

// The large-count forms take over at 201 (cached) and 21 (slow); for the
// pochhammer family they switch to log x + (n-1) log(x + n/2) at x >= 10000 n.
TEST(Pochhammer, LargeCountThresholds) {
  for (const auto& f : kAll) {
    for (double x : {0.3, 7.25, 1e4}) {
      ref::CacheModel fresh{f.family};
      f.cached(kNaN, 1);  // forget x
      EXPECT_EQ(hex(f.cached(x, 200)), hex(fresh.call(x, 200))) << f.name << ": terms at 200";
      EXPECT_EQ(hex(f.cached(x, 201)), hex(ref::large_form(f.family, x, 201))) << f.name << ": large at 201";
      EXPECT_EQ(hex(f.slow(x, 20)), hex(ref::slow(f.family, x, 20))) << f.name << ": terms at 20";
      EXPECT_EQ(hex(f.slow(x, 21)), hex(ref::large_form(f.family, x, 21))) << f.name << ": large at 21";
    }
  }
  auto approximation = [](double x, int n) {
    return std::log(static_cast<double>(n / 2) + x) * static_cast<double>(n - 1) + std::log(x);
  };
  auto gamma_difference = [](double x, int n) { return logfact(n + x) - logfact(x); };
  struct Row {
    double x;
    int n;
    bool approximated;
  };
  const Row rows[] = {
      {3e6, 300, true},     {3e6 - 1, 300, false},  {std::nextafter(3e6, 0.0), 300, false},
      {210000, 21, true},   {209999.5, 21, false},  {1e300, 301, true},
      {1e300, 201, true},   {kInf, 500, true},      {kNaN, 500, false},
  };
  for (const auto& r : rows) {
    const double expected = r.approximated ? approximation(r.x, r.n) : gamma_difference(r.x, r.n);
    EXPECT_EQ(hex(slow_pochhammer(r.x, r.n)), hex(expected)) << r.x << ", " << r.n;
    if (r.n > 200) {  // below that the cached function sums its terms
      EXPECT_EQ(hex(pochhammer(r.x, r.n)), hex(expected)) << r.x << ", " << r.n;
    }
  }
}

TEST(Pochhammer, OutsideTheDomain) {
  EXPECT_EQ(slow_pochhammer(-2.5, 2), std::log(3.75));
  EXPECT_TRUE(std::isnan(pochhammer(-2.5, 2)));
  EXPECT_TRUE(std::isnan(pochhammer(-2.5, 300))) << "large-count form";
  EXPECT_EQ(slow_pochhammer(1e20, 20), kInf) << "the product overflows";
  EXPECT_NEAR(pochhammer(1e20, 20), 20 * std::log(1e20), 1e-9);
  for (int n : {1, 2, 5, 20, 21, 200, 201, 1000}) {
    for (double zero : {0.0, -0.0}) {
      pochhammer(kNaN, 1);  // forget, so that -0 does not find +0's entries
      di_pochhammer(kNaN, 1);
      tri_pochhammer(kNaN, 1);
      EXPECT_EQ(pochhammer(zero, n), -kInf) << n;
      EXPECT_EQ(slow_pochhammer(zero, n), -kInf) << n;
      EXPECT_EQ(tri_pochhammer(zero, n), -kInf) << n;
      EXPECT_EQ(slow_tri_pochhammer(zero, n), -kInf) << n;
    }
    di_pochhammer(kNaN, 1);
    EXPECT_EQ(di_pochhammer(0.0, n), kInf) << n;
    EXPECT_EQ(slow_di_pochhammer(0.0, n), kInf) << n;
  }
}

TEST(Pochhammer, SlowNegativeCountIsTheFirstTerm) {
  for (const auto& f : kAll) {
    for (double x : {0.25, 3.0, -2.5, kNaN}) {
      for (std::int32_t n : {-1, -7, -20, -21, -201, INT_MIN}) {
        EXPECT_EQ(hex(f.slow(x, n)), hex(f.slow(x, 1))) << "slow_" << f.name << "(" << x << ", " << n << ")";
      }
    }
  }
}

TEST(Pochhammer, SlowBitExactAgainstReference) {
  std::mt19937_64 gen(9);
  const auto xs = ref::random_arguments(10, 60000, 50);
  for (const auto& f : kAll) {
    for (double x : xs) {
      const std::int32_t n = static_cast<std::int32_t>(gen() % 60) - 5;
      ASSERT_EQ(hex(f.slow(x, n)), hex(ref::slow(f.family, x, n))) << f.name << "(" << x << ", " << n << ")";
    }
  }
}

// ---- the caches ----

// One cached function with a model of its cache beside it. Every call goes to
// both and must agree to the bit. The model starts synchronised: a NaN x
// always misses, so after it the function's cache holds nothing that counts.
struct Tracked {
  const Functions& f;
  ref::CacheModel model;

  explicit Tracked(const Functions& fn) : f(fn), model{fn.family} { call(kNaN, 1); }

  double call(double x, std::int32_t n) {
    const double got = f.cached(x, n);
    EXPECT_EQ(hex(got), hex(model.call(x, n))) << f.name << "(" << x << ", " << n << ")";
    return got;
  }
  int computed() const { return model.computed; }
};

// The first x = k/1000 whose result for n_after differs depending on whether
// the cache already held n_before entries: the running argument restarts at
// (m + x) - 1 on each extension.
double history_sensitive(Family family, int n_before, int n_after) {
  for (int k = 1; k < 100000; k++) {
    const double x = k / 1000.0;
    ref::CacheModel fresh{family}, extended{family};
    extended.call(x, n_before);
    if (ref::bits(fresh.call(x, n_after)) != ref::bits(extended.call(x, n_after))) return x;
  }
  return kNaN;
}

TEST(PochhammerCache, HitReadsAndExtensionComputesOnlyTheMissingEntries) {
  for (const auto& f : kAll) {
    const double x = history_sensitive(f.family, 10, 12);
    ASSERT_FALSE(std::isnan(x)) << f.name;
    Tracked t(f);
    t.call(x, 10);
    EXPECT_EQ(t.computed(), 10);
    t.call(x, 4);
    EXPECT_EQ(t.computed(), 0) << "entry 3 is read";
    const double extended = t.call(x, 12);
    EXPECT_EQ(t.computed(), 2) << "entries 10 and 11";
    t.call(kNaN, 1);
    EXPECT_NE(hex(t.call(x, 12)), hex(extended)) << f.name << ": a fresh start gives other bits";
  }
}

TEST(PochhammerCache, ResultsDependOnTheSequenceAndRepeatWithIt) {
  for (const auto& f : kAll) {
    const double x = history_sensitive(f.family, 15, 127);
    ASSERT_FALSE(std::isnan(x)) << f.name;
    Tracked t(f);
    const double fresh = t.call(x, 127);
    t.call(kNaN, 1);
    t.call(x, 15);
    const double after15 = t.call(x, 127);
    EXPECT_NE(hex(fresh), hex(after15)) << f.name << "(" << x << ", 127)";
    t.call(kNaN, 1);
    t.call(x, 15);
    EXPECT_EQ(hex(t.call(x, 127)), hex(after15)) << f.name << ": same sequence, same bits";
  }
}

// n = 0, n >= 201 and negative n neither read nor change the cache: the entries
// for x survive them, which shows because a recomputation would give other bits.
TEST(PochhammerCache, CallsOutsideTheCachedRangeLeaveItAlone) {
  for (const auto& f : kAll) {
    const double x = history_sensitive(f.family, 15, 127);
    Tracked t(f);
    t.call(x, 15);
    const double after15 = t.call(x, 127);
    for (double other : {x, 2.0, -0.0, kNaN}) {
      for (std::int32_t n : {0, 201, 202, 1000, INT_MAX, -1, -200, INT_MIN}) {
        const double r = t.call(other, n);
        if (n < 0) {
          EXPECT_EQ(hex(r), hex(kNaN)) << f.name << ": negative count";
        }
      }
    }
    EXPECT_EQ(hex(t.call(x, 127)), hex(after15)) << f.name;
    EXPECT_EQ(t.computed(), 0) << f.name;
    t.call(x, 200);
    EXPECT_EQ(t.computed(), 73) << f.name << ": entries 127 to 199";
  }
}

TEST(PochhammerCache, SignedZerosShareEntries) {
  Tracked t(kAll[1]);
  EXPECT_EQ(t.call(0.0, 3), kInf);
  EXPECT_EQ(t.call(-0.0, 3), kInf) << "the entry of +0, read";
  EXPECT_EQ(t.call(-0.0, 5), kInf) << "extended from +0's entries";
  EXPECT_EQ(slow_di_pochhammer(-0.0, 5), -kInf) << "-0 on its own";
}

TEST(PochhammerCache, NaNAlwaysMissesAndDisplacesTheKey) {
  for (const auto& f : kAll) {
    const double x = history_sensitive(f.family, 15, 127);
    Tracked t(f);
    const double fresh = t.call(x, 127);
    t.call(kNaN, 1);
    t.call(x, 15);
    t.call(x, 127);
    EXPECT_TRUE(std::isnan(t.call(kNaN, 5)));
    EXPECT_EQ(t.computed(), 5);
    t.call(kNaN, 5);
    EXPECT_EQ(t.computed(), 5) << "a NaN never hits";
    EXPECT_EQ(hex(t.call(x, 127)), hex(fresh)) << f.name << ": x computed afresh";
    EXPECT_EQ(t.computed(), 127);
  }
}

TEST(PochhammerCache, RandomSequencesFollowTheModel) {
  std::mt19937_64 gen(12);
  const double pool[] = {0.3, 0.127, 2.5, 7.0, 1e5, 3e6, -2.5, 0.0, -0.0, 1e-300, kNaN, kInf, -1.0};
  for (const auto& f : kAll) {
    Tracked t(f);
    for (int i = 0; i < 20000; i++) {
      const double x = pool[gen() % (sizeof pool / sizeof pool[0])];
      std::int32_t n;
      switch (gen() % 8) {
        case 0: n = static_cast<std::int32_t>(gen() % 400); break;
        case 1: n = -static_cast<std::int32_t>(gen() % 5); break;
        default: n = static_cast<std::int32_t>(gen() % 200) + 1;
      }
      t.call(x, n);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
