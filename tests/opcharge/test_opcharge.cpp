// opcharge through the stand-in host: the conversion of the count, the counter
// in the workspace "global", and the refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "host/harness.h"

using namespace standin;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// Powers of two are exact doubles, so kTwo32 + 3 and -kTwo63 reach the command without rounding
// and test the edges themselves.
const double kTwo32 = 4294967296.0;
const double kTwo63 = 9223372036854775808.0;

// One Module serves the whole suite, while the variables are cleared before and after each test,
// so a counter left by one test cannot be charged by the next.
class Opcharge : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { module = new Module(module_path("opcharge")); }
  static void TearDownTestSuite() { delete module; }
  void SetUp() override { clear_variables(); }
  void TearDown() override { clear_variables(); }

  static CallResult call(int nlhs, const std::vector<const mxArray*>& args) { return module->call(nlhs, args); }
  static void set_counter(const mxArray* a) { set_variable("global", "flopcount", a); }
  static const mxArray* counter() { return get_variable("global", "flopcount"); }
  // Reads element 0 without a null check, so a double counter with at least one element must be in
  // "global". Where none is expected, compare counter() with nullptr instead.
  static double total() { return mxGetPr(counter())[0]; }
  // Host operations named op during one call.
  static std::size_t count_of(const std::vector<std::string>& ops, const char* op) {
    // The comparison is between a std::string and a C string, so it goes by characters; each match
    // adds 1 to n and each mismatch 0.
    std::size_t n = 0;
    for (const auto& o : ops) n += o == op;
    return n;
  }
  static Module* module;
};
Module* Opcharge::module = nullptr;

