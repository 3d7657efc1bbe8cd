// refillsparse through the stand-in host: the pattern taken over unchanged, the
// values taken from v in storage order (explicit zeros and imaginary parts
// included), and the order of the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/harness.h"
#include "tests/arrayutil/command.h"

using namespace standin;

namespace {

// Checks refillsparse by calling it through the host and comparing the sparse result with its
// first argument and with value lists written out by hand. Accepted calls go through
// expect_refilled, which reads sizes and patterns back from both matrices, so a test states only
// the expected real and imaginary values. Refused calls are compared by message, mostly through
// expect_refused, which also looks for changed arguments and leftover arrays. The module is loaded
// once and shared by the tests.
const Module& refillsparse() { return arrayutil::loaded(module_path("refillsparse")); }
CallResult call(int nlhs, const std::vector<const mxArray*>& args) { return refillsparse().call(nlhs, args); }

// The last column start, at index mxGetN(s), is the number of stored elements. Reading up to it
// leaves out spare capacity, whose indices mean nothing.
std::vector<std::size_t> row_indices(const mxArray* s) {
  return std::vector<std::size_t>(mxGetIr(s), mxGetIr(s) + mxGetJc(s)[mxGetN(s)]);
}
// There is one start more than there are columns, so a matrix without columns still gives one
// entry, 0.
std::vector<std::size_t> column_starts(const mxArray* s) {
  return std::vector<std::size_t>(mxGetJc(s), mxGetJc(s) + mxGetN(s) + 1);
}

// The result has s's size and pattern, and holds v's values in order.
void expect_refilled(const CallResult& r, const mxArray* s, const std::vector<double>& re,
                     const std::vector<double>& im, const std::string& what) {
  // A failed ASSERT returns from this helper before r[0] is read; the calling test goes on with
  // its next case.
  ASSERT_TRUE(r.ok()) << what << ": " << r.error;
  const mxArray* s2 = r[0];
  ASSERT_TRUE(mxIsSparse(s2)) << what;
  EXPECT_EQ(mxGetClassID(s2), mxDOUBLE_CLASS) << what;
  EXPECT_EQ(dims(s2), dims(s)) << what;
  // An empty im stands for a real result. Imaginary parts that are all zero must be listed, as {0,
  // 0}, for a complex one.
  EXPECT_EQ(mxIsComplex(s2), !im.empty()) << what;
  EXPECT_EQ(row_indices(s2), row_indices(s)) << what;
  EXPECT_EQ(column_starts(s2), column_starts(s)) << what;
  EXPECT_EQ(real_values<double>(s2), re) << what;
  EXPECT_EQ(imag_values<double>(s2), im) << what;
  EXPECT_FALSE(has_poison(s2)) << what;
  EXPECT_FALSE(r.arguments_changed) << what;
}

}  // namespace

// Indices are 0-based and go column by column: starts {0, 2, 3, 5} give the columns 2, 1 and 2
// elements. The third value of v thus lands at index 2, row index 1 of the second column, which is
// (2,2).
TEST(Refillsparse, PatternOfSValuesOfV) {
  // 4-by-3 with stored elements at (1,1) (3,1) (2,2) (1,3) (4,3), one an
  // explicit zero of s, so its pattern is not that of its non-zero values.
  Array s = sparse(4, 3, {0, 2, 1, 0, 3}, {0, 2, 3, 5}, {9, 8, 0, 6, 5});
  struct Case {
    const char* what;
    Array v;
    std::vector<double> re, im;
  };
  Case cases[] = {
      {"column v", column({1, 2, 3, 4, 5}), {1, 2, 3, 4, 5}, {}},
      {"row v", row({-1, 0.5, 7, 1e300, -0.0}), {-1, 0.5, 7, 1e300, -0.0}, {}},
      {"explicit zeros stay stored", row({0, 0, 3, 0, 0}), {0, 0, 3, 0, 0}, {}},
      {"any shape", matrix({1, 5, 1}, {5, 4, 3, 2, 1}), {5, 4, 3, 2, 1}, {}},
      {"complex v", matrix({5, 1}, {1, 2, 3, 4, 5}, {-1, 0, 1, 0, 2}), {1, 2, 3, 4, 5}, {-1, 0, 1, 0, 2}},
  };
  for (Case& c : cases) expect_refilled(call(1, {s.get(), c.v.get()}), s.get(), c.re, c.im, c.what);
}

TEST(Refillsparse, ExampleAndComplexities) {
  Array s = sparse_from_dense(2, 2, {1, 0, 0, 2});
  // The temporary column lives until the end of the full expression, so its pointer stays valid
  // through the call and the checks.
  expect_refilled(call(1, {s.get(), column({5, 7}).get()}), s.get(), {5, 7}, {}, "diagonal");
  Array complex_s = sparse(2, 2, {0, 1}, {0, 1, 2}, {1, 2}, {3, 4});
  expect_refilled(call(1, {complex_s.get(), column({5, 7}).get()}), complex_s.get(), {5, 7}, {},
                  "complex s, real v: real");
  expect_refilled(call(1, {s.get(), matrix({2, 1}, {5, 7}, {1, -1}).get()}), s.get(), {5, 7}, {1, -1},
                  "real s, complex v: complex");
  expect_refilled(call(1, {s.get(), matrix({2, 1}, {0, 0}, {0, 0}).get()}), s.get(), {0, 0}, {0, 0},
                  "complex zeros: stored, and complex");
  // With nlhs 0 the result is still read from r[0], so it must be stored even when no output is
  // asked for.
  expect_refilled(call(0, {s.get(), column({5, 7}).get()}), s.get(), {5, 7}, {}, "no output asked");
}

