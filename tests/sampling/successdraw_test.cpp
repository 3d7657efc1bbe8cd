// successdraw through the stand-in host: the order of its draws against the
// library driven directly from the same seed, for every class of n and both
// pairings, with a table of the routine and count each class passes on; the count test and the draws made before it refuses; shapes,
// messages, and results with every element written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/sampling/sampling.h"

using namespace standin;
using namespace sampling;

namespace {

// Checks successdraw by replay: set this seed, call the module, note the seed it leaves, set this
// seed again and make the same BinoRand or BinoRand32 calls directly. Both sides share one
// generator, so equal values and equal final seeds mean the same draws in the same order. The
// count tables say which routine and count each element of n should lead to, and
// expect_order_of_draws walks them for the three pairings of p and n. The remaining tests cover
// shapes, the count test, empty results and refusals, where the seed shows how many draws were
// made.
const Seed kStart{7, 3, 11};
const char kNotInteger[] = "n is not integer or out of 64-bit range";
const char kMismatch[] = "P and N have mismatched array dimensions";
const char kSparse[] = "Cannot handle sparse matrices.  Sorry.";
const char kNotSupported[] = "Second argument is not a supported type";
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The module takes p first and n second; the default nlhs asks for one result.
CallResult successdraw(const mxArray* p, const mxArray* n, int nlhs = 1) {
  return sampling::command("successdraw").call(nlhs, {p, n});
}

// What the library receives for one element of n: which routine, and the
// count in that routine's width. Written out per class below, independently
// of the module's own conversions.
struct Passed {
  enum Routine { kWide, kNarrow } routine;  // BinoRand, BinoRand32
  // Just the count that matches routine is read by expected_draw; the helpers below set the other
  // one to 0.
  std::uint64_t wide;
  std::int32_t narrow;
};
Passed wide(std::uint64_t count) { return {Passed::kWide, count, 0}; }
Passed narrow(std::int32_t count) { return {Passed::kNarrow, 0, count}; }

// The draw the module must store for that element, in the class of n.
template <class T>
T expected_draw(const Passed& c, double p) {
  // The module's result has the class of n, so the library's draw gets the same conversion before
  // comparison. For single this matters: a draw above 2^24 may be rounded when stored.
  if (c.routine == Passed::kWide) return static_cast<T>(BinoRand(c.wide, p));
  return static_cast<T>(BinoRand32(c.narrow, p));
}

template <class T>
struct CountCase {
  // The element as it is stored in n; passed holds what the library should receive for it.
  T n;
  Passed passed;
};

// Six counts per class, chosen near the edges of what each class passes on:
// double, single and the 64-bit integers go to the 64-bit routine, negative
// int64 counts as their bit pattern; the narrower integers to the 32-bit
// routine, negative ones as they are (which it hands back unchanged), except
// uint32, whose counts of 2^31 and more only the 64-bit routine can draw.
template <class T>
std::vector<CountCase<T>> counts();
template <> std::vector<CountCase<double>> counts() {
  // The last three are 2^53 + 2, 2^63 and 2^64 - 2048, the largest double below 2^64. The final
  // two do not fit a signed 64-bit integer, so a conversion through one would not give these
  // counts.
  return {{0, wide(0)}, {10, wide(10)}, {1e6, wide(1000000)}, {9007199254740994.0, wide(9007199254740994u)},
          {9223372036854775808.0, wide(9223372036854775808u)}, {18446744073709549568.0, wide(18446744073709549568u)}};
}
template <> std::vector<CountCase<float>> counts() {
  // The same edges in single: 2^24, 2^40, 2^63 and 2^64 - 2^40, the largest float below 2^64.
  return {{0, wide(0)}, {10, wide(10)}, {16777216.0f, wide(16777216)}, {1099511627776.0f, wide(1099511627776u)},
          {9223372036854775808.0f, wide(9223372036854775808u)},
          {18446742974197923840.0f, wide(18446742974197923840u)}};
}
template <> std::vector<CountCase<std::int8_t>> counts() {
  // Both ends of the class are here; -128 must arrive as -128 and not as the 128 that its bits
  // mean when unsigned.
  return {{0, narrow(0)}, {1, narrow(1)}, {10, narrow(10)}, {127, narrow(127)}, {-5, narrow(-5)}, {-128, narrow(-128)}};
}
template <> std::vector<CountCase<std::uint8_t>> counts() {
  // Counts of 128, 200 and 255 have the top bit set, so they come out right when widened without
  // sign: 200 must not turn into -56.
  return {{0, narrow(0)}, {1, narrow(1)}, {10, narrow(10)}, {128, narrow(128)}, {200, narrow(200)}, {255, narrow(255)}};
}
template <> std::vector<CountCase<std::int16_t>> counts() {
  return {{0, narrow(0)},         {7, narrow(7)},           {300, narrow(300)},
          {32767, narrow(32767)}, {-300, narrow(-300)},     {-32768, narrow(-32768)}};
}
template <> std::vector<CountCase<std::uint16_t>> counts() {
  // From 32768 on the top bit is set: 40000 must be passed as 40000, not as -25536.
  return {{0, narrow(0)},         {7, narrow(7)},           {300, narrow(300)},
          {32768, narrow(32768)}, {40000, narrow(40000)},   {65535, narrow(65535)}};
}
template <> std::vector<CountCase<std::int32_t>> counts() {
  // The least value is written as -2147483647 - 1 because the literal 2147483648 does not fit a
  // 32-bit int.
  return {{0, narrow(0)},           {7, narrow(7)},   {100000, narrow(100000)}, {2147483647, narrow(2147483647)},
          {-1, narrow(-1)}, {-2147483647 - 1, narrow(-2147483647 - 1)}};
}
template <> std::vector<CountCase<std::uint32_t>> counts() {
  // The whole class takes the 64-bit routine, small counts such as 7 included, so the choice
  // depends on the class and not on the value.
  return {{0, wide(0)},           {7, wide(7)},     {100000, wide(100000)}, {2147483647u, wide(2147483647u)},
          {2147483648u, wide(2147483648u)}, {4294967295u, wide(4294967295u)}};
}
template <> std::vector<CountCase<std::int64_t>> counts() {
  // A negative count wraps modulo 2^64: -1 becomes 2^64 - 1 and -3 becomes 2^64 - 3.
  return {{0, wide(0)},   {7, wide(7)}, {1000000000000, wide(1000000000000u)}, {std::int64_t{1} << 62, wide(std::uint64_t{1} << 62)},
          {-1, wide(18446744073709551615u)}, {-3, wide(18446744073709551613u)}};
}
template <> std::vector<CountCase<std::uint64_t>> counts() {
  // The last three counts are 2^63 or more, beyond the range of a signed 64-bit integer.
  return {{0, wide(0)},
          {7, wide(7)},
          {1000000000000, wide(1000000000000u)},
          {std::uint64_t{1} << 63, wide(std::uint64_t{1} << 63)},
          {18446744073709551615u, wide(18446744073709551615u)},
          {12345678901234567890u, wide(12345678901234567890u)}};
}

// One probability for each of the six counts in a table. Index 5, the 0.3, also serves as the
// single p, so the length and that position matter to expect_order_of_draws.
const std::vector<double> kProbabilities{0.5, 0.1, 0.9, 1.0, 0.0, 0.3};

template <class T>
void expect_same(const std::vector<T>& got, const std::vector<T>& want, const char* what) {
  // A size mismatch ends this helper before the loop, which would otherwise index past the shorter
  // vector.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ(got[k], want[k]) << what << ", element " << k;
}

// Element k of the result is the k-th draw of the call in each pairing: the
// module from kStart against the library from kStart, element by element,
// and the seeds after both agree, so no draw is made besides them.
template <class T>
void expect_order_of_draws() {
  // Puts the class name of T into each failure message, since all classes share the assertions
  // below.
  SCOPED_TRACE(mxGetClassName(numeric<T>({1, 1}, {T{}}).get()));
  const std::vector<CountCase<T>> table = counts<T>();
  std::vector<T> n;
  for (const CountCase<T>& c : table) n.push_back(c.n);
  const std::vector<double>& p = kProbabilities;
  Array p23 = matrix({2, 3}, p), n23 = numeric<T>({2, 3}, n);
  struct Pairing {
    const char* what;
    const mxArray* p;
    const mxArray* n;
  };
  // Holds the two one-element arguments. Their addresses also identify the pairing when the
  // expected draws are built.
  std::vector<Array> scalars;
  // The single n is entry 1 of the table, and the replay must use the same entry.
  scalars.push_back(numeric<T>({1, 1}, {n[1]}));
  scalars.push_back(scalar(p[5]));
  for (const Pairing& c : {Pairing{"elementwise", p23.get(), n23.get()},
                           Pairing{"n single", p23.get(), scalars[0].get()},
                           Pairing{"p single", scalars[1].get(), n23.get()}}) {
    set_seed(kStart);
    CallResult r = successdraw(c.p, c.n);
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.error;
    // Must be read before the rewind below, which overwrites the state the module left.
    const Seed after = seed_now();
    // A wrong class stops the helper here, because real_values<T> further down reads the result as
    // T.
    ASSERT_EQ(mxGetClassID(r[0]), class_of<T>()) << c.what;
    EXPECT_EQ(dims(r[0]), (Dims{2, 3})) << c.what;
    EXPECT_FALSE(has_poison(r[0])) << c.what;
    EXPECT_FALSE(r.arguments_changed) << c.what;

    set_seed(kStart);
    std::vector<T> want;
    for (std::size_t k = 0; k < 6; ++k) {
      // In the "n single" pairing all six draws use table[1]; otherwise element k uses table[k].
      // For double that is a count of 10 with p running through 0.5, 0.1, 0.9, 1.0, 0.0 and 0.3.
      const Passed& count = c.n == scalars[0].get() ? table[1].passed : table[k].passed;
      // In the "p single" pairing p stays at 0.3 while the count moves through the table.
      const double prob = c.p == scalars[1].get() ? p[5] : p[k];
      want.push_back(expected_draw<T>(count, prob));
    }
    expect_same(real_values<T>(r[0]), want, c.what);
    EXPECT_EQ(after, seed_now()) << c.what;
  }
}

}  // namespace

