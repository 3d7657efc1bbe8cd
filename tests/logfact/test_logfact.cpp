// The logfact command through the stand-in host: values bit for bit against
// the library, shapes, classes, sparse inputs, and the order of its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "host/harness.h"
#include "special/special.h"

using namespace standin;

namespace {

// Runs the logfact command as a loaded module and compares its output with logfact and logfact2
// called directly. The module is loaded once before the first test and deleted after the last, and
// the tests share it through the static pointer. Accepted inputs go through call, which returns
// the outputs along with any error, while refused ones go to refusal_mismatch with the message
// expected. A result must be checked for success before its outputs are read.
class LogfactCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { module = new Module(module_path("logfact")); }
  static void TearDownTestSuite() { delete module; }
  static CallResult call(int nlhs, const std::vector<const mxArray*>& args) { return module->call(nlhs, args); }
  static Module* module;
};
Module* LogfactCommand::module = nullptr;

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::vector<double> arguments() {
  return {0.5, 1, 2, 2.5, 1e-300, 4.9e-324, 1e308, kInf, 0.0, -0.0, -1, -0.5, -kInf, kNaN, 171.5, 3e6};
}

}  // namespace

TEST_F(LogfactCommand, EveryElementIsTheLibraryValueBitForBit) {
  const std::vector<double> n = arguments();
  // The values are laid out in two rows, so their number must stay even: the 16 here make a 2 by 8
  // matrix.
  Array in = matrix({2, n.size() / 2}, n);
  for (double d : {-1.0, 0.0, 1.0, 2.5, 7.0}) {
    CallResult one = call(1, {in.get()});
    CallResult two = call(1, {in.get(), scalar(d).get()});
    ASSERT_TRUE(one.ok() && two.ok()) << one.error << two.error;
    EXPECT_EQ(dims(one[0]), dims(in.get()));
    std::vector<double> x1 = real_values<double>(one[0]), x2 = real_values<double>(two[0]);
    for (std::size_t i = 0; i < n.size(); ++i) {
      // Bits are compared because == would fail for NaN, which equals nothing, and would let -0.0
      // pass for 0.0.
      EXPECT_TRUE(same_bits(x1[i], logfact(n[i]))) << n[i];
      EXPECT_TRUE(same_bits(x2[i], logfact2(n[i], d))) << n[i] << " d=" << d;
    }
    EXPECT_FALSE(one.arguments_changed || two.arguments_changed);
  }
}

TEST_F(LogfactCommand, OtherNumericClassesAreReadInTheirOwnWidth) {
  // A failed ASSERT in here returns from the lambda only, so the remaining classes are still
  // tried.
  auto expect_values = [&](const mxArray* n, const std::vector<double>& as_double) {
    CallResult r = call(1, {n});
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(mxGetClassID(r[0]), mxDOUBLE_CLASS);
    std::vector<double> x = real_values<double>(r[0]);
    ASSERT_EQ(x.size(), as_double.size());
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_TRUE(same_bits(x[i], logfact(as_double[i])));
  };
  expect_values(numeric<std::int8_t>({1, 3}, {-1, 0, 100}).get(), {-1, 0, 100});
  // 65535 would read as -1 if the width were right but the sign wrong.
  expect_values(numeric<std::uint16_t>({3, 1}, {1, 2, 65535}).get(), {1, 2, 65535});
  // 0.1f widened to double is not the double 0.1, so the expected value has to start from the
  // float.
  expect_values(numeric<float>({1, 2}, {2.5f, 0.1f}).get(), {2.5, static_cast<double>(0.1f)});
  // 2^63 is exact in a double and would come out negative if the element were read as signed.
  expect_values(numeric<std::uint64_t>({1, 1}, {std::uint64_t{1} << 63}).get(), {9223372036854775808.0});
  expect_values(numeric<std::int32_t>({1, 2}, {7, -7}, {1, 1}).get(), {7, -7});  // real part only
  expect_values(matrix({1, 2}, {3, 4}, {100, 200}).get(), {3, 4});
}

