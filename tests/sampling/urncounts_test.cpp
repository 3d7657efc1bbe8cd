// urncounts through the stand-in host: each column a chain of binomial draws,
// checked against the library driven directly from the same seed; the early
// stop when the mass is used up; the conversion of n; shapes and messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "tests/sampling/sampling.h"

using namespace standin;
using namespace sampling;

namespace {

const Seed kStart{42, 0, 5};
const double kNaN = std::numeric_limits<double>::quiet_NaN();

CallResult urncounts(const mxArray* p, const mxArray* n) { return sampling::command("urncounts").call(1, {p, n}); }

// One expected library call of a column: BinoRand(remaining, probability).
struct Draw {
  // This is the share of the mass still left, not the entry of p: for p = 0.2 0.3 0.5 the second
  // draw has 0.3 / 0.8 = 0.375. It may be negative, above 1 or NaN, as some cases below need.
  double probability;
};

// The column as the library gives it from the current state: the listed
// draws, each from the trials not yet placed, and, unless the mass ran out,
// the last slot with every trial left.
std::vector<double> direct_column(std::uint64_t n, const std::vector<Draw>& draws, std::size_t K,
                                  bool last_takes_rest) {
  // Slots that get no draw stay 0, which is what a column that stops early must show.
  std::vector<double> h(K, 0.0);
  std::uint64_t left = n;
  for (std::size_t k = 0; k < draws.size(); ++k) {
    const std::uint64_t x = BinoRand(left, draws[k].probability);
    h[k] = static_cast<double>(x);
    // The count is unsigned, so a draw larger than what is left would wrap round to a huge number
    // and spoil every later draw.
    left -= x;
  }
  // Needs K of at least 1 and fewer draws than K, or this would overwrite a drawn slot.
  if (last_takes_rest) h[K - 1] = static_cast<double>(left);
  return h;
}

}  // namespace

TEST(Urncounts, EachColumnIsAChainOfDrawsOverTheRemainingMass) {
  struct Case {
    const char* what;
    std::vector<double> p;
    std::vector<Draw> draws;  // the library calls, in order
    bool last_takes_rest;     // the last slot takes what the draws left
  };
  // The probabilities are written as running subtractions and divisions instead of decimals,
  // because the counts are compared exactly and a probability rounded differently could change a
  // draw. In the second case 0.5 / (1 - 0.5) gives 1.0, the mass is then exactly 0, and the third
  // slot stays 0 without a draw.
  const std::vector<Case> cases{
      {"0.2 0.3 0.5", {0.2, 0.3, 0.5}, {{0.2}, {0.3 / (1.0 - 0.2)}}, true},
      {"mass used up before the last", {0.5, 0.5, 0.0}, {{0.5}, {1.0}}, false},
      {"all in the first", {1.0, 0.0, 0.0, 0.0}, {{1.0}}, false},
      {"sums to less than 1", {0.1, 0.1, 0.1}, {{0.1}, {0.1 / (1.0 - 0.1)}}, true},
      {"sums to more than 1", {0.7, 0.7, 0.2}, {{0.7}, {0.7 / (1.0 - 0.7)}}, true},
      // The mass goes below zero without reaching it: the draws go on to the end.
      {"mass below zero, four categories", {0.7, 0.7, 0.2, 0.1},
       {{0.7}, {0.7 / (1.0 - 0.7)}, {0.2 / ((1.0 - 0.7) - 0.7)}}, true},
      {"negative entry", {-0.25, 0.5, 0.75}, {{-0.25}, {0.5 / 1.25}}, true},
      {"NaN entry never stops early", {kNaN, 0.5, 0.5}, {{kNaN}, {kNaN}}, true},
      {"two categories", {0.4, 0.6}, {{0.4}}, true},
  };
  for (const Case& c : cases) {
    for (std::uint64_t n : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{20}, std::uint64_t{1000000}}) {
      set_seed(kStart);
      CallResult r = urncounts(column(c.p).get(), scalar(static_cast<double>(n)).get());
      ASSERT_TRUE(r.ok()) << c.what << ": " << r.error;
      // The state has to be saved before the second set_seed, which overwrites it.
      const Seed after = seed_now();
      ASSERT_EQ(dims(r[0]), (Dims{c.p.size(), 1}));
      const std::vector<double> h = real_values<double>(r[0]);

      set_seed(kStart);
      const std::vector<double> want = direct_column(n, c.draws, c.p.size(), c.last_takes_rest);
      EXPECT_EQ(after, seed_now()) << c.what << ": no draw besides the listed ones";
      for (std::size_t k = 0; k < h.size(); ++k) EXPECT_EQ(h[k], want[k]) << c.what << ", n " << n << ", slot " << k;
      double sum = 0;
      for (double v : h) sum += v;
      // The counts are whole numbers of at most a million, so their sum in double is exact and can
      // be compared with ==.
      EXPECT_EQ(sum, static_cast<double>(n)) << c.what;
    }
  }
}

