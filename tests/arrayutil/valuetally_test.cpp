// valuetally through the stand-in host: tallies of every class against a plain
// count, the width with and without n, the conversion of odd values, and the
// order of the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <type_traits>

#include "host/harness.h"
#include "tests/arrayutil/command.h"

using namespace standin;

namespace {

const Module& valuetally() { return arrayutil::loaded(module_path("valuetally")); }
CallResult call(int nlhs, const std::vector<const mxArray*>& args) { return valuetally().call(nlhs, args); }

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The tally row a call gave, checked to be a real 1-by-n double row.
std::vector<double> row_of(const CallResult& r) {
  EXPECT_TRUE(r.ok()) << r.error;
  if (!r.ok()) return {};
  const mxArray* h = r[0];
  EXPECT_EQ(mxGetClassID(h), mxDOUBLE_CLASS);
  EXPECT_FALSE(mxIsComplex(h) || mxIsSparse(h));
  EXPECT_EQ(dims(h), (Dims{1, mxGetNumberOfElements(h)}));
  return real_values<double>(h);
}

// Values 1..top in random order and multiplicity, with the count of each.
template <class T>
void check_against_plain_count(std::mt19937_64& rng) {
  const unsigned top = 37;
  std::uniform_int_distribution<unsigned> pick(1, top);
  std::vector<T> x(3001);
  for (T& e : x) e = static_cast<T>(pick(rng));
  x[1234] = static_cast<T>(top);  // the maximum is reached at least once
  std::vector<double> expected(top, 0.0);
  for (T e : x) expected[static_cast<std::size_t>(e) - 1] += 1.0;
  Array xs = numeric<T>({1, x.size()}, x);
  CallResult without_n = call(1, {xs.get()});
  EXPECT_EQ(row_of(without_n), expected) << mxGetClassName(xs.get());
  std::vector<double> wider = expected;
  wider.resize(top + 5, 0.0);
  CallResult with_n = call(1, {xs.get(), scalar(top + 5).get()});
  EXPECT_EQ(row_of(with_n), wider) << mxGetClassName(xs.get());
  EXPECT_FALSE(without_n.arguments_changed || with_n.arguments_changed);
}

// x, and n when there is one, as the arguments of a call.
struct Arguments {
  const char* what;
  Array x;
  Array n;  // null: no n
  std::vector<const mxArray*> list() const {
    std::vector<const mxArray*> args{x.get()};
    if (n) args.push_back(n.get());
    return args;
  }
};

// Calls f with a null pointer of each of the ten numeric element types.
template <class F>
void for_every_class(F&& f) {
  f(static_cast<double*>(nullptr));
  f(static_cast<float*>(nullptr));
  f(static_cast<std::int8_t*>(nullptr));
  f(static_cast<std::uint8_t*>(nullptr));
  f(static_cast<std::int16_t*>(nullptr));
  f(static_cast<std::uint16_t*>(nullptr));
  f(static_cast<std::int32_t*>(nullptr));
  f(static_cast<std::uint32_t*>(nullptr));
  f(static_cast<std::int64_t*>(nullptr));
  f(static_cast<std::uint64_t*>(nullptr));
}

}  // namespace

TEST(Valuetally, EveryClassAgreesWithAPlainCount) {
  std::mt19937_64 rng(7);
  for_every_class([&](auto* tag) { check_against_plain_count<std::remove_pointer_t<decltype(tag)>>(rng); });
}