TEST_F(LogfactCommand, ShapesAndEmptyInputs) {
  CallResult r = call(0, {zeros({2, 0, 3}).get()});
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.out.size(), 1u);  // slot 0 is filled with nlhs 0
  EXPECT_EQ(dims(r[0]), (Dims{2, 0, 3}));
  r = call(1, {zeros({0, 3}).get(), scalar(kInf).get()});  // d is not read for an empty n
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(dims(r[0]), (Dims{0, 3}));
  r = call(1, {zeros({4, 5, 6}).get(), scalar(3).get()});
  ASSERT_TRUE(r.ok());
  // Poison left in the output would mean that some of the 120 elements were never written.
  EXPECT_FALSE(has_poison(r[0]));
}

TEST_F(LogfactCommand, FullyStoredSparseInputsKeepTheirPattern) {
  Array s = sparse_from_dense(2, 2, {1, 3, 2, 4});
  CallResult r = call(1, {s.get(), scalar(2).get()});
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_TRUE(mxIsSparse(r[0]));
  // Row indices run through each column in turn, so two full columns of two rows give 0, 1, 0, 1.
  EXPECT_EQ(std::vector<std::size_t>(mxGetIr(r[0]), mxGetIr(r[0]) + 4), (std::vector<std::size_t>{0, 1, 0, 1}));
  std::vector<double> x = real_values<double>(r[0]);
  std::vector<double> n{1, 3, 2, 4};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(same_bits(x[i], logfact2(n[i], 2)));
  // With zero rows there is no place left unstored, so this counts as fully stored although it
  // holds no values; the 2 by 2 all-zero matrix in the refusal test does not. Three columns need
  // four column pointers.
  r = call(1, {sparse(0, 3, {}, {0, 0, 0, 0}, {}).get()});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(mxIsSparse(r[0]));
  // A complex sparse n keeps its imaginary part; the real values are replaced.
  r = call(1, {sparse(1, 1, {0}, {0, 1}, {5}, {9}).get()});
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(same_bits(real_values<double>(r[0])[0], logfact(5)));
  EXPECT_EQ(imag_values<double>(r[0])[0], 9.0);
}

TEST_F(LogfactCommand, RefusalsComeInOrderAndLeaveNothing) {
  Array ok = scalar(2), pair = row({1, 2}), none = zeros({0, 0});
  // Two of the four places are stored, which is enough to be refused.
  Array sparse_gap = sparse_from_dense(2, 2, {1, 0, 0, 2});
  Array all_zero = sparse(2, 2, {}, {0, 0, 0}, {});
  Array text = chars("ab"), letter = chars("a"), truth = logical({1, 1}, {true}), box = cell({1, 1}, {}), inf = scalar(kInf),
        beyond = scalar(2147483648.0);
  // A case with two faults shows which check comes first: a sparse n with gaps beside a
  // two-element d must be refused for n. The letter is 1 by 1, so it passes the scalar check and
  // fails only as non-numeric, and 2^31 is one above the limit for d.
  struct Case {
    int nlhs;
    std::vector<const mxArray*> args;
    const char* message;
  } cases[] = {
      {1, {}, "Usage: x = logfact(n) or logfact(n,d)"},
      {1, {ok.get(), ok.get(), ok.get()}, "Usage: x = logfact(n) or logfact(n,d)"},
      {2, {ok.get()}, "Usage: x = logfact(n) or logfact(n,d)"},
      {1, {text.get()}, "n must be a numeric array."},
      {1, {truth.get()}, "n must be a numeric array."},
      {1, {box.get()}, "n must be a numeric array."},
      {1, {sparse_gap.get(), pair.get()}, "Cannot handle sparse n."},
      {1, {all_zero.get()}, "Cannot handle sparse n."},
      {1, {ok.get(), pair.get()}, "d is not scalar."},
      {1, {none.get(), none.get()}, "d is not scalar."},
      {1, {ok.get(), letter.get()}, "d must be numeric."},
      {1, {ok.get(), inf.get()}, "d must be at most 2147483647."},
      {1, {ok.get(), beyond.get()}, "d must be at most 2147483647."},
  };
  // refusal_mismatch returns an empty string when the refusal is as expected, and otherwise its
  // text appears in the failure.
  for (const auto& c : cases) EXPECT_EQ(refusal_mismatch(*module, c.nlhs, c.args, c.message), "") << c.message;
}

