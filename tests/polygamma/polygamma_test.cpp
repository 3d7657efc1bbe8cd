// The trigamma and tetragamma commands through the stand-in host: every value
// bit for bit against the library, classes, shapes, sparse inputs, and the
// refusals, which leave nothing behind. Both commands come from one gateway,
// so every test runs for each.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "host/harness.h"
#include "special/special.h"

using namespace standin;

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One test parameter: name selects the module, function supplies the expected values, and usage is
// the exact text of the refusal for a wrong number of arguments.
struct Command {
  const char* name;
  double (*function)(double);
  const char* usage;
};

// Each row runs the full set of tests. KnownValues treats every name other than trigamma as
// tetragamma, so a third row would need a branch of its own there.
const Command kCommands[] = {
    {"trigamma", trigamma, "Usage: x = trigamma(n)"},
    {"tetragamma", tetragamma, "Usage: x = tetragamma(n)"},
};

class PolygammaCommand : public ::testing::TestWithParam<Command> {
 protected:
  // A new Module is made for each test, since the parameter that names it is known only once a
  // test instance exists.
  void SetUp() override { module_ = std::make_unique<Module>(module_path(GetParam().name)); }
  CallResult call(int nlhs, const std::vector<const mxArray*>& args) const { return module_->call(nlhs, args); }
  // An empty result means the command refused as expected. Callers compare with "" so that a
  // mismatch is printed as text by the failed check.
  std::string refusal(int nlhs, const std::vector<const mxArray*>& args, const std::string& message) const {
    return refusal_mismatch(*module_, nlhs, args, message);
  }
  // Calls the library function directly in the test program, which gives the reference that the
  // command's output is compared with.
  double expected(double v) const { return GetParam().function(v); }

  // Calls the command on n and checks that element i of the double result is,
  // bit for bit, the library function of as_double[i].
  void expect_values(const mxArray* n, const std::vector<double>& as_double) const {
    CallResult r = call(1, {n});
    // A failed ASSERT returns from this helper but not from the test that called it, so the test
    // goes on with its next input.
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(mxGetClassID(r[0]), mxDOUBLE_CLASS);
    EXPECT_EQ(dims(r[0]), dims(n));
    std::vector<double> x = real_values<double>(r[0]);
    // Stops here on a wrong length, because the loop below indexes as_double by positions in x.
    ASSERT_EQ(x.size(), as_double.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
      // Comparing bits lets a NaN match an equal NaN and tells 0.0 from -0.0; == would do neither.
      EXPECT_TRUE(same_bits(x[i], expected(as_double[i]))) << "n = " << as_double[i] << " gave " << x[i];
    }
    EXPECT_FALSE(r.arguments_changed);
  }

 private:
  std::unique_ptr<Module> module_;
};

// Arguments for every stage of the functions: poles, the reflection, the
// small-argument series and its bound, the recurrence and the series with
// their limit, subnormals, the extremes, and the non-finite values.
std::vector<double> stage_arguments() {
  const double min_sub = std::numeric_limits<double>::denorm_min();
  const double max = std::numeric_limits<double>::max();
  // From -2^52 downward every finite double is an integer and so a pole; -4503599627370495.5 is
  // the last non-integer before that. The values next to 8 are its direct neighbours among the
  // doubles, one on each side, and 0.00010000000000000002 is the double after 0.0001.
  return {1,       0.5,  -0.25,  -0.5,    0.0,    -0.0,   -1,     -2,      -1e300, -max,   -4503599627370496.0,
          -4503599627370495.5, -1e-300, -min_sub, min_sub, 1e-300, 1e-5,   0.0001, 0.00010000000000000002,
          7.999999999999999,   8,       8.000000000000002, 12,    1e8,     1e154,  1e300, max,    kInf,
          -kInf,   kNaN,  3.5,    -7.75,   171.5,  -100.1};
}

// Doubles from random bit patterns (every sign and exponent, negative
// non-integers among them) and from a narrow range around the poles.
std::vector<double> random_arguments(std::size_t count) {
  // The fixed seed repeats the same bit patterns in every run, so a failing argument can be
  // reproduced.
  std::mt19937_64 bits(20261220);
  // The standard leaves this distribution's algorithm to the library, so its values may differ
  // between platforms. That does no harm, as the expected results are computed from the same
  // arguments at run time.
  std::uniform_real_distribution<double> near(-30.0, 30.0);
  std::vector<double> v;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t b = bits();
    double d;
    // Copying the bytes reads the random bits as a double without breaking the aliasing rules.
    std::memcpy(&d, &b, sizeof d);
    // Odd indices take the bit pattern and even ones the narrow range. b is drawn in both cases,
    // and near draws from the same engine, so changing either step changes all later arguments.
    v.push_back(i % 2 ? d : near(bits));
  }
  return v;
}