TEST(Valuetally, Tallies) {
  struct Case {
    Arguments args;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {"max of x", row({1, 2, 2, 5}), nullptr, {1, 2, 0, 0, 1}},
      {"n wider than max", row({1, 2, 2, 5}), scalar(7), {1, 2, 0, 0, 1, 0, 0}},
      {"fractions count at their integer part", row({2.9, 1.2}), nullptr, {1, 1}},
      {"one element", scalar(3), nullptr, {0, 0, 1}},
      {"n = 2.5 is 2", row({2, 1, 2}), scalar(2.5), {1, 2}},
      {"matrix in storage order", matrix({2, 2}, {4, 1, 1, 4}), nullptr, {2, 0, 0, 2}},
      {"complex x: real parts", matrix({1, 3}, {1, 3, 3}, {-7, kNaN, 0.5}), nullptr, {1, 0, 2}},
      {"int8", numeric<std::int8_t>({1, 2}, {3, 1}), nullptr, {1, 0, 1}},
      {"uint64 scalar", scalar_of<std::uint64_t>(2), nullptr, {0, 1}},
      {"single", numeric<float>({1, 3}, {2.5f, 2.0f, 1.99f}), nullptr, {1, 2}},
      {"later smaller elements keep the maximum", row({3, 1, 2, 2}), nullptr, {1, 2, 1}},
      {"a tie keeps the maximum", row({2.5, 2.0, 2.7}), nullptr, {0, 3}},
      {"empty x with n", zeros({1, 0}), scalar(4), {0, 0, 0, 0}},
      {"empty x with n = 0", zeros({1, 0}), scalar(0), {}},
      {"empty x with n = NaN", zeros({0, 3}), scalar(kNaN), {}},
      {"empty x without n: a 1-by-0 row", zeros({1, 0}), nullptr, {}},
      {"empty int16 x without n", zeros({3, 0}, mxINT16_CLASS), nullptr, {}},
      // An n of another class is read in its own width.
      {"int8 n", row({1, 3}), scalar_of<std::int8_t>(4), {1, 0, 1, 0}},
      {"uint16 n", row({1}), scalar_of<std::uint16_t>(2), {1, 0}},
      {"single n", row({1}), scalar_of<float>(2.9f), {1, 0}},
      {"int64 n", row({2}), scalar_of<std::int64_t>(3), {0, 1, 0}},
      {"logical n", row({1}), logical({1, 1}, {true}), {1}},
      {"char n", zeros({1, 0}), chars("\x03"), {0, 0, 0}},
      {"complex n: its real part", row({1}), matrix({1, 1}, {2}, {9}), {1, 0}},
      {"sparse n", row({1}), sparse_from_dense(1, 1, {2}), {1, 0}},
      {"sparse n holding nothing is 0", zeros({0, 0}), sparse_from_dense(1, 1, {0}), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(row_of(call(1, c.args.list())), c.expected) << c.args.what;
}

// Long floating-point arrays, so that the maximum is found across many blocks:
// fractions, a single largest element anywhere, and the NaN and negative
// elements that never replace a maximum once it is set.
TEST(Valuetally, TheMaximumOfLongFloatingPointArrays) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> fraction(1.0, 50.0);
  for (std::size_t length : {63, 64, 65, 200, 1000}) {
    for (std::size_t peak : {std::size_t{0}, std::size_t{1}, length / 2, length - 1}) {
      std::vector<double> x(length);
      for (double& e : x) e = fraction(rng);
      x[peak] = 77.9;
      std::vector<double> expected(77, 0.0);
      for (double e : x) expected[static_cast<std::size_t>(e) - 1] += 1.0;
      EXPECT_EQ(row_of(call(1, {row(x).get()})), expected) << length << " peak at " << peak;
      std::vector<float> xf(x.begin(), x.end());
      EXPECT_EQ(row_of(call(1, {numeric<float>({1, length}, xf).get()})), expected) << length << " single";
    }
    std::vector<double> x(length, 2.0);
    x[0] = kNaN;  // a NaN first: the maximum starts at 0 and becomes 2
    EXPECT_EQ(call(1, {row(x).get()}).error, "value out of bounds") << length;
    x[0] = -1.0;  // -1 first: the maximum starts at 2^64 - 1 and stays
    CallResult r = call(1, {row(x).get()});
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error, "value out of bounds") << length;
  }
}

TEST(Valuetally, TheRowIsStoredWhenNoOutputIsAsked) {
  CallResult r = call(0, {row({2, 2}).get()});
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_NE(r[0], nullptr);
  EXPECT_EQ(real_values<double>(r[0]), (std::vector<double>{0, 2}));
}

