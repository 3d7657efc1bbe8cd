// drawstate through the stand-in host: reading, setting and resetting the
// seed that the library holds for the whole process, the rules for each
// seed part, refusals that leave the seed alone, and draws of every sampling
// command repeated after a seed round trip through doubles.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "tests/sampling/sampling.h"

using namespace standin;
using namespace sampling;

namespace {

const std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
const std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// One text covers a wrong class, a wrong number of elements and a single element other than zero;
// sparse seeds have their own message.
const char kBadSeed[] = "seed must be 0 or a vector of 3 numbers.";

CallResult drawstate(int nlhs, const std::vector<const mxArray*>& args) {
  return sampling::command("drawstate").call(nlhs, args);
}

// Finding the default means resetting the process-wide seed, so a caller that needs another seed
// has to set it afterwards.
Seed default_seed() {
  ResetSeed();
  return seed_now();
}

// The three doubles drawstate returned, checked for shape and class.
std::vector<double> returned_seed(const CallResult& r) {
  // EXPECT is used since ASSERT needs a function returning void; the values are therefore read
  // even after a failed check.
  EXPECT_EQ(dims(r[0]), (Dims{3, 1}));
  EXPECT_EQ(mxGetClassID(r[0]), mxDOUBLE_CLASS);
  EXPECT_FALSE(mxIsComplex(r[0]));
  return real_values<double>(r[0]);
}

}  // namespace

TEST(Drawstate, ReadsTheSeedTheLibraryHoldsAndChangesNothing) {
  // Three different parts, one of them negative, so that swapped parts or a lost sign would show.
  set_seed({12, -34, 56});
  for (int nlhs : {0, 1}) {
    CallResult r = drawstate(nlhs, {});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(returned_seed(r), (std::vector<double>{12, -34, 56}));
    EXPECT_EQ(seed_now(), (Seed{12, -34, 56}));
  }
}

// Each part is cut toward zero and limited to the signed 64-bit range: -2.7 gives -2, 1e300 gives
// kMax, and NaN gives 0. The largest double below 2^63 still fits and is kept as it is.
TEST(Drawstate, SetsThreePartsTruncatedInStorageOrder) {
  struct Case {
    const char* what;
    Array seed;
    Seed want;
  };
  std::vector<Case> cases;
  cases.push_back({"row", row({1.9, -2.7, 3}), {1, -2, 3}});
  cases.push_back({"column", column({1.9, -2.7, 3}), {1, -2, 3}});
  cases.push_back({"1-by-1-by-3", matrix({1, 1, 3}, {1.9, -2.7, 3}), {1, -2, 3}});
  cases.push_back({"zeros", row({0, 0, 0}), {0, 0, 0}});
  cases.push_back({"NaN and infinities", row({kNaN, kInf, -kInf}), {0, kMax, kMin}});
  cases.push_back({"beyond 64 bits", row({1e300, -1e300, 9223372036854775808.0}), {kMax, kMin, kMax}});
  cases.push_back({"the ends of 64 bits", row({-9223372036854775808.0, 9223372036854774784.0, -0.5}),
                   {kMin, 9223372036854774784, 0}});
  cases.push_back({"complex", matrix({1, 3}, {4, 5, 6}, {1, 1, 1}), {4, 5, 6}});
  cases.push_back({"int8", numeric<std::int8_t>({1, 3}, {-128, 0, 127}), {-128, 0, 127}});
  // A float cannot hold 16777217, which is 2^24 + 1, so the input is already 16777216 when the
  // command reads it.
  cases.push_back({"single", numeric<float>({3, 1}, {2.5f, -1e30f, 16777217.0f}), {2, kMin, 16777216}});
  // 2^53 + 1 has no exact double, so this case fails if int64 parts are converted through double
  // on the way in.
  cases.push_back({"int64, exact", numeric<std::int64_t>({1, 3}, {kMin, kMax, (std::int64_t{1} << 53) + 1}),
                   {kMin, kMax, (std::int64_t{1} << 53) + 1}});
  cases.push_back({"uint64 saturates", numeric<std::uint64_t>({1, 3}, {~std::uint64_t{0}, 7, std::uint64_t{1} << 63}),
                   {kMax, 7, kMax}});
  cases.push_back({"uint32", numeric<std::uint32_t>({1, 3}, {4294967295u, 0, 1}), {4294967295, 0, 1}});
  for (const Case& c : cases) {
    // No case expects three 99s, so a call that left the seed alone could not pass.
    set_seed({99, 99, 99});
    CallResult r = drawstate(1, {c.seed.get()});
    ASSERT_TRUE(r.ok()) << c.what << ": " << r.error;
    EXPECT_EQ(seed_now(), c.want) << c.what;
    // The returned doubles may be rounded where the held seed is not: kMax comes back as 2^63, and
    // 2^53 + 1 as 2^53. The expected parts are cast in the same way.
    EXPECT_EQ(returned_seed(r), (std::vector<double>{static_cast<double>(c.want.key), static_cast<double>(c.want.counter),
                                                     static_cast<double>(c.want.position)}))
        << c.what << ": the seed after the change";
  }
}