TEST_F(LogfactCommand, TheLargestDimensionIsAccepted) {
  // d = 2^31 - 1 still ends; with an empty n nothing is summed, so only the
  // acceptance is shown here, and the library's own tests cover the sums.
  CallResult r = call(1, {zeros({1, 0}).get(), scalar(2147483647.0).get()});
  EXPECT_TRUE(r.ok()) << r.error;
  // A NaN d must not be caught by the upper limit, although infinity is; it reaches the library,
  // whose result is matched bit for bit.
  r = call(1, {scalar(3).get(), scalar(kNaN).get()});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(same_bits(real_values<double>(r[0])[0], logfact2(3, kNaN)));
}

namespace {

// logfact2 summed term by term to its last term, with no early end.
double summed_to_the_end(double x, double d) {
  double sum = (((d - 1.0) * d) * 0.25) * 1.1447298858494;
  for (std::int32_t j = 0; d > static_cast<double>(j); ++j) sum = sum + logfact(static_cast<double>(j) * -0.5 + x);
  return sum;
}

double from_bits(std::uint64_t bits) {
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace

// A sum that is NaN, or +Inf with or without a NaN term still to come, ends
// early with the bits of the whole sum: NaN arguments of either sign, with a
// payload or signalling, arguments that reach a pole and then go negative,
// huge ones whose sum overflows with no negative argument.
TEST(Logfact2EarlyEnd, EveryEarlyEndHasTheBitsOfTheWholeSum) {
  const double xs[] = {1, 2, 0.5, 3, 3.25, 0, -0.0, -0.5, -3, 4.9e-324, 1e305, 1e307, kInf, -kInf, kNaN,
                       from_bits(0xFFF8000000000000u), from_bits(0x7FF4000000000abcu), from_bits(0x7FF0000000000001u),
                       from_bits(0xFFF0000000000002u), 20.5, 1e6 + 0.5};
  const double ds[] = {1, 2, 3, 3.5, 4, 5, 6.5, 7, 100, 1001.5, 20000};
  for (double x : xs)
    for (double d : ds) {
      std::uint64_t got, whole;
      const double a = logfact2(x, d), b = summed_to_the_end(x, d);
      std::memcpy(&got, &a, sizeof got);
      std::memcpy(&whole, &b, sizeof whole);
      EXPECT_EQ(got, whole) << "x=" << x << " d=" << d;
    }
}

// The largest dimension over many elements: each ends at its first NaN or
// overflowing term, where the whole sum of 2^31 - 1 terms would take seconds
// an element.
TEST_F(LogfactCommand, TheLargestDimensionEndsWhereTheSumIsFixed) {
  const double nan_bits = from_bits(0x7FF8000000000000u);
  const std::vector<double> n = {1, 0.5, 2, -1, kInf, 1e307, kNaN};
  const std::vector<double> expected = {nan_bits, nan_bits, nan_bits, nan_bits, kInf, kInf, kNaN};
  std::vector<double> many;
  for (int k = 0; k < 512; ++k) many.insert(many.end(), n.begin(), n.end());
  CallResult r = call(1, {matrix({1, many.size()}, many).get(), scalar(2147483647.0).get()});
  ASSERT_TRUE(r.ok()) << r.error;
  const std::vector<double> x = real_values<double>(r[0]);
  for (std::size_t i = 0; i < many.size(); ++i)
    ASSERT_TRUE(same_bits(x[i], expected[i % n.size()])) << many[i];
  CallResult ones = call(1, {numeric<float>({1, 4096}, std::vector<float>(4096, 1.0f)).get(), scalar(2147483647.0).get()});
  ASSERT_TRUE(ones.ok()) << ones.error;
  for (double v : real_values<double>(ones[0])) ASSERT_TRUE(same_bits(v, nan_bits));
}