TEST(Valuetally, ValuesOutsideOneToN) {
  const Arguments cases[] = {
      {"above n", row({1, 2, 2, 5}), scalar(3)},
      {"zero", row({0, 1}), nullptr},
      {"fraction below 1", row({0.5, 1}), nullptr},
      {"negative after the maximum", row({3, -1}), nullptr},
      {"NaN never becomes the maximum", row({kNaN, 2}), nullptr},
      {"Inf", row({1, kInf}), scalar(3)},
      {"-Inf", row({1, -kInf}), scalar(3)},
      {"2^64", row({1, 18446744073709551616.0}), scalar(3)},
      {"n = NaN refuses everything", row({1}), scalar(kNaN)},
      {"n = 0", row({1}), scalar(0)},
      {"negative int32 with n", numeric<std::int32_t>({1, 2}, {1, -1}), scalar(5)},
      {"single above n", numeric<float>({1, 1}, {3.0f}), scalar(2)},
      {"uint8 zero", numeric<std::uint8_t>({1, 2}, {2, 0}), nullptr},
  };
  for (const Arguments& c : cases) arrayutil::expect_refused(valuetally(), 1, c.list(), "value out of bounds", c.what);
}

// Widths of 2^63 or more cannot be allocated: the host ends the call with its
// own error and nothing is left behind.
TEST(Valuetally, WidthsTheHostCannotAllocateEndInTheHost) {
  const Arguments cases[] = {
      {"negative int8: maximum 2^64 - 1", numeric<std::int8_t>({1, 2}, {3, -1}), nullptr},
      {"first double -1: maximum 2^64 - 1", row({-1, 3}), nullptr},
      {"-Inf first", row({-kInf, 3}), nullptr},
      {"largest uint64", scalar_of<std::uint64_t>(std::numeric_limits<std::uint64_t>::max()), nullptr},
      {"n = -1", row({1}), scalar(-1)},
      {"n = 2^62", row({1}), scalar(4611686018427387904.0)},
      {"int8 n = -1", row({1}), scalar_of<std::int8_t>(-1)},
  };
  for (const Arguments& c : cases)
    EXPECT_NE(arrayutil::expect_refused(valuetally(), 1, c.list(), "", c.what), "value out of bounds") << c.what;
}

TEST(Valuetally, RefusalsInTheirOrder) {
  const std::string usage = "Usage: h = valuetally(x, n)";
  const std::string sparse_msg = "Cannot handle sparse matrices.  Sorry.";
  const std::string not_scalar = "n is not scalar.";
  const std::string unsupported = "First argument is not a supported type";
  Array x = row({1, 2});
  Array s = sparse_from_dense(2, 2, {1, 0, 0, 2});
  Array pair = row({3, 4});
  Array empty = zeros({0, 0});
  Array flag = logical({1, 2}, {true, false});
  Array text = chars("ab");
  Array box = cell({1, 1}, {});
  Array five = scalar(5), three = scalar(3);
  struct Case {
    std::vector<const mxArray*> args;
    std::string message;
  };
  const Case cases[] = {
      {{}, usage},
      {{x.get(), x.get(), x.get()}, usage},
      {{s.get(), x.get(), x.get()}, usage},
      {{s.get()}, sparse_msg},
      {{s.get(), five.get()}, sparse_msg},
      {{s.get(), pair.get()}, sparse_msg},  // sparse x before n
      {{x.get(), pair.get()}, not_scalar},
      {{x.get(), empty.get()}, not_scalar},
      {{box.get(), pair.get()}, not_scalar},  // n before x's class
      {{flag.get()}, unsupported},
      {{text.get()}, unsupported},
      {{box.get()}, unsupported},
      {{flag.get(), three.get()}, unsupported},
      {{x.get(), box.get()}, "n is not a supported type"},
  };
  for (const Case& c : cases)
    arrayutil::expect_refused(valuetally(), 1, c.args, c.message, std::to_string(c.args.size()) + " arguments");
}

// With n, the row is created before x's class is tested; without n, the class
// is tested first and no row is made.
TEST(Valuetally, TheClassOfXIsTestedAfterTheRowWhenNIsGiven) {
  Array flag = logical({1, 1}, {true});
  trace_begin();
  CallResult with_n = call(1, {flag.get(), scalar(3).get()});
  std::vector<std::string> t = trace_end();
  auto pos = [&](const std::string& op) { return std::find(t.begin(), t.end(), op) - t.begin(); };
  ASSERT_FALSE(with_n.ok());
  ASSERT_LT(pos("mxCreateDoubleMatrix_730"), static_cast<long>(t.size()));
  EXPECT_LT(pos("mxCreateDoubleMatrix_730"), pos("mexErrMsgTxt"));

  trace_begin();
  CallResult without_n = call(1, {flag.get()});
  t = trace_end();
  ASSERT_FALSE(without_n.ok());
  EXPECT_EQ(pos("mxCreateDoubleMatrix_730"), static_cast<long>(t.size()));
}