TEST(Refillsparse, NothingStored) {
  Array all_zero = sparse(3, 4, {}, {0, 0, 0, 0, 0}, {});
  expect_refilled(call(1, {all_zero.get(), zeros({0, 0}).get()}), all_zero.get(), {}, {}, "all zero");
  Array no_columns = sparse(5, 0, {}, {0}, {});
  expect_refilled(call(1, {no_columns.get(), zeros({1, 0}).get()}), no_columns.get(), {}, {}, "no columns");
  Array no_rows = sparse(0, 2, {}, {0, 0, 0}, {});
  expect_refilled(call(1, {no_rows.get(), zeros({0, 1}).get()}), no_rows.get(), {}, {}, "no rows");
  // One value against no stored elements: an empty pattern is no exception to the count test.
  CallResult r = call(1, {all_zero.get(), scalar(1).get()});
  EXPECT_EQ(r.error, "numel(v) != nnz(s)");
}

// A capacity larger than the stored count: only nnz values and indices count.
TEST(Refillsparse, SpareCapacityOfSIsNotCopied) {
  // Room for 10 elements, of which the last start, 3, puts only three in use: row index 2 in the
  // first column, 0 and 1 in the second.
  Array s(mxCreateSparse(3, 2, 10, mxREAL));
  const std::size_t ir[] = {2, 0, 1}, jc[] = {0, 1, 3};
  std::copy(ir, ir + 3, mxGetIr(s.get()));
  std::copy(jc, jc + 3, mxGetJc(s.get()));
  expect_refilled(call(1, {s.get(), row({4, 5, 6}).get()}), s.get(), {4, 5, 6}, {}, "capacity 10");
  // Ten values match the capacity but not the three stored elements, so the call must be refused.
  EXPECT_EQ(call(1, {s.get(), zeros({1, 10}).get()}).error, "numel(v) != nnz(s)");
}

TEST(Refillsparse, RefusalsInTheirOrder) {
  const std::string usage = "Usage: s = refillsparse(s,v) where numel(v) == nnz(s)";
  const std::string outputs = "Too many output arguments.";
  const std::string s_sparse = "Input argument 1 must be sparse.";
  const std::string s_double = "Input argument 1 must be of type double.";
  const std::string v_dense = "Input argument 2 must not be sparse.";
  const std::string v_double = "Input argument 2 must be of type double.";
  const std::string count = "numel(v) != nnz(s)";
  Array s = sparse_from_dense(2, 2, {1, 0, 0, 2});
  Array full = matrix({2, 2}, {1, 0, 0, 2});
  Array flags = sparse_logical(2, 2, {0, 1}, {0, 1, 2}, {true, true});
  Array sparse_v = sparse_from_dense(2, 1, {5, 7});
  Array single_v = numeric<float>({2, 1}, {5, 7});
  Array v = column({5, 7});
  Array short_v = column({5}), long_v = column({5, 7, 9});
  Array box = cell({1, 2}, {});
  // The arguments are bare pointers, so the arrays declared above must outlive the table.
  struct Case {
    int nlhs;
    std::vector<const mxArray*> args;
    std::string message;
  };
  // Rows with two faults fix the order: full with sparse_v breaks a rule for each argument, and
  // the message must be the one about s. The cell box has two elements, as many as s stores, so
  // its class is the only ground for refusal.
  const Case cases[] = {
      {1, {}, usage},
      {1, {s.get()}, usage},
      {2, {s.get(), v.get(), v.get()}, usage},  // the argument count before the outputs
      {2, {s.get(), v.get()}, outputs},
      {2, {full.get(), v.get()}, outputs},
      {1, {full.get(), v.get()}, s_sparse},
      {1, {full.get(), sparse_v.get()}, s_sparse},
      {1, {flags.get(), v.get()}, s_double},
      {1, {flags.get(), sparse_v.get()}, s_double},
      {1, {s.get(), sparse_v.get()}, v_dense},
      {1, {s.get(), single_v.get()}, v_double},
      {1, {s.get(), box.get()}, v_double},
      {1, {s.get(), short_v.get()}, count},
      {1, {s.get(), long_v.get()}, count},
  };
  for (const Case& c : cases)
    arrayutil::expect_refused(refillsparse(), c.nlhs, c.args, c.message,
                              std::to_string(c.nlhs) + " outputs, " + std::to_string(c.args.size()) + " arguments");
}

// Every test comes before the result is made: a refused call creates nothing.
TEST(Refillsparse, ARefusedCallCreatesNothing) {
  Array s = sparse_from_dense(2, 2, {1, 0, 0, 2});
  // Tracing starts after s is built, so that creating s cannot be counted as the call's doing.
  trace_begin();
  CallResult r = call(1, {s.get(), column({1, 2, 3}).get()});
  // The trace ends before the ASSERT, which would otherwise leave the test with tracing still on.
  std::vector<std::string> t = trace_end();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(std::count(t.begin(), t.end(), "mxCreateSparse_730"), 0);
}