TEST(Urncounts, ColumnsAreDrawnInTurnEachFromAllTheTrials) {
  // Stored by columns: the first three values are the first column, not the first row.
  const std::vector<double> p{0.2, 0.3, 0.5, 0.75, 0.25, 0.0, 1.0, 0.0, 0.0};
  set_seed(kStart);
  CallResult r = urncounts(matrix({3, 3}, p).get(), scalar(50).get());
  ASSERT_TRUE(r.ok()) << r.error;
  const Seed after = seed_now();
  set_seed(kStart);
  std::vector<double> want, h;
  // There is no reseeding between the three replays, so they must stay in column order; each
  // starts again from 50 trials. In the second column 0.25 / (1 - 0.75) is 1.0, which uses up the
  // mass and leaves the last slot at 0.
  h = direct_column(50, {{0.2}, {0.3 / (1.0 - 0.2)}}, 3, true);
  want.insert(want.end(), h.begin(), h.end());
  h = direct_column(50, {{0.75}, {1.0}}, 3, false);
  want.insert(want.end(), h.begin(), h.end());
  h = direct_column(50, {{1.0}}, 3, false);
  want.insert(want.end(), h.begin(), h.end());
  EXPECT_EQ(real_values<double>(r[0]), want);
  EXPECT_EQ(after, seed_now());
}

TEST(Urncounts, OneCategoryTakesEveryTrialWithoutADraw) {
  const Seed before = seed_now();
  // A 1-by-3 p is three columns of one category each, so even 0.3 and 7 give the full 12.
  CallResult r = urncounts(row({0.3, 0.9, 7}).get(), scalar(12).get());
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(real_values<double>(r[0]), (std::vector<double>{12, 12, 12}));
  EXPECT_EQ(seed_now(), before);
}

TEST(Urncounts, CountIsTheCountConversionOfNInItsOwnWidth) {
  struct Case {
    const char* what;
    Array n;
    double count;
  };
  std::vector<Case> cases;
  cases.push_back({"10.7", scalar(10.7), 10});
  cases.push_back({"NaN", scalar(kNaN), 0});
  // -1.5 is cut to -1, which wraps to 2^64 - 1; as a double that rounds to 2^64, and so does the
  // literal here.
  cases.push_back({"-1.5", scalar(-1.5), 18446744073709551615.0});
  cases.push_back({"-Inf", scalar(-std::numeric_limits<double>::infinity()), 9223372036854775808.0});
  cases.push_back({"single 3.9", scalar_of<float>(3.9f), 3});
  cases.push_back({"int8 -1", scalar_of<std::int8_t>(-1), 18446744073709551615.0});
  cases.push_back({"uint8 200", scalar_of<std::uint8_t>(200), 200});
  cases.push_back({"int32 7", scalar_of<std::int32_t>(7), 7});
  // The result is a double, which cannot hold 2^53 + 1, so 2^53 is reported.
  cases.push_back({"uint64 2^53 + 1", scalar_of<std::uint64_t>((std::uint64_t{1} << 53) + 1), 9007199254740992.0});
  cases.push_back({"complex 4 + 9i", matrix({1, 1}, {4}, {9}), 4});
  for (const Case& c : cases) {
    // With a single category the count is n as converted, with no draw in between.
    CallResult r = urncounts(scalar(1).get(), c.n.get());
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.error;
    EXPECT_EQ(real_values<double>(r[0])[0], c.count) << c.what;
  }
  // int64 and uint64 keep counts above 2^53 exact: the draws see them whole.
  set_seed(kStart);
  // Doubles near 2^60 are 256 apart, so an n read through a double would lose the 3 and the replay
  // would start from another number of trials.
  const std::uint64_t n = (std::uint64_t{1} << 60) + 3;
  CallResult r = urncounts(column({0.5, 0.5}).get(), scalar_of<std::uint64_t>(n).get());
  ASSERT_TRUE(r.ok()) << r.error;
  set_seed(kStart);
  const std::uint64_t x = BinoRand(n, 0.5);
  EXPECT_EQ(real_values<double>(r[0]), (std::vector<double>{static_cast<double>(x), static_cast<double>(n - x)}));
}