namespace {

// The plain count: entry v - 1 of a row of width counts each element of value v.
template <class T>
std::vector<double> plain_count(const std::vector<T>& x, std::size_t width) {
  std::vector<double> h(width, 0.0);
  for (T e : x) h[static_cast<std::size_t>(e) - 1] += 1.0;
  return h;
}

// How often the call asked for scratch memory and how often it gave it back.
struct ScratchUse {
  long taken = 0, freed = 0;
};
ScratchUse scratch_of(const std::vector<std::string>& trace) {
  ScratchUse u;
  for (const std::string& op : trace) {
    if (op == "mxMalloc" || op == "mxCalloc" || op == "mxRealloc") ++u.taken;
    if (op == "mxFree") ++u.freed;
  }
  return u;
}

// x of T in 1..top, of the given length: random, or in long runs of one value
// (sorted), with top reached once.
template <class T>
std::vector<T> values_up_to(std::mt19937_64& rng, std::size_t length, unsigned top, bool runs) {
  std::uniform_int_distribution<unsigned> pick(1, top);
  std::vector<T> x(length);
  for (T& e : x) e = static_cast<T>(pick(rng));
  if (runs) std::sort(x.begin(), x.end());
  x[length / 3] = static_cast<T>(top);
  return x;
}

// Every length and width against the plain count, with n (as wide as the
// values and wider) and without: around the block of slots, blocks of at most
// four and at most eight values (counted by comparisons), narrow rows of two
// tables and wider rows of one, rows wider than x is long, and tables
// that grow without n, once or many times, or grow past what x's length
// allows and start again the ordinary way. Every call gives its scratch
// memory back.
template <class T>
void check_lengths_and_widths(std::mt19937_64& rng) {
  const std::size_t lengths[] = {1, 2, 5, 255, 256, 257, 511, 512, 513, 4099};
  std::vector<unsigned> tops = {1, 3, 4, 5, 8, 9, 64, 2048, 2049, 4097, 20000};
  if constexpr (sizeof(T) <= 2 && std::is_integral_v<T>)
    for (unsigned& top : tops) top = std::min<unsigned>(top, std::numeric_limits<T>::max());
  for (std::size_t length : lengths) {
    for (unsigned top : tops) {
      for (bool runs : {false, true}) {
        const std::vector<T> x = values_up_to<T>(rng, length, top, runs);
        const std::string what = std::string(mxGetClassName(numeric<T>({1, 1}, {T(1)}).get())) + " length " +
                                 std::to_string(length) + " top " + std::to_string(top) + (runs ? " sorted" : "");
        Array xs = numeric<T>({length, 1}, x);
        trace_begin();
        EXPECT_EQ(row_of(call(1, {xs.get()})), plain_count(x, top)) << what;
        EXPECT_EQ(row_of(call(1, {xs.get(), scalar(top).get()})), plain_count(x, top)) << what << " n = top";
        EXPECT_EQ(row_of(call(1, {xs.get(), scalar(top + 7).get()})), plain_count(x, top + 7)) << what << " n wider";
        const ScratchUse u = scratch_of(trace_end());
        EXPECT_EQ(u.taken, u.freed) << what;
      }
    }
  }
}

}  // namespace

TEST(Valuetally, EveryLengthAndWidthAgreesWithAPlainCount) {
  std::mt19937_64 rng(5);
  for_every_class([&](auto* tag) { check_lengths_and_widths<std::remove_pointer_t<decltype(tag)>>(rng); });
}

