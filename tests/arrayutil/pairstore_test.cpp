// pairstore through the stand-in host, in both builds (64-bit dimensions, and
// the Linux build with 32-bit ones): the one column written in place in P and
// Q, and every refusal made before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>

#include "host/harness.h"
#include "tests/arrayutil/command.h"

using namespace standin;

namespace {

struct Build {
  // Becomes the suffix of each instantiated test's name, so it must be unique among the builds and
  // hold only characters googletest accepts there.
  const char* name;
  std::string path;
  const char* dimensions;  // the host operation through which rows is read
};

// The 32-bit build is Linux's alone.
const Build kBuilds[] = {
    {"dims64", module_path("pairstore"), "mxGetDimensions_730"},
#if defined(TOOLBOX_LINUX_DIR)
    {"linux", std::string(TOOLBOX_LINUX_DIR) + "/pairstore.mexa64", "mxGetDimensions_700"},
#endif
};
// For the tests outside the parameterised suite. The path is the same key as the first build's, so
// both share one loaded module.
const Module& dims64_build() { return arrayutil::loaded(module_path("pairstore")); }

// Runs each TEST_P once per entry of kBuilds; GetParam() selects the module, and the cache in
// arrayutil::loaded keeps it from being loaded again for every test.
class Pairstore : public ::testing::TestWithParam<Build> {
 protected:
  static const Module& pairstore() { return arrayutil::loaded(GetParam().path); }
  // No outputs are requested, because the results arrive in the buffers of P and Q.
  static CallResult call(const std::vector<const mxArray*>& args) { return pairstore().call(0, args); }
};

// An m-by-n matrix holding first, first + 1, ... in storage order.
Array counting(std::size_t m, std::size_t n, double first) {
  // Neighbouring elements all differ, so a write to the wrong place shows up: counting(3, 5, 10)
  // holds 10 to 24, and its second column is 13, 14, 15.
  std::vector<double> v(m * n);
  std::iota(v.begin(), v.end(), first);
  return matrix({m, n}, v);
}

std::vector<double> values(const mxArray* a) { return real_values<double>(a); }

// The values of `before` with column `column` (1-based) of an m-row matrix
// replaced by the first m of `with`.
std::vector<double> with_column(std::vector<double> before, std::size_t m, std::size_t column,
                                const std::vector<double>& with) {
  // Storage is column by column, so column 2 of a 3-row matrix starts at offset (2 - 1) * 3 = 3
  // and covers elements 3 to 5. `with` must hold at least m values; `before` is taken by value,
  // which leaves the caller's snapshot intact.
  std::copy(with.begin(), with.begin() + static_cast<std::ptrdiff_t>(m),
            before.begin() + static_cast<std::ptrdiff_t>((column - 1) * m));
  return before;
}

// An int32 scalar, the class pairstore insists on; a plain scalar(2) is a double and is refused.
Array end_at(std::int32_t column) { return scalar_of<std::int32_t>(column); }

}  // namespace

TEST_P(Pairstore, WritesOneColumnOfEachInPlace) {
  Array p = column({1, 2, 3}), q = column({4, 5, 6});
  Array P = counting(3, 5, 10), Q = counting(3, 5, 50);
  // The snapshots must be copied before the call, since the call overwrites the same buffers.
  const std::vector<double> P0 = values(P.get()), Q0 = values(Q.get());
  const void* P_buffer = mxGetData(P.get());
  CallResult r = call({p.get(), q.get(), P.get(), Q.get(), scalar(0).get(), end_at(2).get()});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.arguments_changed);  // P and Q, as they should be
  EXPECT_EQ(r[0], nullptr);           // nothing is returned
  EXPECT_EQ(values(P.get()), with_column(P0, 3, 2, {1, 2, 3}));
  EXPECT_EQ(values(Q.get()), with_column(Q0, 3, 2, {4, 5, 6}));
  // An unchanged data pointer shows that the values went into the existing buffer and that P was
  // not given a new one.
  EXPECT_EQ(mxGetData(P.get()), P_buffer);
  EXPECT_EQ(values(p.get()), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(values(q.get()), (std::vector<double>{4, 5, 6}));
}