TEST(Successdraw, DrawsInStorageOrderForEveryClassOfN) {
  expect_order_of_draws<double>();
  expect_order_of_draws<float>();
  expect_order_of_draws<std::int8_t>();
  expect_order_of_draws<std::uint8_t>();
  expect_order_of_draws<std::int16_t>();
  expect_order_of_draws<std::uint16_t>();
  expect_order_of_draws<std::int32_t>();
  expect_order_of_draws<std::uint32_t>();
  expect_order_of_draws<std::int64_t>();
  expect_order_of_draws<std::uint64_t>();
}

// uint32 counts of 2^31 and more are drawn like any other: at p = 0.5 each
// draw lies within a few standard deviations of half its count.
TEST(Successdraw, Uint32CountsFromTwoToThe31AreDrawn) {
  const std::vector<std::uint32_t> n{3000000000u, 2147483648u, 4294967295u};
  // Set once, so the three calls use successive parts of one stream and the outcome is the same on
  // each run.
  set_seed(kStart);
  for (double p : {0.5, 0.3, 0.9}) {
    CallResult r = successdraw(scalar(p).get(), numeric<std::uint32_t>({1, 3}, n).get());
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<std::uint32_t> x = real_values<std::uint32_t>(r[0]);
    for (std::size_t k = 0; k < n.size(); ++k) {
      // For n = 3000000000 and p = 0.5 the mean is 1.5e9 and sd about 27386, so the draw may be
      // off by some 219000. At p = 0.9 the largest count has a mean near 3.87e9, so the result
      // needs the full unsigned range too.
      const double mean = p * n[k], sd = std::sqrt(mean * (1 - p));
      EXPECT_LT(std::fabs(x[k] - mean), 8 * sd) << "n " << n[k] << ", p " << p << ": drew " << x[k];
    }
  }
}