// One value out of bounds, at the first, a middle or the last element of
// arrays that are otherwise counted in tables, in the row or in tables that
// the row holds: the call ends
// with the message, leaves nothing and gives its scratch memory back. Without
// n, a value below 1 (0, a fraction, a NaN) is refused the same way, and a
// value of 2^31 or more, past the 32-bit slots, becomes the maximum, whose row
// the host cannot make.
template <class T>
void check_out_of_bounds_anywhere(std::mt19937_64& rng) {
  std::vector<T> below = {T(0)}, far;
  if constexpr (std::is_floating_point_v<T>) {
    below.push_back(T(0.5));
    below.push_back(std::numeric_limits<T>::quiet_NaN());
    far.push_back(T(2147483648.0));
    far.push_back(T(4294967808.0));  // 2^32 + 512: 512 in its low 32 bits
  } else if constexpr (sizeof(T) >= 4) {
    far.push_back(static_cast<T>(std::uint64_t{1} << 31));
    if constexpr (sizeof(T) == 8) {
      far.push_back(static_cast<T>(std::uint64_t{1} << 40));
      far.push_back(static_cast<T>((std::uint64_t{1} << 32) + 3));  // 3 in its low 32 bits
    }
  }
  std::vector<unsigned> tops = {5, 100, 3000};  // 3000: a row of one table, which it holds itself
  if constexpr (sizeof(T) == 1) tops.pop_back();
  for (std::size_t length : {1, 7, 600, 5000}) {
    for (unsigned top : tops) {
      const std::vector<T> good = values_up_to<T>(rng, length, top, false);
      for (std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
        for (bool is_far : {false, true}) {
          for (T b : is_far ? far : below) {
            std::vector<T> x = good;
            x[at] = b;
            const std::string what = std::string(mxGetClassName(numeric<T>({1, 1}, {T(1)}).get())) + " length " +
                                     std::to_string(length) + " at " + std::to_string(at) + " value " +
                                     std::to_string(static_cast<double>(b));
            Array xs = numeric<T>({1, length}, x);
            trace_begin();
            const std::string without_n =
                arrayutil::expect_refused(valuetally(), 1, {xs.get()}, is_far ? "" : "value out of bounds", what);
            if (is_far) {
              EXPECT_NE(without_n, "value out of bounds") << what;
            }
            arrayutil::expect_refused(valuetally(), 1, {xs.get(), scalar(top).get()}, "value out of bounds", what + " n");
            std::vector<T> above = good;
            above[at] = static_cast<T>(top + 1);
            arrayutil::expect_refused(valuetally(), 1, {numeric<T>({1, length}, above).get(), scalar(top).get()},
                                      "value out of bounds", what + " above n");
            const ScratchUse u = scratch_of(trace_end());
            EXPECT_EQ(u.taken, u.freed) << what;
          }
        }
      }
    }
  }
}

TEST(Valuetally, OutOfBoundsAtTheFirstMiddleOrLastElement) {
  std::mt19937_64 rng(9);
  for_every_class([&](auto* tag) { check_out_of_bounds_anywhere<std::remove_pointer_t<decltype(tag)>>(rng); });
}

namespace {

// x for the rows of byte counters: values spread over 1..width, with
// `heavy` elements of one value placed at `at` (a fraction of x).
std::vector<double> spread_with_heavy(std::mt19937_64& rng, std::size_t length, unsigned width, double heavy_value,
                                      std::size_t heavy, double at) {
  std::uniform_int_distribution<unsigned> pick(1, width);
  std::vector<double> x(length);
  for (double& e : x) e = pick(rng);
  const std::size_t from = static_cast<std::size_t>(at * static_cast<double>(length - heavy));
  for (std::size_t k = from; k < from + heavy; ++k) x[k] = heavy_value;
  return x;
}

}  // namespace