TEST_P(Pairstore, FirstAndLastColumnsAndLongerVectors) {
  // P has two rows, so only the first two elements in storage order count, whatever the shape: 1,
  // 2 from the row of seven and -1, -2 from the 2-by-2 matrix.
  Array p = row({1, 2, 3, 4, 5, 6, 7}), q = matrix({2, 2}, {-1, -2, -3, -4});
  // Columns 1 and 4 are the two ends of the valid range for four columns. P and Q are built anew
  // for each, so the first write cannot hide a mistake in the second.
  for (std::int32_t column : {1, 4}) {
    Array P = counting(2, 4, 10), Q = counting(2, 4, 50);
    const std::vector<double> P0 = values(P.get()), Q0 = values(Q.get());
    CallResult r = call({p.get(), q.get(), P.get(), Q.get(), scalar(0).get(), end_at(column).get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(values(P.get()), with_column(P0, 2, static_cast<std::size_t>(column), {1, 2})) << column;
    EXPECT_EQ(values(Q.get()), with_column(Q0, 2, static_cast<std::size_t>(column), {-1, -2})) << column;
  }
}

// For each element Q's is written before P's, so one array given as both ends
// up holding p.
TEST_P(Pairstore, OneArrayAsPAndQHoldsP) {
  Array p = column({1, 2, 3}), q = column({4, 5, 6});
  Array PQ = counting(3, 3, 10);
  const std::vector<double> before = values(PQ.get());
  CallResult r = call({p.get(), q.get(), PQ.get(), PQ.get(), scalar(0).get(), end_at(3).get()});
  ASSERT_TRUE(r.ok()) << r.error;
  // With the two writes in the other order, column 3 would hold q's 4, 5, 6 instead.
  EXPECT_EQ(values(PQ.get()), with_column(before, 3, 3, {1, 2, 3}));
}

TEST_P(Pairstore, ValuesMoveBitForBit) {
  const double nan_payload = [] {
    // The exponent bits are all ones, the quiet bit is clear and the payload is non-zero.
    // Arithmetic on such a value would normally set the quiet bit, so only a plain move keeps the
    // pattern.
    const std::uint64_t bits = 0x7FF0000000000123ULL;  // a signalling NaN
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }();
  Array p = column({nan_payload, -0.0}), q = column({4.9e-324, -std::numeric_limits<double>::infinity()});
  Array P = counting(2, 2, 0), Q = counting(2, 2, 0);
  ASSERT_TRUE(call({p.get(), q.get(), P.get(), Q.get(), scalar(0).get(), end_at(1).get()}).ok());
  // Bits are compared because == cannot do it: a NaN is unequal to itself, and -0.0 equals 0.0.
  // The subnormal 4.9e-324 would show a flush to zero.
  EXPECT_TRUE(same_bits(values(P.get())[0], nan_payload));
  EXPECT_TRUE(same_bits(values(P.get())[1], -0.0));
  EXPECT_TRUE(same_bits(values(Q.get())[0], 4.9e-324));
  EXPECT_TRUE(same_bits(values(Q.get())[1], -std::numeric_limits<double>::infinity()));
}

// Only real parts are read and written; z is read but its value, kind and
// size do not matter; arguments past the sixth are ignored.
TEST_P(Pairstore, RealPartsAnyZAndExtraArguments) {
  // The imaginary 7s of p must not reach P, and the imaginary 9s of P must survive the write.
  Array p = matrix({2, 1}, {1, 2}, {7, 7}), q = column({3, 4});
  Array P = matrix({2, 2}, {0, 0, 0, 0}, {9, 9, 9, 9});
  Array Q = counting(2, 2, 0);
  Array zs[] = {scalar(5), zeros({0, 0}), cell({1, 1}, {}), chars("z"), row({1, 2, 3})};
  // P and Q are reused across the passes: every pass writes the same values into column 2, so the
  // expected contents are the same each time.
  for (Array& z : zs) {
    CallResult r = call({p.get(), q.get(), P.get(), Q.get(), z.get(), end_at(2).get(), scalar(1).get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(values(P.get()), (std::vector<double>{0, 0, 1, 2}));
    EXPECT_EQ(imag_values<double>(P.get()), (std::vector<double>{9, 9, 9, 9}));
    EXPECT_EQ(values(Q.get()), (std::vector<double>{0, 1, 3, 4}));
  }
}

// lbfgs_end may hold more than one element: its first is the column, whatever
// the others hold (here out of range, or of a wider shape).
TEST_P(Pairstore, FirstElementOfLbfgsEndIsTheColumn) {
  // All four start with 2, while the rest includes 99, 0 and -1, which would be refused as columns
  // of a three-column matrix. The last one has three dimensions.
  Array p = column({1, 2}), q = column({3, 4});
  Array ends[] = {numeric<std::int32_t>({1, 2}, {2, 3}), numeric<std::int32_t>({2, 1}, {2, 99}),
                  numeric<std::int32_t>({2, 2}, {2, 0, -1, 7}), numeric<std::int32_t>({1, 1, 2}, {2, 5})};
  for (Array& end : ends) {
    Array P = counting(2, 3, 10), Q = counting(2, 3, 50);
    const std::vector<double> P0 = values(P.get()), Q0 = values(Q.get());
    CallResult r = call({p.get(), q.get(), P.get(), Q.get(), scalar(0).get(), end.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(values(P.get()), with_column(P0, 2, 2, {1, 2}));
    EXPECT_EQ(values(Q.get()), with_column(Q0, 2, 2, {3, 4}));
  }
}

// With zero rows, empty p and q are long enough and column 2 still lies within the five columns,
// so the call succeeds with nothing to copy.
TEST_P(Pairstore, NoRowsWritesNothing) {
  Array P = zeros({0, 5}), Q = zeros({0, 5});
  CallResult r = call({zeros({0, 0}).get(), zeros({0, 0}).get(), P.get(), Q.get(), scalar(0).get(), end_at(2).get()});
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_FALSE(r.arguments_changed);
}

TEST_P(Pairstore, RowsAreReadThroughTheBuildsDimensions) {
  Array p = column({1}), q = column({2}), P = counting(1, 2, 0), Q = counting(1, 2, 0);
  // The trace records the names of host operations between trace_begin and trace_end, which lets
  // the test see which dimension call the module made and in what order it read its arguments.
  trace_begin();
  CallResult r = call({p.get(), q.get(), P.get(), Q.get(), scalar(0).get(), end_at(1).get()});
  std::vector<std::string> t = trace_end();
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_NE(std::find(t.begin(), t.end(), GetParam().dimensions), t.end());
  // z and lbfgs_end are read as scalars before lbfgs_end's class is tested.
  auto is_class = std::find(t.begin(), t.end(), "mxIsClass");
  // Without an mxIsClass entry the count below would run over the whole trace and prove nothing
  // about order, hence the assert.
  ASSERT_NE(is_class, t.end());
  EXPECT_EQ(std::count(t.begin(), is_class, "mxGetScalar"), 2);
}

// Every refusal leaves P and Q as they were.
TEST_P(Pairstore, RefusalsComeBeforeAnyWrite) {
  const std::string usage = "Usage: pairstore(p, q, P, Q, z, lbfgs_end)";
  const std::string not_int32 = "lbfgs_end must be int32";
  const std::string empty = "lbfgs_end must hold at least one element.";
  const std::string bad_P = "P must be a dense double matrix.";
  const std::string bad_Q = "Q must be a dense double matrix.";
  const std::string rows = "Q must have as many rows as P.";
  const std::string bad_p = "p must be a dense double array with at least size(P,1) elements.";
  const std::string bad_q = "q must be a dense double array with at least size(P,1) elements.";
  const std::string range = "lbfgs_end must be between 1 and the number of columns of P and Q.";
  Array p = column({1, 2, 3}), q = column({4, 5, 6}), z = scalar(0);
  Array P = counting(3, 5, 10), Q = counting(3, 5, 50);
  // P and Q have five columns, so six is the first column past the end and zero the last one
  // before the start.
  Array two = end_at(2), zero = end_at(0), minus_one = end_at(-1), six = end_at(6), four = end_at(4);
  // The extremes probe the range test itself: one less than the lowest int32, or the highest
  // multiplied by three rows, does not fit in 32 bits.
  Array lowest = end_at(std::numeric_limits<std::int32_t>::min());
  Array highest = end_at(std::numeric_limits<std::int32_t>::max());
  // Two elements against three rows: one short of what p needs.
  Array short_p = column({1, 2}), single_p = numeric<float>({3, 1}, {1, 2, 3});
  Array sparse_p = sparse_from_dense(3, 1, {1, 2, 3}), int_q = numeric<std::int32_t>({3, 1}, {1, 2, 3});
  Array sparse_P = sparse_from_dense(3, 5, std::vector<double>(15, 1.0));
  Array single_P = numeric<float>({3, 5}, std::vector<float>(15, 1.0f));
  Array int_Q = numeric<std::int32_t>({3, 5}, std::vector<std::int32_t>(15, 1));
  // Q with four rows and Q with two rows are both refused against P's three, so the row counts
  // must be equal and a larger Q is not enough.
  Array tall_Q = counting(4, 5, 0), short_Q = counting(2, 5, 0), narrow_Q = counting(3, 3, 0);
  Array narrow_P = counting(3, 3, 0);
  Array box = cell({1, 1}, {});
  Array double_end = scalar(2), uint_end = scalar_of<std::uint32_t>(2), cell_end = cell({1, 1}, {});
  // The second array is 1-by-0-by-3: its first dimension is not zero, yet it holds no elements, so
  // emptiness has to be judged over all dimensions.
  Array empty_end = zeros({0, 1}, mxINT32_CLASS), empty_row_end = zeros({1, 0, 3}, mxINT32_CLASS);
  Array double_pair_end = row({2, 3});
  // The pointers in args are borrowed from the Array objects above, which have to stay alive until
  // the loop over the cases has finished.
  struct Case {
    std::vector<const mxArray*> args;
    std::string message;
  };
  // Some rows carry several faults to pin the order of the tests: sparse p and P with a double
  // lbfgs_end still give the int32 message. In the last two rows column 4 fits the five columns of
  // one matrix but not the three of the other, so the narrower one sets the limit.
  const Case cases[] = {
      {{}, usage},
      {{p.get(), q.get(), P.get(), Q.get(), z.get()}, usage},
      {{p.get(), q.get(), P.get(), Q.get(), z.get(), double_end.get()}, not_int32},
      {{p.get(), q.get(), P.get(), Q.get(), z.get(), uint_end.get()}, not_int32},
      {{p.get(), q.get(), P.get(), Q.get(), z.get(), cell_end.get()}, not_int32},
      {{sparse_p.get(), q.get(), sparse_P.get(), Q.get(), z.get(), double_end.get()}, not_int32},
      {{p.get(), q.get(), P.get(), Q.get(), z.get(), double_pair_end.get()}, not_int32},
      {{p.get(), q.get(), P.get(), Q.get(), z.get(), empty_end.get()}, empty},
      {{p.get(), q.get(), P.get(), Q.get(), z.get(), empty_row_end.get()}, empty},
      {{p.get(), q.get(), sparse_P.get(), Q.get(), z.get(), two.get()}, bad_P},
      {{p.get(), q.get(), single_P.get(), Q.get(), z.get(), two.get()}, bad_P},
      {{p.get(), q.get(), box.get(), Q.get(), z.get(), two.get()}, bad_P},
      {{p.get(), q.get(), P.get(), int_Q.get(), z.get(), two.get()}, bad_Q},
      {{p.get(), q.get(), P.get(), box.get(), z.get(), two.get()}, bad_Q},
      {{p.get(), q.get(), P.get(), tall_Q.get(), z.get(), two.get()}, rows},
      {{p.get(), q.get(), P.get(), short_Q.get(), z.get(), two.get()}, rows},
      {{short_p.get(), q.get(), P.get(), Q.get(), z.get(), two.get()}, bad_p},
      {{single_p.get(), q.get(), P.get(), Q.get(), z.get(), two.get()}, bad_p},
      {{sparse_p.get(), q.get(), P.get(), Q.get(), z.get(), two.get()}, bad_p},
      {{box.get(), q.get(), P.get(), Q.get(), z.get(), two.get()}, bad_p},
      {{p.get(), short_p.get(), P.get(), Q.get(), z.get(), two.get()}, bad_q},
      {{p.get(), int_q.get(), P.get(), Q.get(), z.get(), two.get()}, bad_q},
      {{p.get(), q.get(), P.get(), Q.get(), z.get(), zero.get()}, range},
      {{p.get(), q.get(), P.get(), Q.get(), z.get(), minus_one.get()}, range},
      {{p.get(), q.get(), P.get(), Q.get(), z.get(), six.get()}, range},
      {{p.get(), q.get(), P.get(), Q.get(), z.get(), lowest.get()}, range},
      {{p.get(), q.get(), P.get(), Q.get(), z.get(), highest.get()}, range},
      {{p.get(), q.get(), P.get(), narrow_Q.get(), z.get(), four.get()}, range},
      {{p.get(), q.get(), narrow_P.get(), Q.get(), z.get(), four.get()}, range},
  };
  // Besides the message, expect_refused checks that no argument changed and that no array or
  // allocation is left over.
  for (const Case& c : cases)
    arrayutil::expect_refused(pairstore(), 0, c.args, c.message, std::to_string(c.args.size()) + " arguments");
}

INSTANTIATE_TEST_SUITE_P(Builds, Pairstore, ::testing::ValuesIn(kBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows are counted in 32 bits: a first dimension beyond that is refused rather
// than truncated into some other column. (The Linux build's dimensions never
// exceed it.)
TEST(PairstoreDims64, RowsBeyond32BitsAreRefused) {
  const Module& m = dims64_build();
  // With zero columns the arrays hold no elements, so a first dimension of 2^31, one above the
  // limit of 2147483647, needs no storage for values.
  Array P = zeros({std::size_t{1} << 31, 0}), Q = zeros({std::size_t{1} << 31, 0});
  Array p = zeros({0, 0});
  // The empty p is also too short and column 1 is beyond zero columns, so getting the row message
  // shows that the row limit is tested before either of those.
  CallResult r = m.call(0, {p.get(), p.get(), P.get(), Q.get(), scalar(0).get(), end_at(1).get()});
  EXPECT_EQ(r.error, "P must have at most 2147483647 rows.");
}

// The 64-bit build answers the version query with 131450 and 0.
TEST(PairstoreDims64, VersionExport) {
  const Module& m = dims64_build();
  auto query = reinterpret_cast<void (*)(unsigned*, unsigned*)>(m.symbol("mexfilerequiredapiversion"));
  ASSERT_NE(query, nullptr);
  // Both start at 1, which is neither expected value, so a query that left one of them unwritten
  // would be noticed, even where the answer is 0.
  unsigned release = 1, api = 1;
  query(&release, &api);
  EXPECT_EQ(release, 131450u);
  EXPECT_EQ(api, 0u);
}