TEST(Urncounts, ProbabilitiesOfOtherClassesAreReadInTheirOwnWidth) {
  const std::vector<double> as_double{0.25, 0.25, 0.5};
  set_seed(kStart);
  CallResult d = urncounts(column(as_double).get(), scalar(100).get());
  set_seed(kStart);
  // 0.25 and 0.5 are exact in single precision, so both calls see equal probabilities and must
  // draw alike; 0.1 would not do.
  CallResult f = urncounts(numeric<float>({3, 1}, {0.25f, 0.25f, 0.5f}).get(), scalar(100).get());
  ASSERT_TRUE(d.ok() && f.ok()) << d.error << f.error;
  EXPECT_EQ(real_values<double>(f[0]), real_values<double>(d[0]));
  CallResult i = urncounts(numeric<std::uint8_t>({4, 1}, {0, 1, 0, 0}).get(), scalar(9).get());
  ASSERT_TRUE(i.ok()) << i.error;
  EXPECT_EQ(real_values<double>(i[0]), (std::vector<double>{0, 9, 0, 0}));
}

TEST(Urncounts, ShapeIsRowsByTheProductOfTheOtherDimensions) {
  struct Case {
    Dims p;
    Dims h;
  };
  for (const Case& c : {Case{{3, 2, 4}, {3, 8}}, Case{{2, 0}, {2, 0}}, Case{{0, 3}, {0, 3}}, Case{{0, 0}, {0, 0}},
                        Case{{1, 5}, {1, 5}}, Case{{4, 1, 1, 2}, {4, 2}}, Case{{0, 2, 3}, {0, 6}}}) {
    std::size_t count = 1;
    for (std::size_t d : c.p) count *= d;
    std::vector<double> p(count, 0.0);
    // Puts all the mass in the first row of each column. With zero rows the stride is 0, but count
    // is 0 too, so the loop does not run.
    for (std::size_t k = 0; k < count; k += c.p[0]) p[k] = 1.0;
    const Seed before = seed_now();
    CallResult r = urncounts(matrix(c.p, p).get(), scalar(6).get());
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(dims(r[0]), c.h);
    EXPECT_FALSE(has_poison(r[0]));
    if (c.h[0] == 0 || c.h[1] == 0) {
      EXPECT_EQ(seed_now(), before) << "nothing to draw";
    }
  }
}

// The row with both a sparse p and a two-element n fixes the order of the tests: the message about
// n must win.
TEST(Urncounts, RefusalsInTheirOrderComeBeforeAnyDraw) {
  Array p = column({0.5, 0.5});
  Array sp = sparse_from_dense(2, 1, {0.5, 0.5});
  Keeper k;
  expect_refusals("urncounts", {
      {"no arguments", 1, {}, "Usage: h = urncounts(p, n)"},
      {"one argument", 1, {p.get()}, "Usage: h = urncounts(p, n)"},
      {"three arguments", 1, {p.get(), k(scalar(3)), k(scalar(3))}, "Usage: h = urncounts(p, n)"},
      {"empty n", 1, {p.get(), k(zeros({0, 0}))}, "n is not scalar"},
      {"two n", 1, {p.get(), k(row({1, 2}))}, "n is not scalar"},
      {"n tested before sparse p", 1, {sp.get(), k(row({1, 2}))}, "n is not scalar"},
      {"sparse p", 1, {sp.get(), k(scalar(3))}, "Cannot handle sparse matrices.  Sorry."},
      {"char n", 1, {p.get(), k(chars("a"))}, "n must be a numeric array."},
      {"logical n", 1, {p.get(), k(logical({1, 1}, {true}))}, "n must be a numeric array."},
      {"char p", 1, {k(chars("ab")), k(scalar(3))}, "p must be a numeric array."},
      {"cell p", 1, {k(cell({2, 1}, {})), k(scalar(3))}, "p must be a numeric array."},
  });
}