// The count is first cut toward zero, then reduced modulo 2^32: -1.5 becomes -1, whose low 32 bits
// are 4294967295. The largest double below 2^63 is 2^63 - 1024, which leaves 2^32 - 1024 =
// 4294966272. NaN, the infinities and values past the signed 64-bit range charge 0.
TEST_F(Opcharge, CountsBecomeTheLow32BitsOfTheirTruncation) {
  // The Array member owns its input, so the pointer passed to the command stays valid for the
  // whole loop.
  struct Case {
    Array count;
    double charge;
  } cases[] = {
      {scalar(5), 5},
      {scalar(2.9), 2},
      {scalar(0), 0},
      {scalar(-0.5), 0},
      {scalar(-1), 4294967295.0},
      {scalar(-1.5), 4294967295.0},
      {scalar(-2), 4294967294.0},
      {scalar(4294967295.9), 4294967295.0},
      {scalar(kTwo32), 0},
      {scalar(kTwo32 + 3), 3},
      {scalar(1099511627776.0 + 12), 12},  // 2^40 + 12
      {scalar(kTwo63), 0},
      {scalar(-kTwo63), 0},
      {scalar(9223372036854774784.0), 4294966272.0},  // the largest double below 2^63
      {scalar(kNaN), 0},
      {scalar(kInf), 0},
      {scalar(-kInf), 0},
      {matrix({1, 1}, {7}, {100}), 7},  // real part only
      {numeric<double>({1, 1, 1}, {9}), 9},
      // Other classes, each read in its own width.
      {scalar_of<float>(2.9f), 2},
      {scalar_of<float>(-1.0f), 4294967295.0},
      {scalar_of<float>(std::numeric_limits<float>::infinity()), 0},
      {scalar_of<std::int8_t>(-1), 4294967295.0},
      {scalar_of<std::uint8_t>(255), 255},
      {scalar_of<std::int16_t>(-2), 4294967294.0},
      {scalar_of<std::uint16_t>(65535), 65535},
      {scalar_of<std::int32_t>(-2147483647 - 1), 2147483648.0},
      {scalar_of<std::uint32_t>(4294967295u), 4294967295.0},
      {scalar_of<std::int64_t>((std::int64_t{1} << 32) + 3), 3},
      {scalar_of<std::int64_t>(std::numeric_limits<std::int64_t>::min()), 0},
      {scalar_of<std::int64_t>(-1), 4294967295.0},
      {scalar_of<std::uint64_t>((std::uint64_t{1} << 62) + 5), 5},
      {scalar_of<std::uint64_t>(std::numeric_limits<std::uint64_t>::max()), 0},  // beyond the signed range
      {logical({1, 1}, {true}), 1},
      {chars("a"), 97},
      {sparse(1, 1, {0}, {0, 1}, {6.5}), 6},
      {sparse(1, 1, {}, {0, 0}, {}), 0},  // nothing stored: the count is 0
  };
  for (const auto& c : cases) {
    // Starting again from 10 for each case keeps the charges apart; without it the totals would
    // pile up and 10 + charge would hold for the first case at most.
    set_counter(scalar(10).get());
    CallResult r = call(0, {c.count.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    // Exact equality is right here: a charge is below 2^32, so 10 + charge has an exact double.
    EXPECT_EQ(total(), 10 + c.charge) << mxGetClassName(c.count.get()) << " charge " << c.charge;
    EXPECT_FALSE(r.arguments_changed);
  }
}

// The counter is set once and then carried from call to call: 10 + 5 = 15, then 2.9 adds 2 for 17,
// then 3 gives 20.
TEST_F(Opcharge, ChargesAddUp) {
  set_counter(scalar(10).get());
  ASSERT_TRUE(call(0, {scalar(5).get()}).ok());
  EXPECT_EQ(total(), 15);
  ASSERT_TRUE(call(0, {scalar(2.9).get()}).ok());
  EXPECT_EQ(total(), 17);
  // The number of outputs is not tested, and no output is made.
  CallResult r = call(3, {scalar(3).get()});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(total(), 20);
  for (const auto& out : r.out) EXPECT_EQ(out.get(), nullptr);
  // The sum is a double sum: past 2^53 a small charge is rounded away.
  set_counter(scalar(9007199254740992.0).get());
  // 2^53 + 1 lies halfway between the doubles 2^53 and 2^53 + 2, and the tie goes to the even one,
  // 2^53.
  ASSERT_TRUE(call(0, {scalar(1).get()}).ok());
  EXPECT_EQ(total(), 9007199254740992.0);
}

TEST_F(Opcharge, OnlyTheFirstElementOfTheCounterChanges) {
  set_counter(matrix({1, 2}, {10, 20}).get());
  ASSERT_TRUE(call(0, {scalar(5).get()}).ok());
  EXPECT_TRUE(same_array(counter(), matrix({1, 2}, {15, 20}).get()));

  // The second list is the imaginary part. Of the four stored numbers just the first real one
  // moves, from 1 to 6.
  set_counter(matrix({1, 1, 2}, {1, 2}, {3, 4}).get());
  ASSERT_TRUE(call(0, {scalar(5).get()}).ok());
  EXPECT_TRUE(same_array(counter(), matrix({1, 1, 2}, {6, 2}, {3, 4}).get()));
}

TEST_F(Opcharge, AChargeOfZeroStillStoresTheCounter) {
  set_counter(scalar(10).get());
  // The trace opens after set_counter, so the test's own setup is not among the operations
  // counted.
  trace_begin();
  ASSERT_TRUE(call(0, {scalar(0).get()}).ok());
  const std::vector<std::string> ops = trace_end();
  // The total is 10 whether or not a zero charge is stored, so the one read and the one store have
  // to be seen in the trace.
  EXPECT_EQ(count_of(ops, "mexGetVariableWithObject"), 1u);
  EXPECT_EQ(count_of(ops, "mexPutVariable"), 1u);
  EXPECT_EQ(total(), 10);
}

TEST_F(Opcharge, WithoutAUsableCounterNothingIsCharged) {
  // No global at all; a "flopcount" in another workspace is not the counter.
  set_variable("base", "flopcount", scalar(10).get());
  // A missing counter is no error: the call succeeds, and it must not create the global either.
  CallResult r = call(0, {scalar(5).get()});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(counter(), nullptr);
  EXPECT_EQ(mxGetPr(get_variable("base", "flopcount"))[0], 10);

  // An empty counter, and counters that are not dense double arrays, stay as
  // they are and are not stored back.
  std::vector<Array> counters;
  counters.push_back(zeros({0, 0}));
  counters.push_back(zeros({1, 0, 3}));
  counters.push_back(scalar_of<float>(10));
  counters.push_back(scalar_of<std::int32_t>(10));
  counters.push_back(scalar_of<std::uint64_t>(10));
  counters.push_back(sparse(1, 1, {0}, {0, 1}, {10}));
  counters.push_back(logical({1, 1}, {true}));
  counters.push_back(chars("x"));
  counters.push_back(cell({1, 1}, {}));
  for (const auto& c : counters) {
    set_counter(c.get());
    // The baseline is taken once the counter is in place, so the variable itself is part of both
    // readings and any difference comes from the call.
    const std::size_t arrays = live_arrays(), allocs = live_allocations();
    trace_begin();
    r = call(0, {scalar(5).get()});
    const std::vector<std::string> ops = trace_end();
    ASSERT_TRUE(r.ok()) << r.error;
    // Equal contents alone would also pass if the command wrote the same array back, hence the
    // separate check for zero stores.
    EXPECT_TRUE(same_array(counter(), c.get())) << mxGetClassName(c.get());
    EXPECT_EQ(count_of(ops, "mexPutVariable"), 0u) << mxGetClassName(c.get());
    EXPECT_EQ(live_arrays(), arrays);
    EXPECT_EQ(live_allocations(), allocs);
  }
}

// The number of arguments is tested first, then the size, then the class. So {pair, one} gets the
// usage text although pair is no scalar, and the two-character text is refused for its size, while
// the 1-by-1 cell passes the size test and fails on its class.
TEST_F(Opcharge, RefusalsComeInOrderAndChargeNothing) {
  // These Arrays own what the raw pointers in cases refer to, so they are declared first and
  // outlive the table.
  Array one = scalar(1), pair = row({1, 2}), none = zeros({0, 0}), empty_row = zeros({1, 0}), square = zeros({2, 2});
  Array box = cell({1, 1}, {}), record = structure({1, 1}, {"a"}), text = chars("ab");
  struct Case {
    std::vector<const mxArray*> args;
    const char* message;
  } cases[] = {
      {{}, "Usage: opcharge(count)"},
      {{one.get(), one.get()}, "Usage: opcharge(count)"},
      {{pair.get(), one.get()}, "Usage: opcharge(count)"},
      {{pair.get()}, "flop count is not scalar"},
      {{none.get()}, "flop count is not scalar"},
      {{empty_row.get()}, "flop count is not scalar"},
      {{square.get()}, "flop count is not scalar"},
      {{text.get()}, "flop count is not scalar"},
      {{box.get()}, "flop count must be numeric"},
      {{record.get()}, "flop count must be numeric"},
  };
  // Set once, outside the loop: if any refusal charged the counter, the total would differ from 10
  // in that case and stay wrong in those after it.
  set_counter(scalar(10).get());
  for (const auto& c : cases) {
    const std::size_t arrays = live_arrays(), allocs = live_allocations();
    CallResult r = call(0, c.args);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, c.message);
    EXPECT_EQ(live_arrays(), arrays);
    EXPECT_EQ(live_allocations(), allocs);
    EXPECT_EQ(total(), 10);
  }
}

}  // namespace