TEST_P(PolygammaCommand, EveryElementIsTheLibraryValueBitForBit) {
  const std::vector<double> stages = stage_arguments();
  expect_values(row(stages).get(), stages);
  const std::vector<double> many = random_arguments(20000);
  // The dimensions must multiply to the number of arguments: 100 * 20 * 10 = 20000.
  expect_values(matrix({100, 20, 10}, many).get(), many);
}

// Checks against closed forms, which do not depend on the library, so an error shared by the
// command and the library function would show here.
TEST_P(PolygammaCommand, KnownValues) {
  const double pi = 3.14159265358979323846, zeta3 = 1.20205690315959428540;
  CallResult r = call(1, {row({1, 0.5, -0.25, 0, -2, -kInf, kNaN, kInf}).get()});
  ASSERT_TRUE(r.ok()) << r.error;
  std::vector<double> x = real_values<double>(r[0]);
  if (std::string(GetParam().name) == "trigamma") {
    EXPECT_NEAR(x[0], pi * pi / 6, 1e-12 * x[0]);
    EXPECT_NEAR(x[1], pi * pi / 2, 1e-12 * x[1]);
    // The 16 is 1/n^2 for n = -0.25, the step of the recurrence that leads from trigamma(0.75)
    // down to trigamma(-0.25).
    EXPECT_NEAR(x[2], 16 + pi * pi - 8 * 0.91596559417721901505, 1e-12 * x[2]);
    EXPECT_EQ(x[3], kInf);
    EXPECT_EQ(x[4], kInf);
  } else {
    // The tolerance comes from zeta3 and not from x[0]: x[0] is negative here and would give a
    // negative bound, which no difference can meet.
    EXPECT_NEAR(x[0], -2 * zeta3, 1e-12 * 2 * zeta3);
    EXPECT_NEAR(x[1], -14 * zeta3, 1e-12 * 14 * zeta3);
    // The 128 is -2/n^3 for n = -0.25, the recurrence step from tetragamma(0.75).
    EXPECT_NEAR(x[2], 128 + 2 * pi * pi * pi - 56 * zeta3, 1e-12 * x[2]);
    EXPECT_GT(x[2], 0);
    // Tetragamma tends to opposite infinities on the two sides of a pole; at the pole itself the
    // expected value is minus infinity, for 0 and -2 alike.
    EXPECT_EQ(x[3], -kInf);
    EXPECT_EQ(x[4], -kInf);
  }
  EXPECT_TRUE(same_bits(x[5], kNaN) && same_bits(x[6], kNaN));  // the default quiet NaN
  // Positive zero is required of both commands, although tetragamma nears its limit from below; a
  // result of -0.0 would fail.
  EXPECT_TRUE(same_bits(x[7], 0.0));
}

TEST_P(PolygammaCommand, OtherNumericClassesAreReadInTheirOwnWidth) {
  expect_values(numeric<std::int8_t>({1, 4}, {-128, -1, 0, 127}).get(), {-128, -1, 0, 127});
  expect_values(numeric<std::uint8_t>({2, 1}, {1, 255}).get(), {1, 255});
  expect_values(numeric<std::int16_t>({1, 2}, {-300, 3}).get(), {-300, 3});
  expect_values(numeric<std::uint16_t>({3, 1}, {1, 2, 65535}).get(), {1, 2, 65535});
  expect_values(numeric<std::int32_t>({1, 2}, {7, -7}, {1, 1}).get(), {7, -7});  // real part only
  expect_values(numeric<std::uint32_t>({1, 1}, {4294967295u}).get(), {4294967295.0});
  expect_values(numeric<std::int64_t>({1, 2}, {-5, std::int64_t{1} << 62}).get(), {-5, 4611686018427387904.0});
  // 2^63 does not fit a signed 64-bit integer, so reading this element as int64 would turn it
  // negative and fail.
  expect_values(numeric<std::uint64_t>({1, 1}, {std::uint64_t{1} << 63}).get(), {9223372036854775808.0});
  // 0.1f is not the double 0.1, so the expected arguments are the floats widened to double.
  expect_values(numeric<float>({1, 3}, {2.5f, 0.1f, -0.3f}).get(),
                {2.5, static_cast<double>(0.1f), static_cast<double>(-0.3f)});
  expect_values(matrix({1, 3}, {3, -0.5, 1e-5}, {100, 200, 300}).get(), {3, -0.5, 1e-5});  // complex double
}