TEST(Drawstate, OneElementEqualToZeroResetsTheSeed) {
  // Taken before the loop, because default_seed itself resets the seed and would hide a command
  // that failed to do so.
  const Seed fresh = default_seed();
  std::vector<Array> zeros_of_every_kind;
  zeros_of_every_kind.push_back(scalar(0));
  zeros_of_every_kind.push_back(scalar(-0.0));
  zeros_of_every_kind.push_back(scalar_of<std::int8_t>(0));
  zeros_of_every_kind.push_back(scalar_of<float>(-0.0f));
  zeros_of_every_kind.push_back(scalar_of<std::uint64_t>(0));
  // The imaginary part 5 is ignored; the real part alone decides that this is a zero.
  zeros_of_every_kind.push_back(matrix({1, 1, 1}, {0}, {5}));
  for (const Array& z : zeros_of_every_kind) {
    set_seed({3, 4, 5});
    CallResult r = drawstate(0, {z.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(seed_now(), fresh);
    EXPECT_EQ(returned_seed(r), (std::vector<double>{static_cast<double>(fresh.key), static_cast<double>(fresh.counter),
                                                     static_cast<double>(fresh.position)}));
  }
}

// Near misses of the accepted forms: a logical false is refused although it equals 0, and a lone
// NaN is refused although a NaN among three parts counts as 0. The sparse seed has three elements,
// so its storage alone is at fault.
TEST(Drawstate, RefusalsLeaveTheSeedUnchanged) {
  const char kUsage[] = "Usage: seed = drawstate; (or) drawstate(new_seed);";
  Array three = row({1, 2, 3});
  Keeper k;
  set_seed({8, 9, 10});
  expect_refusals("drawstate", {
      {"two inputs", 1, {three.get(), three.get()}, kUsage},
      {"two outputs", 2, {}, kUsage},
      {"two outputs with a seed", 2, {three.get()}, kUsage},
      {"sparse", 1, {k(sparse_from_dense(1, 3, {1, 2, 3}))}, "Cannot handle sparse matrices.  Sorry."},
      {"one", 1, {k(scalar(1))}, kBadSeed},
      {"NaN", 1, {k(scalar(kNaN))}, kBadSeed},
      {"int8 one", 1, {k(scalar_of<std::int8_t>(1))}, kBadSeed},
      {"empty", 1, {k(zeros({0, 0}))}, kBadSeed},
      {"two elements", 1, {k(row({1, 2}))}, kBadSeed},
      {"four elements", 1, {k(row({1, 2, 3, 4}))}, kBadSeed},
      {"three chars", 1, {k(chars("abc"))}, kBadSeed},
      {"logical false", 1, {k(logical({1, 1}, {false}))}, kBadSeed},
      {"three cells", 1, {k(cell({1, 3}, {}))}, kBadSeed},
  });
}

TEST(Drawstate, ASeedGivenBackThroughDoublesRepeatsTheDrawsOfEveryCommand) {
  Array p = matrix({2, 3}, {0.1, 0.5, 0.9, 0.3, 0.7, 0.2});
  Array n = scalar_of<std::int32_t>(1000);
  Array shapes = row({0.3, 1, 4.5, 100});
  Array columns = matrix({3, 2}, {0.2, 0.3, 0.5, 0.6, 0.2, 0.2});
  // The commands draw from one shared seed, so both rounds must run them in this same order with
  // the same inputs to be comparable.
  auto draw_all = [&]() {
    std::vector<CallResult> r;
    r.push_back(sampling::command("successdraw").call(1, {p.get(), n.get()}));
    r.push_back(sampling::command("shapedraw").call(1, {shapes.get()}));
    r.push_back(sampling::command("urncounts").call(1, {columns.get(), scalar(77).get()}));
    // EXPECT again, as the lambda returns a value and ASSERT would not compile in it.
    for (const CallResult& c : r) EXPECT_TRUE(c.ok()) << c.error;
    return r;
  };
  set_seed({2024, 1, 0});
  draw_all();  // move away from a round seed
  // The round trip through doubles is exact while each part stays within 2^53 in size; a larger
  // part could come back rounded and give other draws.
  CallResult saved = drawstate(1, {});
  ASSERT_TRUE(saved.ok()) << saved.error;
  std::vector<CallResult> first = draw_all();
  // A separate copy goes back to the command, which leaves saved free for the comparisons that
  // follow.
  Array seed(mxDuplicateArray(saved[0]));
  CallResult again = drawstate(0, {seed.get()});
  ASSERT_TRUE(again.ok()) << again.error;
  EXPECT_TRUE(same_array(again[0], saved[0]));
  std::vector<CallResult> second = draw_all();
  for (std::size_t k = 0; k < first.size(); ++k) EXPECT_TRUE(same_array(first[k][0], second[k][0])) << k;
  // Without this check the repeat would prove little: if the draws did not move the seed, both
  // rounds would agree even with a drawstate that set nothing.
  CallResult end = drawstate(1, {});
  EXPECT_FALSE(same_array(end[0], saved[0])) << "the draws advanced the shared state";
}