// Rows wider than 2048 whose mean count is below 128 count in bytes: counts
// of 256 and more, wherever in x they are reached (in the first stretch of x
// or long after, in a run or scattered); a higher mean count in one 32-bit
// table; and the growth of the tables without n from 32-bit counts into bytes.
TEST(Valuetally, WideRowsHoldCountsOf256AndMore) {
  std::mt19937_64 rng(13);
  struct Case {
    const char* what;
    std::vector<double> x;
  };
  std::vector<Case> cases = {
      {"a run of 300 early", spread_with_heavy(rng, 200000, 5000, 7, 300, 0.0)},
      {"a run of 600 at the end", spread_with_heavy(rng, 400000, 5000, 4999, 600, 1.0)},
      {"a run of 256 in the middle", spread_with_heavy(rng, 400000, 5000, 4321, 256, 0.5)},
      {"70000 of one value", spread_with_heavy(rng, 300000, 3000, 1, 70000, 0.3)},
      {"mean count above 128", spread_with_heavy(rng, 400000, 3000, 5, 0, 0.0)},
      {"exactly 256 of the largest value", spread_with_heavy(rng, 100000, 9000, 9001, 256, 0.7)},
      {"exactly 512 of the largest value, last", spread_with_heavy(rng, 100000, 9000, 9001, 512, 1.0)},
      {"narrow counts of 300 first, then wide values", spread_with_heavy(rng, 300000, 1000, 3, 300, 0.0)},
      {"dense wide counts first, then wider values", spread_with_heavy(rng, 600000, 3000, 3, 300, 0.0)},
  };
  // The last two cases: their second half spreads over a row of 40000, which
  // the tables reach by growing from 32-bit counts (narrow ones, or one table
  // of a high mean count) into bytes.
  std::uniform_int_distribution<unsigned> wide(1, 40000);
  for (std::size_t c = cases.size() - 2; c < cases.size(); ++c) {
    std::vector<double>& grows = cases[c].x;
    for (std::size_t k = grows.size() / 2; k < grows.size(); ++k) grows[k] = wide(rng);
  }
  // A count that wraps is scattered: every 97th element of this one.
  std::vector<double> scattered = spread_with_heavy(rng, 200000, 20000, 1, 0, 0.0);
  for (std::size_t k = 0; k < scattered.size(); k += 97) scattered[k] = 777;
  cases.push_back({"every 97th element one value", scattered});

  for (const Case& c : cases) {
    const unsigned top = static_cast<unsigned>(*std::max_element(c.x.begin(), c.x.end()));
    Array xs = row(c.x);
    Array xi = numeric<std::int32_t>({1, c.x.size()}, std::vector<std::int32_t>(c.x.begin(), c.x.end()));
    trace_begin();
    EXPECT_EQ(row_of(call(1, {xs.get()})), plain_count(c.x, top)) << c.what;
    EXPECT_EQ(row_of(call(1, {xs.get(), scalar(top).get()})), plain_count(c.x, top)) << c.what << ", n";
    EXPECT_EQ(row_of(call(1, {xi.get(), scalar(top + 3).get()})), plain_count(c.x, top + 3)) << c.what << ", int32";
    EXPECT_EQ(row_of(call(1, {xi.get()})), plain_count(c.x, top)) << c.what << ", int32";
    const ScratchUse u = scratch_of(trace_end());
    EXPECT_EQ(u.taken, u.freed) << c.what;
  }
}

namespace {

// x of `length` elements of T, values 1..top, with `bad` at position at.
template <class T>
Array with_one_value(std::size_t length, unsigned top, std::size_t at, T bad) {
  std::vector<T> x(length);
  for (std::size_t k = 0; k < length; ++k) x[k] = static_cast<T>(k % top + 1);
  x[at] = bad;
  return numeric<T>({1, length}, x);
}

}  // namespace