TEST(Successdraw, ProbabilitiesOfOtherClassesAreReadInTheirOwnWidth) {
  // Counts of class uint16 go to BinoRand32, which is why the replay below calls that routine.
  Array n = numeric<std::uint16_t>({1, 4}, {50, 60, 70, 80});
  struct Case {
    const char* what;
    Array p;
    std::vector<double> as_double;
  };
  std::vector<Case> cases;
  // These fractions are powers of two and exact in single, so the same numbers stand in the double
  // list.
  cases.push_back({"single", numeric<float>({1, 4}, {0.25f, 0.5f, 0.125f, 1.0f}), {0.25, 0.5, 0.125, 1.0}});
  // A p of -1 is passed on as -1, neither refused nor read as the unsigned byte 255.
  cases.push_back({"int8", numeric<std::int8_t>({1, 4}, {0, 1, -1, 1}), {0, 1, -1, 1}});
  cases.push_back({"uint64", numeric<std::uint64_t>({1, 4}, {1, 0, 0, 1}), {1, 0, 0, 1}});
  // The imaginary parts of 9 must have no influence on the probabilities.
  cases.push_back({"complex double", matrix({1, 4}, {0.25, 0.5, 0.125, 1.0}, {9, 9, 9, 9}), {0.25, 0.5, 0.125, 1.0}});
  for (const Case& c : cases) {
    set_seed(kStart);
    CallResult r = successdraw(c.p.get(), n.get());
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.error;
    set_seed(kStart);
    std::vector<std::uint16_t> want;
    const std::vector<std::uint16_t> nv{50, 60, 70, 80};
    for (std::size_t k = 0; k < 4; ++k) want.push_back(static_cast<std::uint16_t>(BinoRand32(nv[k], c.as_double[k])));
    expect_same(real_values<std::uint16_t>(r[0]), want, c.what);
  }
}

