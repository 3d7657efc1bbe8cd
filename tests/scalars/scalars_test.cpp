// The scalar arguments of the commands, given as 1-by-1 sparse arrays: one
// that stores its element gives that element, one that stores nothing is 0,
// whatever its unused data slot holds (here a stale 5, as an array emptied in
// place leaves it).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/harness.h"

using namespace standin;

namespace {

// A 1-by-1 sparse double that stores nothing, with room for one element whose
// slot holds `stale`.
Array stale_sparse_zero(double stale) {
  Array a = sparse(1, 1, {0}, {0, 1}, {stale});
  mxGetJc(a.get())[1] = 0;
  return a;
}

// The same for a sparse logical: its unused slot holds true.
Array stale_sparse_false() {
  Array a = sparse_logical(1, 1, {0}, {0, 1}, {true});
  mxGetJc(a.get())[1] = 0;
  return a;
}

double sum_of(const mxArray* a) {
  double s = 0;
  for (double v : real_values<double>(a)) s += v;
  return s;
}

struct Command {
  const char* name;
  // The call with `scalar` in the place of the scalar argument.
  std::function<CallResult(const Module&, const mxArray* scalar)> call;
  // What the call gives when that argument is v, told apart well enough
  // that the stale 5 and 0 differ.
  std::function<std::vector<double>(const CallResult&)> seen;
};

const Command kCommands[] = {
    {"urncounts",  // n: the number of trials, which the counts sum to
     [](const Module& m, const mxArray* n) { return m.call(1, {column({0.5, 0.5}).get(), n}); },
     [](const CallResult& r) { return std::vector<double>{sum_of(r[0])}; }},
    {"logfact",  // d, the dimension of the multivariate log-gamma
     [](const Module& m, const mxArray* d) { return m.call(1, {row({2.5, 7}).get(), d}); },
     [](const CallResult& r) { return real_values<double>(r[0]); }},
    {"valuetally",  // n: the width of the tally
     [](const Module& m, const mxArray* n) { return m.call(1, {zeros({0, 0}).get(), n}); },
     [](const CallResult& r) { return std::vector<double>{static_cast<double>(mxGetN(r[0]))}; }},
};

}  // namespace

TEST(ScalarArguments, SparseScalarsReadAsTheirElementOrZero) {
  for (const Command& c : kCommands) {
    Module m(module_path(c.name));
    auto seen_with = [&](const mxArray* scalar) {
      CallResult r = c.call(m, scalar);
      EXPECT_TRUE(r.ok()) << c.name << ": " << r.error;
      return r.ok() ? c.seen(r) : std::vector<double>{};
    };
    const std::vector<double> at_zero = seen_with(scalar(0).get());
    const std::vector<double> at_three = seen_with(scalar(3).get());
    ASSERT_NE(at_zero, seen_with(scalar(5).get())) << c.name << ": the fixture cannot see a stale 5";
    EXPECT_EQ(seen_with(stale_sparse_zero(5).get()), at_zero) << c.name;
    EXPECT_EQ(seen_with(sparse(1, 1, {0}, {0, 1}, {3}).get()), at_three) << c.name;
  }
}

// opcharge adds its count to the global flopcount.
TEST(ScalarArguments, OpchargeCountsAStaleSparseScalarAsZero) {
  Module m(module_path("opcharge"));
  const Array counts[] = {stale_sparse_zero(5), stale_sparse_false()};
  for (const Array& count : counts) {
    set_variable("global", "flopcount", scalar(10).get());
    CallResult r = m.call(0, {count.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(real_values<double>(get_variable("global", "flopcount")), std::vector<double>{10});
  }
  clear_variables();
}