// A row of more bytes than x is made only once every element fits in it: an
// element out of bounds is refused before the row exists, whatever the class
// and wherever it stands (its slot formed in the vector unit or one by one).
// Negative int8 and int16 elements are sign-extended there: zero-extended,
// int16(-1) would count in bin 65535 of a row of 70000.
TEST(Valuetally, AWideRowIsMadeOnlyOnceXFitsInIt) {
  struct Case {
    std::string what;
    Array x;
    double n;
  };
  std::vector<Case> cases;
  cases.push_back({"uint64 2^31 + 1", scalar_of<std::uint64_t>((std::uint64_t{1} << 31) + 1), 4e8});
  cases.push_back({"int64 -2^32 + 1", scalar_of<std::int64_t>(-(std::int64_t{1} << 32) + 1), 4e8});
  cases.push_back({"double 0", scalar(0), 4e8});
  cases.push_back({"double NaN", scalar(kNaN), 4e8});
  cases.push_back({"above n, beyond the 32-bit slots", scalar(6e9), 5e9});
  for (std::size_t at : {std::size_t{0}, std::size_t{100}, std::size_t{4095}}) {
    const std::string where = " at " + std::to_string(at);
    cases.push_back({"int16 -1" + where, with_one_value<std::int16_t>(4096, 100, at, -1), 70000});
    cases.push_back({"int16 -32768" + where, with_one_value<std::int16_t>(4096, 100, at, -32768), 70000});
    cases.push_back({"int8 -1" + where, with_one_value<std::int8_t>(4096, 100, at, -1), 70000});
    cases.push_back({"int8 -128" + where, with_one_value<std::int8_t>(4096, 100, at, -128), 70000});
    cases.push_back({"double above n" + where, with_one_value<double>(4096, 100, at, 1e6 + 1), 1e6});
    cases.push_back({"single -1" + where, with_one_value<float>(4096, 100, at, -1.0f), 1e6});
    cases.push_back({"uint32 above n" + where, with_one_value<std::uint32_t>(4096, 100, at, 90001), 90000});
  }
  for (const Case& c : cases) {
    trace_begin();
    arrayutil::expect_refused(valuetally(), 1, {c.x.get(), scalar(c.n).get()}, "value out of bounds", c.what);
    const std::vector<std::string> t = trace_end();
    EXPECT_EQ(std::count(t.begin(), t.end(), "mxCreateDoubleMatrix_730"), 0) << c.what;
  }
  // n no wider than x: counted, with negative int8 and int16 elements refused
  for (std::size_t at : {std::size_t{0}, std::size_t{70000}, std::size_t{99999}}) {
    Array x16 = with_one_value<std::int16_t>(100000, 30000, at, -1);
    arrayutil::expect_refused(valuetally(), 1, {x16.get(), scalar(70000).get()}, "value out of bounds", "int16 long");
    Array x8 = with_one_value<std::int8_t>(100000, 100, at, -128);
    arrayutil::expect_refused(valuetally(), 1, {x8.get(), scalar(300).get()}, "value out of bounds", "int8 long");
  }
  Array fits = with_one_value<std::int16_t>(4096, 100, 7, 100);
  EXPECT_EQ(row_of(call(1, {fits.get(), scalar(70000).get()}))[99], 41.0);
}

// Rows of 2^19 bins and more, grown without n from byte counters (on pages of
// their own), against the plain count.
TEST(Valuetally, RowsOfHalfAMillionBinsAndMore) {
  std::mt19937_64 rng(17);
  for (unsigned width : {600000u, 1u << 19, (1u << 20) + 3}) {
    std::uniform_int_distribution<unsigned> pick(1, width);
    std::vector<double> x(2000000);
    for (double& e : x) e = pick(rng);
    x[12345] = width;
    const unsigned top = static_cast<unsigned>(*std::max_element(x.begin(), x.end()));
    EXPECT_EQ(row_of(call(1, {row(x).get()})), plain_count(x, top)) << width;
    EXPECT_EQ(row_of(call(1, {row(x).get(), scalar(width + 5).get()})), plain_count(x, width + 5)) << width;
  }
}

// A counter that wraps in the last stretch of x, however short: x of 2^16
// elements and a tail, spread over 1..5000 but for 256 sevens, the last of
// them in the tail, with n and without.
TEST(Valuetally, AWrapInTheLastStretchOfX) {
  std::mt19937_64 rng(19);
  std::uniform_int_distribution<unsigned> pick(8, 5000);
  for (std::size_t tail : {0, 1, 37, 255, 256, 257, 1000}) {
    for (bool together : {false, true}) {
      std::vector<double> x((std::size_t{1} << 16) + tail);
      for (double& e : x) e = pick(rng);
      x[100] = 5000;
      for (std::size_t k = 0; k < 256; ++k) {
        const std::size_t at = together ? x.size() - 256 + k : x.size() - 1 - k * 250;
        x[at] = 7;
      }
      const std::string what = "tail " + std::to_string(tail) + (together ? " together" : " spread");
      EXPECT_EQ(row_of(call(1, {row(x).get(), scalar(5000).get()})), plain_count(x, 5000)) << what;
      EXPECT_EQ(row_of(call(1, {row(x).get()})), plain_count(x, 5000)) << what << ", no n";
    }
  }
}