TEST(Successdraw, ResultShapeFollowsTheOneElementArgumentOrN) {
  struct Case {
    Dims p, n;
    bool accepted;
    Dims result;
  };
  // If one argument has a single element, the other gives the shape, even when empty. Otherwise
  // the dimensions must agree, with trailing ones ignored: {2, 3} matches {2, 3, 1, 1}. An equal
  // element count is not enough, as {2, 2} with {4, 1} shows. Two empty arguments are accepted
  // with different dimensions, and n then decides: {0, 3} with {3, 0} gives {3, 0}.
  const std::vector<Case> cases{
      {{3, 4}, {1, 1}, true, {3, 4}},       {{1, 1}, {2, 2}, true, {2, 2}},
      {{2, 3, 2}, {2, 3, 2}, true, {2, 3, 2}}, {{2, 3}, {2, 3, 1, 1}, true, {2, 3}},
      {{1, 1, 1}, {2, 5}, true, {2, 5}},    {{0, 3}, {1, 1}, true, {0, 3}},
      {{1, 1}, {0, 2}, true, {0, 2}},       {{0, 3}, {0, 3}, true, {0, 3}},
      {{0, 3}, {3, 0}, true, {3, 0}},       {{2, 0, 4}, {1, 1}, true, {2, 0, 4}},
      {{3, 1}, {1, 3}, false, {}},          {{2, 3}, {2, 3, 2}, false, {}},
      {{2, 3, 2}, {2, 3}, false, {}},       {{2, 2}, {0, 0}, false, {}},
      {{0, 0}, {2, 1}, false, {}},          {{0, 4}, {1, 2}, false, {}},
      {{4, 1}, {1, 4}, false, {}},          {{2, 2}, {4, 1}, false, {}},
  };
  for (const Case& c : cases) {
    // The values are all zero since shape alone is under test; int16 for n shows that the result
    // takes its class from n and not from the double p.
    Array p = zeros(c.p), n = zeros(c.n, mxINT16_CLASS);
    const Seed before = seed_now();
    // Taken after p and n exist, so that they count as held both before and after the call.
    const Holdings held;
    CallResult r = successdraw(p.get(), n.get());
    if (!c.accepted) {
      EXPECT_EQ(r.error, kMismatch) << "p " << c.p.size() << "-d, n " << c.n.size() << "-d";
      EXPECT_TRUE(Holdings() == held);
      EXPECT_EQ(seed_now(), before);
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.error;
    // The first check states the rule in terms of the arguments, the second compares with the
    // shape written out in the table.
    EXPECT_EQ(dims(r[0]), dims(mxGetNumberOfElements(n.get()) == 1 ? p.get() : n.get()));
    EXPECT_EQ(dims(r[0]), c.result);
    EXPECT_EQ(mxGetClassID(r[0]), mxINT16_CLASS);
    EXPECT_FALSE(has_poison(r[0]));
  }
}

TEST(Successdraw, CountTestAcceptsExactlyTheWholeNumbersOfSixtyFourBits) {
  // With p = 1 every draw is its count, so an accepted count comes back.
  Array one = scalar(1.0);
  // The literal 9007199254740993.0 is 2^53 + 1, which a double cannot hold; it rounds to 2^53. The
  // last value is the double just below 2^64.
  for (double v : {0.0, -0.0, 1.0, 12345.0, 9007199254740993.0, 9223372036854775808.0, 18446744073709549568.0}) {
    CallResult r = successdraw(one.get(), scalar(v).get());
    ASSERT_TRUE(r.ok()) << v << ": " << r.error;
    // Zero compares equal whatever its sign, so -0.0 may come back as either zero.
    EXPECT_EQ(real_values<double>(r[0])[0], v == 0 ? 0.0 : v);
  }
  for (float v : {0.0f, -0.0f, 16777216.0f, 9223372036854775808.0f, 18446742974197923840.0f}) {
    CallResult r = successdraw(one.get(), scalar_of<float>(v).get());
    ASSERT_TRUE(r.ok()) << v << ": " << r.error;
    EXPECT_EQ(real_values<float>(r[0])[0], v);
  }
  // 2^64 is the first double beyond the range, next to the accepted 2^64 - 2048. -2^63 would fit a
  // signed integer but is refused like other negative counts.
  for (double v : {-1.0, -0.5, 0.5, 2.5, kNaN, kInf, -kInf, 18446744073709551616.0, -9223372036854775808.0, 1e300})
    EXPECT_EQ(successdraw(one.get(), scalar(v).get()).error, kNotInteger) << v;
  // 8388607.5 is 2^23 - 0.5, the largest float that still has a fraction.
  for (float v : {-1.0f, 1.5f, 8388607.5f, static_cast<float>(kNaN), static_cast<float>(kInf),
                  18446744073709551616.0f, -9223372036854775808.0f})
    EXPECT_EQ(successdraw(one.get(), scalar_of<float>(v).get()).error, kNotInteger) << v;
}

TEST(Successdraw, CountTestRefusesAtItsElementAfterTheEarlierDraws) {
  struct Case {
    const char* what;
    Array p, n;
    int draws_before;  // draws made before the refused element
    double count;      // their count
  };
  std::vector<Case> cases;
  // Element 0 is drawn with n = 3, then 2.5 is refused, so the generator stands one draw past
  // kStart.
  cases.push_back({"elementwise, second element", row({0.5, 0.5}), row({3, 2.5}), 1, 3});
  cases.push_back({"elementwise, first element", row({0.5, 0.5}), row({kNaN, 3}), 0, 0});
  // Two draws with n = 4 come before the -1; the fourth element is not reached.
  cases.push_back({"p single, third n", scalar(0.5), row({4, 4, -1, 4}), 2, 4});
  // One count serves all three p, and it is tested before the first draw, so the seed stays at
  // kStart.
  cases.push_back({"n single, tested before its pass over p", row({0.5, 0.5, 0.5}), scalar(-2), 0, 0});
  // The count is tested even though an empty p leaves nothing to draw.
  cases.push_back({"n single, p empty", zeros({0, 3}), scalar(2.5), 0, 0});
  cases.push_back({"n single, p empty, NaN", zeros({1, 0}), scalar(kNaN), 0, 0});
  for (Case& c : cases) {
    set_seed(kStart);
    const Holdings held;
    CallResult r = successdraw(c.p.get(), c.n.get());
    EXPECT_EQ(r.error, kNotInteger) << c.what;
    EXPECT_TRUE(Holdings() == held) << c.what;
    const Seed after = seed_now();
    set_seed(kStart);
    // The replay fixes p at 0.5, so a new case with earlier draws must use that probability as
    // well.
    for (int k = 0; k < c.draws_before; ++k) BinoRand(static_cast<std::uint64_t>(c.count), 0.5);
    EXPECT_EQ(after, seed_now()) << c.what << ": the generator keeps every draw made before the refusal";
  }
}

TEST(Successdraw, EmptyResultsDrawNothing) {
  struct Case {
    Array p, n;
    mxClassID cls;
    Dims result;
  };
  std::vector<Case> cases;
  // An empty result still takes the class of n, here single, while p is double.
  cases.push_back({scalar(0.5), zeros({0, 4}, mxSINGLE_CLASS), mxSINGLE_CLASS, {0, 4}});
  cases.push_back({scalar(0.5), zeros({3, 0, 2}, mxUINT8_CLASS), mxUINT8_CLASS, {3, 0, 2}});
  // A valid single count with an empty p is accepted, unlike the 2.5 with an empty p in the test
  // above.
  cases.push_back({zeros({0, 5}), scalar(4), mxDOUBLE_CLASS, {0, 5}});
  cases.push_back({zeros({0, 0}), zeros({0, 0}, mxINT64_CLASS), mxINT64_CLASS, {0, 0}});
  for (Case& c : cases) {
    const Seed before = seed_now();
    CallResult r = successdraw(c.p.get(), c.n.get());
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(mxGetClassID(r[0]), c.cls);
    EXPECT_EQ(dims(r[0]), c.result);
    EXPECT_EQ(seed_now(), before);
  }
}

TEST(Successdraw, RefusalsInTheirOrderLeaveNothingBehind) {
  // This pair passes every check by itself, so a case that swaps in one other argument is refused
  // because of that argument.
  Array p = row({0.5, 0.5}), n = row({3, 4});
  Array sparse_p = sparse_from_dense(1, 2, {0.5, 0.5}), sparse_n = sparse_from_dense(1, 2, {3, 4});
  Array text = chars("ab"), flags = logical({1, 2}, {true, false}), nothing = logical({0, 0}, {});
  Array pile = cell({1, 2}, {}), record = structure({1, 1}, {"a"});
  Keeper k;
  Array sparse_flags = sparse_logical(1, 2, {0}, {0, 1, 1}, {true});
  // The cases fix the order of the checks: shape before the class of n, the class of n before
  // sparseness (a sparse logical n is called unsupported), and sparseness before the count test (a
  // sparse p wins over n = 2.5).
  expect_refusals("successdraw", {
      {"no arguments", 1, {}, "Usage: r = successdraw(p, n)"},
      {"one argument", 1, {p.get()}, "Usage: r = successdraw(p, n)"},
      {"three arguments", 1, {p.get(), n.get(), n.get()}, "Usage: r = successdraw(p, n)"},
      {"shape before class", 1, {k(zeros({3, 1})), text.get()}, kMismatch},
      {"char n", 1, {p.get(), text.get()}, kNotSupported},
      {"logical n", 1, {p.get(), flags.get()}, kNotSupported},
      {"empty logical n", 1, {k(scalar(0.5)), nothing.get()}, kNotSupported},
      {"cell n", 1, {p.get(), pile.get()}, kNotSupported},
      {"struct n", 1, {k(scalar(0.5)), record.get()}, kNotSupported},
      {"sparse logical n", 1, {p.get(), sparse_flags.get()}, kNotSupported},
      {"sparse p", 1, {sparse_p.get(), n.get()}, kSparse},
      {"sparse n", 1, {p.get(), sparse_n.get()}, kSparse},
      {"sparse before the count test", 1, {sparse_p.get(), k(row({2.5, 1}))}, kSparse},
      {"char p", 1, {k(chars("ab")), n.get()}, "First argument is not a supported type"},
      {"cell p", 1, {k(cell({1, 1}, {})), k(scalar(3))}, "First argument is not a supported type"},
  });
}

TEST(Successdraw, NonNumericNIsRefusedBeforeAnythingIsCreated) {
  Array p = scalar(0.5), flags = logical({2, 2}, {true, false, true, true});
  // Tracing starts after the arguments are built, so their own creation is not among the recorded
  // operations.
  trace_begin();
  CallResult r = successdraw(p.get(), flags.get());
  const std::vector<std::string> ops = trace_end();
  EXPECT_EQ(r.error, kNotSupported);
  for (const std::string& op : ops) EXPECT_EQ(op.find("mxCreate"), std::string::npos) << op;
}

TEST(Successdraw, ResultGoesToTheFirstSlotWhateverNlhs) {
  // Asking for three results is not refused here, whereas shapedraw refuses two.
  for (int nlhs : {0, 1, 3}) {
    CallResult r = successdraw(row({0.5, 0.2}).get(), scalar(8).get(), nlhs);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_NE(r[0], nullptr);
    EXPECT_EQ(dims(r[0]), (Dims{1, 2}));
  }
}

TEST(Successdraw, LargeResultsHaveEveryElementWritten) {
  std::vector<double> p(3000);
  // Probabilities step from 0.00 to 1.00 in hundredths, both ends included, and then repeat.
  for (std::size_t k = 0; k < p.size(); ++k) p[k] = static_cast<double>(k % 101) / 100.0;
  Array pa = matrix({30, 100}, p);
  for (mxClassID cls : {mxDOUBLE_CLASS, mxSINGLE_CLASS, mxINT8_CLASS, mxUINT16_CLASS, mxINT32_CLASS, mxUINT64_CLASS}) {
    Array n = zeros({1, 1}, cls);  // draws of 0, never the poison pattern
    CallResult r = successdraw(pa.get(), n.get());
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(has_poison(r[0])) << mxGetClassName(r[0]);
  }
  // The calls above pair p with a single n; this one goes through the elementwise pairing at the
  // same size.
  CallResult r = successdraw(pa.get(), matrix({30, 100}, std::vector<double>(3000, 255)).get());
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_FALSE(has_poison(r[0]));
}
