// shapedraw through the stand-in host: one library draw per element in
// storage order, shapes and classes of its input, every element written, and
// its refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/sampling/sampling.h"
#include "varigen/fp_mode.h"

using namespace standin;
using namespace sampling;

namespace {

// Both the module's call and the test's replay start from this seed, so equal draws can be
// expected bit for bit.
const Seed kStart{5, 1, 2};

#if defined(__x86_64__) || defined(_M_X64)
// Bits 13 and 14 of MXCSR select the rounding, and 01 there means toward minus infinity.
constexpr varigen::fp_control kRoundDownward = 0x2000;  // MXCSR
#else
// FPCR keeps its rounding mode in bits 22 and 23, where the value 2 means toward minus infinity.
constexpr varigen::fp_control kRoundDownward = varigen::fp_control{2} << 22;  // FPCR
#endif

CallResult shapedraw(int nlhs, const std::vector<const mxArray*>& args) {
  return sampling::command("shapedraw").call(nlhs, args);
}

}  // namespace

// The module draws first; the test then rewinds the seed and calls GammaRand itself, once per
// shape, which works because both reach the same varigen instance.
TEST(Shapedraw, ElementKIsTheKthDrawWithShapeAk) {
  struct Case {
    const char* what;
    Array a;
    std::vector<double> shapes;
  };
  std::vector<Case> cases;
  const std::vector<double> s{0.5, 1, 2.5, 10, 0.01, 1e6};
  cases.push_back({"2-by-3 double", matrix({2, 3}, s), s});
  cases.push_back({"3-d double", matrix({1, 2, 3}, s), s});
  // 0.01f widened to double is not 0.01, so the expected shape has to be the widened float.
  cases.push_back({"single", numeric<float>({3, 2}, {0.5f, 1, 2.5f, 10, 0.01f, 1e6f}),
                   {0.5, 1, 2.5, 10, static_cast<double>(0.01f), 1e6}});
  cases.push_back({"int8", numeric<std::int8_t>({2, 3}, {1, 2, 3, 127, -1, 0}), {1, 2, 3, 127, -1, 0}});
  cases.push_back({"uint64", numeric<std::uint64_t>({1, 3}, {1, 40, 1000}), {1, 40, 1000}});
  // The imaginary parts of 100 must play no part: the expected shapes are the real parts 2 and 3
  // alone.
  cases.push_back({"complex", matrix({1, 2}, {2, 3}, {100, 100}), {2, 3}});
  for (const Case& c : cases) {
    set_seed(kStart);
    CallResult r = shapedraw(1, {c.a.get()});
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.error;
    // Read before the rewind below, so that the last check can show that the module moved the seed
    // exactly as far as one GammaRand per element does.
    const Seed after = seed_now();
    EXPECT_EQ(mxGetClassID(r[0]), mxDOUBLE_CLASS) << c.what;
    EXPECT_FALSE(mxIsComplex(r[0])) << c.what;
    EXPECT_EQ(dims(r[0]), dims(c.a.get())) << c.what;
    EXPECT_FALSE(r.arguments_changed) << c.what;
    set_seed(kStart);
    const std::vector<double> x = real_values<double>(r[0]);
    ASSERT_EQ(x.size(), c.shapes.size());
    // The replay has to run in storage order, because each draw depends on the seed the previous
    // one left.
    for (std::size_t k = 0; k < x.size(); ++k)
      EXPECT_TRUE(same_bits(x[k], GammaRand(c.shapes[k]))) << c.what << ", element " << k;
    EXPECT_EQ(after, seed_now()) << c.what;
  }
}

TEST(Shapedraw, EveryElementOfALargeResultIsWritten) {
  std::vector<double> a(50000);
  // The shapes cycle through 0.1, 1.1, up to 36.1, so they fall on both sides of 1.
  for (std::size_t k = 0; k < a.size(); ++k) a[k] = 0.1 + static_cast<double>(k % 37);
  CallResult r = shapedraw(1, {matrix({250, 200}, a).get()});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_FALSE(has_poison(r[0]));
}