TEST_P(PolygammaCommand, ShapesAndEmptyInputs) {
  // No value is computed for these shapes; what counts is that the result repeats every dimension,
  // the zero ones included.
  for (const Dims& shape : {Dims{2, 0, 3}, Dims{0, 0}, Dims{1, 0}, Dims{0, 4, 1, 2}}) {
    CallResult r = call(0, {zeros(shape).get()});
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.out.size(), 1u);  // slot 0 is filled with nlhs 0
    EXPECT_EQ(mxGetClassID(r[0]), mxDOUBLE_CLASS);
    EXPECT_FALSE(mxIsComplex(r[0]));
    EXPECT_EQ(dims(r[0]), shape);
  }
  CallResult r = call(0, {zeros({0, 3}, mxINT16_CLASS).get()});  // an empty n of another class
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(mxGetClassID(r[0]), mxDOUBLE_CLASS);
  EXPECT_EQ(dims(r[0]), (Dims{0, 3}));
  std::vector<double> ones(4 * 5 * 6, 1.0);
  r = call(0, {matrix({4, 5, 6}, ones).get()});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(dims(r[0]), (Dims{4, 5, 6}));
  EXPECT_FALSE(has_poison(r[0]));
  for (double v : real_values<double>(r[0])) EXPECT_TRUE(same_bits(v, expected(1)));
}

TEST_P(PolygammaCommand, FullyStoredSparseInputsKeepTheirPattern) {
  // Stored by column, so the columns are {1, -0.5}, {2, 40} and {1e-5, 7}. With no zero among
  // them, all six elements are stored: the row indices repeat 0, 1 and the column starts climb by
  // 2 to 6.
  const std::vector<double> dense{1, -0.5, 2, 40, 1e-5, 7};
  CallResult r = call(1, {sparse_from_dense(2, 3, dense).get()});
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_TRUE(mxIsSparse(r[0]));
  EXPECT_EQ(dims(r[0]), (Dims{2, 3}));
  EXPECT_EQ(std::vector<std::size_t>(mxGetIr(r[0]), mxGetIr(r[0]) + 6), (std::vector<std::size_t>{0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(std::vector<std::size_t>(mxGetJc(r[0]), mxGetJc(r[0]) + 4), (std::vector<std::size_t>{0, 2, 4, 6}));
  std::vector<double> x = real_values<double>(r[0]);
  for (std::size_t i = 0; i < dense.size(); ++i) EXPECT_TRUE(same_bits(x[i], expected(dense[i]))) << dense[i];

  // With no rows there is no element left unstored, so this input is accepted, unlike the 2-by-2
  // matrix without stored elements in the refusals.
  r = call(1, {sparse(0, 3, {}, {0, 0, 0, 0}, {}).get()});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(mxIsSparse(r[0]));
  EXPECT_EQ(dims(r[0]), (Dims{0, 3}));

  // A complex sparse n keeps its imaginary part; the real values are replaced.
  r = call(1, {sparse(1, 2, {0, 0}, {0, 1, 2}, {5, -2.5}, {9, -1}).get()});
  ASSERT_TRUE(r.ok()) << r.error;
  x = real_values<double>(r[0]);
  EXPECT_TRUE(same_bits(x[0], expected(5)) && same_bits(x[1], expected(-2.5)));
  EXPECT_EQ(imag_values<double>(r[0]), (std::vector<double>{9, -1}));
}

// The argument counts come first, so two outputs with sparse_gap give the usage text. The class is
// next, and gaps in a sparse n come last. An unstored element stands for 0, where the value is
// infinite, so the pattern of such an n could not hold the result.
TEST_P(PolygammaCommand, RefusalsComeInOrderAndLeaveNothing) {
  const char* usage = GetParam().usage;
  Array ok = scalar(2), text = chars("ab"), truth = logical({1, 1}, {true}), box = cell({1, 1}, {});
  Array record = structure({1, 1}, {"a"});
  Array sparse_gap = sparse_from_dense(2, 2, {1, 0, 0, 2});
  Array all_zero = sparse(2, 2, {}, {0, 0, 0}, {});
  // Its one element is stored, so there is no gap to object to and the logical class alone causes
  // the refusal.
  Array sparse_truth = sparse_logical(1, 1, {0}, {0, 1}, {true});
  struct Case {
    int nlhs;
    std::vector<const mxArray*> args;
    const char* message;
  } cases[] = {
      {1, {}, usage},
      {0, {}, usage},
      {1, {ok.get(), ok.get()}, usage},
      {2, {ok.get()}, usage},
      {2, {sparse_gap.get()}, usage},
      {1, {text.get()}, "n must be a numeric array."},
      {1, {truth.get()}, "n must be a numeric array."},
      {1, {box.get()}, "n must be a numeric array."},
      {1, {record.get()}, "n must be a numeric array."},
      {1, {sparse_truth.get()}, "n must be a numeric array."},
      {1, {sparse_gap.get()}, "Cannot handle sparse n."},
      {0, {all_zero.get()}, "Cannot handle sparse n."},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.nlhs, c.args, c.message), "") << c.message;
}

// The generator puts the command's name into each test name, so one command can be picked with a
// filter. Such names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(BothCommands, PolygammaCommand, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<Command>& info) { return std::string(info.param.name); });

}  // namespace
