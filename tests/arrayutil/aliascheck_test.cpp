// aliascheck through the stand-in host: one buffer or two, whatever the
// contents, and its one refusal.
#include <gtest/gtest.h>

#include <string>

#include "host/harness.h"
#include "tests/arrayutil/command.h"

using namespace standin;

namespace {

const Module& aliascheck() { return arrayutil::loaded(module_path("aliascheck")); }
CallResult call(int nlhs, const std::vector<const mxArray*>& args) { return aliascheck().call(nlhs, args); }

// A failed call gives -1, which is neither 0.0 nor 1.0, so the caller's comparison fails as well
// and r[0] is not read without a result.
double answer(const CallResult& r) {
  EXPECT_TRUE(r.ok()) << r.error;
  if (!r.ok()) return -1;
  EXPECT_EQ(mxGetClassID(r[0]), mxDOUBLE_CLASS);
  EXPECT_EQ(dims(r[0]), (Dims{1, 1}));
  EXPECT_FALSE(mxIsComplex(r[0]));
  return *mxGetPr(r[0]);
}

}  // namespace

TEST(Aliascheck, OneBufferOrTwo) {
  Array x = row({1, 2, 3});
  Array same_contents = row({1, 2, 3});
  Array text = chars("abc");
  EXPECT_EQ(answer(call(1, {x.get(), x.get()})), 1.0);
  EXPECT_EQ(answer(call(1, {text.get(), text.get()})), 1.0);
  EXPECT_EQ(answer(call(1, {x.get(), same_contents.get()})), 0.0);
  EXPECT_EQ(answer(call(1, {x.get(), text.get()})), 0.0);
  EXPECT_EQ(answer(call(0, {x.get(), x.get()})), 1.0);  // stored with no output asked
  EXPECT_EQ(answer(call(3, {x.get(), x.get()})), 1.0);  // the output count is not tested
}

TEST(Aliascheck, TwoNullBuffersAreOne) {
  Array a = cell({0, 0}, {});
  Array b = cell({0, 0}, {});
  // The two asserts secure the premise: both empty cell arrays have a null data pointer, so the
  // answer 1 comes from two equal nulls and not from a shared buffer.
  ASSERT_EQ(mxGetData(a.get()), nullptr);
  ASSERT_EQ(mxGetData(b.get()), nullptr);
  EXPECT_EQ(answer(call(1, {a.get(), b.get()})), 1.0);
}

TEST(Aliascheck, ExactlyTwoArguments) {
  Array x = scalar(1);
  // The counts 0, 1 and 3 surround the one accepted count, two; the vector constructor repeats the
  // same pointer n times.
  for (std::size_t n : {0, 1, 3})
    arrayutil::expect_refused(aliascheck(), 1, std::vector<const mxArray*>(n, x.get()), "usage: aliascheck(a,b)",
                              std::to_string(n) + " arguments");
}