// A caller that rounds downward gets the draws of round to nearest: at shape
// 0.002 many draws round to 0, and none of them to -0 (whose reciprocal is
// -Inf).
TEST(Shapedraw, RoundingDownwardGivesTheSameDrawsAndNoNegativeZero) {
  constexpr std::size_t kCount = 200000;
  Array a = matrix({1, kCount}, std::vector<double>(kCount, 0.002));
  set_seed(kStart);
  CallResult nearest = shapedraw(1, {a.get()});
  ASSERT_TRUE(nearest.ok()) << nearest.error;
  set_seed(kStart);
  const varigen::fp_control caller = varigen::read_fp_control();
  // All of kControlBits are cleared before the rounding bit is set, so the check after the call
  // can expect exactly kRoundDownward.
  varigen::write_fp_control((caller & ~varigen::kControlBits) | kRoundDownward);
  CallResult downward = shapedraw(1, {a.get()});
  const varigen::fp_control after = varigen::read_fp_control();
  // Restored before any assertion, since a failing ASSERT_TRUE returns from the test and would
  // leave later code rounding downward.
  varigen::write_fp_control(caller);
  ASSERT_TRUE(downward.ok()) << downward.error;
  EXPECT_EQ(after & varigen::kControlBits, kRoundDownward) << "the caller's mode handed back";
  const std::vector<double> x = real_values<double>(nearest[0]), y = real_values<double>(downward[0]);
  std::size_t zeros = 0, negative = 0, differ = 0;
  for (std::size_t k = 0; k < kCount; ++k) {
    zeros += x[k] == 0;
    // signbit tells -0 from 0, which a comparison with 0 cannot.
    negative += std::signbit(y[k]);
    differ += !same_bits(x[k], y[k]);
  }
  // About 44000 zeros are expected against a threshold of 40000; without plenty of zeros the check
  // for -0 would prove nothing.
  EXPECT_GT(zeros, kCount / 5);  // P(X = 0) = 0.22
  EXPECT_EQ(negative, 0u);
  EXPECT_EQ(differ, 0u);
}

TEST(Shapedraw, EmptyShapesGiveAnEmptyDoubleArrayAndDrawNothing) {
  for (const Dims& d : {Dims{0, 0}, Dims{2, 0, 3}, Dims{0, 4}}) {
    // An empty int16 input must still give a double result.
    for (mxClassID cls : {mxDOUBLE_CLASS, mxINT16_CLASS}) {
      const Seed before = seed_now();
      CallResult r = shapedraw(1, {zeros(d, cls).get()});
      ASSERT_TRUE(r.ok()) << r.error;
      EXPECT_EQ(dims(r[0]), d);
      EXPECT_EQ(mxGetClassID(r[0]), mxDOUBLE_CLASS);
      EXPECT_EQ(seed_now(), before);
    }
  }
}

TEST(Shapedraw, RefusalsLeaveNothingAndDrawNothing) {
  Array a = row({1, 2});
  const char kUsage[] = "Usage: x = shapedraw(a)";
  // Declared outside the table because the cases hold bare pointers, so the arrays must live until
  // expect_refusals returns.
  Keeper k;
  expect_refusals("shapedraw", {
      {"no input", 1, {}, kUsage},
      {"two inputs", 1, {a.get(), a.get()}, kUsage},
      {"two outputs", 2, {a.get()}, kUsage},
      {"sparse", 1, {k(sparse_from_dense(2, 2, {1, 0, 0, 2}))}, "Cannot handle sparse matrices.  Sorry."},
      {"sparse logical", 1, {k(sparse_logical(1, 1, {0}, {0, 1}, {true}))}, "Cannot handle sparse matrices.  Sorry."},
      {"char", 1, {k(chars("ab"))}, "a must be a numeric array."},
      {"logical", 1, {k(logical({1, 2}, {true, true}))}, "a must be a numeric array."},
      {"cell", 1, {k(cell({1, 1}, {}))}, "a must be a numeric array."},
  });
  CallResult none = shapedraw(0, {a.get()});
  ASSERT_TRUE(none.ok()) << none.error;
  EXPECT_EQ(dims(none[0]), (Dims{1, 2})) << "the first slot is filled also for nlhs 0";
}
