// The tilecopy command through the stand-in host: the argument forms and the
// counts they give, every numeric class real and complex, the hand-off of
// other inputs to "xtilecopy", and the refusals, made before the result exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "host/harness.h"
#include "tests/tilecopy/tiling.h"

using namespace standin;

namespace {

// The refusal table matches these texts as prefixes, while the test of overflowing element counts
// compares kTooLarge whole, so a new wording in the command must be repeated here.
const char kUsage[] = "Usage: tilecopy(A, [M N ...])";
const char kUnknownType[] = "Unknown type in size argument(s) to tilecopy.";
const char kSparseSize[] = "Sparse size argument(s) to tilecopy are not supported.";
const char kNoRows[] = "Size argument to tilecopy has columns but no rows.";
const char kTooLarge[] = "Requested array exceeds the maximum possible variable size.";
// Used as a count, where it is expected to act as 0: a 2-by-3 source tiled by NaN alone gives
// 0-by-0.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One loaded module serves the whole suite. Most tests go through call, which adds the harness's
// own checks around the command; ops_of_call enters mexFunction directly, so that the trace holds
// the host operations of the command and of nothing else.
class TilecopyCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { module = new Module(module_path("tilecopy")); }
  static void TearDownTestSuite() { delete module; }
  static CallResult call(int nlhs, const std::vector<const mxArray*>& args) { return module->call(nlhs, args); }
  // The host operations of one call from the module's entry to its return,
  // without the harness's own; the call's arrays are released.
  static std::vector<std::string> ops_of_call(int nlhs, std::vector<const mxArray*> args) {
    // The cast must match the real signature of mexFunction: output count, output slots, input
    // count, inputs.
    auto entry = reinterpret_cast<void (*)(int, mxArray**, int, const mxArray**)>(module->symbol("mexFunction"));
    std::vector<mxArray*> slots(static_cast<std::size_t>(std::max(nlhs, 1)), nullptr);
    // Recorded before the entry runs, so that a test can compare it with the slots a hand-off
    // received.
    entry_slots = slots.data();
    begin_call();
    // The trace starts after begin_call and stops before end_call, which keeps the bookkeeping of
    // both out of it. If a registered function restarts the trace during the call, the result
    // holds only the operations after that restart.
    trace_begin();
    entry(nlhs, slots.data(), static_cast<int>(args.size()), args.data());
    std::vector<std::string> ops = trace_end();
    end_call(slots.data(), 0);
    return ops;
  }
  static Module* module;
  // The slots themselves are gone once ops_of_call returns, so this pointer may be compared but
  // not followed.
  static mxArray** entry_slots;  // the output slots of the last ops_of_call
};
Module* TilecopyCommand::module = nullptr;
mxArray** TilecopyCommand::entry_slots = nullptr;

std::vector<std::uint64_t> as_counts(const Dims& d) { return std::vector<std::uint64_t>(d.begin(), d.end()); }

// The dimensions the host keeps for a shape: trailing ones beyond the second dropped.
Dims host_dims(Dims d) {
  while (d.size() > 2 && d.back() == 1) d.pop_back();
  // For example, {4, 3, 1, 2, 1} becomes {4, 3, 1, 2}: a 1 before a larger last dimension stays.
  // {1, 1} is kept, since the loop stops at two dimensions.
  return d;
}

// Checks that b is a tiled by the counts r: shape, class, complexity and every
// byte of the real and imaginary storage against the definition.
void expect_tiled(const mxArray* b, const mxArray* a, std::vector<std::uint64_t> r) {
  // An ASSERT here leaves only this helper; the test that called it goes on with its next case.
  ASSERT_NE(b, nullptr);
  std::vector<std::uint64_t> s = as_counts(dims(a));
  // Source dimensions and counts are padded with ones to a common length, so either may be the
  // longer. A 2-by-3 source with counts {1, 1, 4} is treated as {2, 3, 1} and gives {2, 3, 4};
  // with no counts at all it gives {2, 3} again.
  const std::size_t d = std::max(s.size(), r.size());
  s.resize(d, 1);
  r.resize(d, 1);
  Dims want;
  for (std::size_t j = 0; j < d; ++j) want.push_back(s[j] * r[j]);
  EXPECT_EQ(dims(b), host_dims(want));
  EXPECT_EQ(mxGetClassID(b), mxGetClassID(a));
  // This must hold before the imaginary parts are compared below: the test there asks only whether
  // a is complex, and a real b has no imaginary storage to read.
  ASSERT_EQ(mxIsComplex(b), mxIsComplex(a));
  EXPECT_FALSE(has_poison(b));
  const std::size_t e = mxGetElementSize(a), n = mxGetNumberOfElements(b);
  // The real and imaginary parts lie in separate storage, so each is tiled on its own, with the
  // same element size and counts.
  std::vector<unsigned char> re = tiling::by_definition(static_cast<const unsigned char*>(mxGetData(a)), e, s, r);
  EXPECT_EQ(std::memcmp(mxGetData(b), re.data(), n * e), 0) << "real storage";
  if (mxIsComplex(a)) {
    std::vector<unsigned char> im = tiling::by_definition(static_cast<const unsigned char*>(mxGetImagData(a)), e, s, r);
    EXPECT_EQ(std::memcmp(mxGetImagData(b), im.data(), n * e), 0) << "imaginary storage";
  }
}

Array two_by_three() { return matrix({2, 3}, {1, 2, 3, 4, 5, 6}); }

// The size arguments are built when a case runs, not when the table is made. The counts are listed
// as the command should derive them; expect_tiled pads them with ones.
struct FormCase {
  std::function<std::vector<Array>()> sizes;
  std::vector<std::uint64_t> counts;
  const char* why;
};

TEST_F(TilecopyCommand, ArgumentFormsGiveTheirCounts) {
  // A single size argument with one column gives its first element for both rows and columns, so
  // the column {2, 3} gives {2, 2}. With more columns it gives as many elements as it has columns,
  // so a 2-by-2 matrix stored as 2, 4, 3, 5 gives {2, 4}. Among several arguments each gives all
  // its elements, and the same column followed by 1 gives {2, 3, 1}.
  const std::vector<FormCase> table = {
      {[] { std::vector<Array> v; v.push_back(scalar(3)); return v; }, {3, 3}, "one count: a square tiling"},
      {[] { std::vector<Array> v; v.push_back(column({2, 3})); return v; }, {2, 2}, "a column has one column"},
      {[] { std::vector<Array> v; v.push_back(row({2, 3})); return v; }, {2, 3}, "a row gives its elements"},
      {[] { std::vector<Array> v; v.push_back(scalar(2)); v.push_back(scalar(3)); return v; }, {2, 3}, "two scalars"},
      {[] { std::vector<Array> v; v.push_back(column({2, 3})); v.push_back(scalar(1)); return v; }, {2, 3, 1},
       "several arguments: every element of each"},
      {[] { std::vector<Array> v; v.push_back(matrix({0, 0}, {})); return v; }, {}, "[]: every count 1"},
      {[] { std::vector<Array> v; v.push_back(matrix({1, 0}, {})); return v; }, {}, "1-by-0: every count 1"},
      {[] { std::vector<Array> v; v.push_back(row({1, 1, 4})); return v; }, {1, 1, 4}, "a trailing dimension"},
      {[] { std::vector<Array> v; v.push_back(matrix({2, 2}, {2, 4, 3, 5})); return v; }, {2, 4},
       "a matrix: as many elements as columns, in storage order"},
      {[] { std::vector<Array> v; v.push_back(scalar(2)); v.push_back(row({1, 2})); return v; }, {2, 1, 2},
       "scalars and vectors mix"},
      {[] { std::vector<Array> v; v.push_back(matrix({0, 3}, {})); v.push_back(scalar(2)); v.push_back(scalar(2)); return v; },
       {2, 2}, "an empty argument among several adds no counts"},
      {[] { std::vector<Array> v; v.push_back(scalar(2.9)); v.push_back(scalar(1.99)); return v; }, {2, 1},
       "doubles are truncated"},
      {[] { std::vector<Array> v; v.push_back(matrix({1, 1}, {2}, {5})); v.push_back(scalar(1)); return v; }, {2, 1},
       "only the real part of a complex count"},
      {[] { std::vector<Array> v; v.push_back(scalar_of<float>(2.5f)); v.push_back(scalar_of<std::int8_t>(3)); return v; },
       {2, 3}, "single and int8"},
      {[] {
         // With int8 in the case above, these are the integer classes accepted as counts; the
         // 64-bit ones are refused. The 2-by-3 source becomes {4, 3, 1, 2, 1}, which the host
         // keeps as {4, 3, 1, 2}.
         std::vector<Array> v;
         v.push_back(scalar_of<std::uint16_t>(2));
         v.push_back(scalar_of<std::uint8_t>(1));
         v.push_back(scalar_of<std::int16_t>(1));
         v.push_back(scalar_of<std::uint32_t>(2));
         v.push_back(scalar_of<std::int32_t>(1));
         return v;
       },
       {2, 1, 1, 2, 1}, "every integer class that counts"},
      {[] { std::vector<Array> v; v.push_back(numeric<float>({1, 2}, {1.5f, 3.0f}, {7.0f, 8.0f})); return v; }, {1, 3},
       "a complex single row"},
  };
  // One source serves every case, which works only while no call changes it; arguments_changed is
  // checked after each.
  Array a = two_by_three();
  for (const FormCase& c : table) {
    std::vector<Array> sizes = c.sizes();
    // args borrows the host pointers. The arrays stay owned by a and sizes, which must outlive the
    // call.
    std::vector<const mxArray*> args{a.get()};
    for (const Array& s : sizes) args.push_back(s.get());
    CallResult r = call(1, args);
    ASSERT_TRUE(r.ok()) << c.why << ": " << r.error;
    expect_tiled(r[0], a.get(), c.counts);
    EXPECT_FALSE(r.arguments_changed) << c.why;
  }
}

TEST_F(TilecopyCommand, EveryNumericClassRealAndComplexIsTiledByteForByte) {
  auto check = [&](Array a) {
    // The counts include more dimensions than a source has, and fewer for the 1-by-2-by-3 one. The
    // last two make long repeats: {1, 200} turns six doubles, 48 bytes, into 9600 bytes.
    for (const std::vector<double>& counts : {std::vector<double>{2, 3, 2}, {1, 1}, {3, 1}, {1, 200}, {130, 2}}) {
      // The temporary made by row lives to the end of this full expression, so its pointer is
      // valid throughout the call but not after it.
      CallResult r = call(1, {a.get(), row(counts).get()});
      ASSERT_TRUE(r.ok()) << r.error;
      expect_tiled(r[0], a.get(), std::vector<std::uint64_t>(counts.begin(), counts.end()));
    }
  };
  // The parameter only carries the element type; its value is not used.
  auto both = [&](auto zero) {
    using T = decltype(zero);
    std::vector<T> re, im;
    for (int i = 0; i < 6; ++i) {
      re.push_back(static_cast<T>(i + 1));
      // The imaginary values differ from the real ones 1 to 6 in every class, so exchanged parts
      // would show. In the unsigned classes they wrap: for uint8, -10 is stored as 246.
      im.push_back(static_cast<T>(-i - 10));
    }
    check(numeric<T>({3, 2}, re));
    check(numeric<T>({3, 2}, re, im));
    check(numeric<T>({1, 2, 3}, re, im));
  };
  both(double{});
  both(float{});
  both(std::int8_t{});
  both(std::uint8_t{});
  both(std::int16_t{});
  both(std::uint16_t{});
  both(std::int32_t{});
  both(std::uint32_t{});
  // The 64-bit classes are tiled as sources although they are refused as size arguments.
  both(std::int64_t{});
  both(std::uint64_t{});
}

// An empty result still has the full shape: each dimension is the product of source dimension and
// count, and class and complexity are those of the source.
TEST_F(TilecopyCommand, ZeroCountsAndZeroDimensionsGiveEmptyResults) {
  struct Case {
    Dims a;
    std::vector<double> counts;  // one size argument each
    Dims want;
  };
  // The last case pads the source: {2, 0} counts as {2, 0, 1}, and with counts {3, 1, 4} the
  // result is {6, 0, 4}. The NaN case has a single count, which applies to rows and columns alike.
  const std::vector<Case> cases = {
      {{2, 3}, {2, 0}, {4, 0}},
      {{2, 3}, {2, 3, 0}, {4, 9, 0}},
      {{2, 3}, {kNaN}, {0, 0}},
      {{2, 3}, {0, 5}, {0, 15}},
      {{0, 3}, {2, 2}, {0, 6}},
      {{2, 0, 3}, {2, 2, 2}, {4, 0, 6}},
      {{2, 0}, {3, 1, 4}, {6, 0, 4}},
  };
  for (const Case& c : cases) {
    for (bool complex : {false, true}) {
      Array a = zeros(c.a, mxINT16_CLASS, complex);
      std::vector<Array> sizes;
      std::vector<const mxArray*> args{a.get()};
      for (double v : c.counts) {
        sizes.push_back(scalar(v));
        // The host pointer is stored, not the address of the element of sizes, so the vector may
        // grow afterwards.
        args.push_back(sizes.back().get());
      }
      CallResult r = call(1, args);
      ASSERT_TRUE(r.ok()) << r.error;
      EXPECT_EQ(dims(r[0]), c.want);
      EXPECT_EQ(mxGetNumberOfElements(r[0]), 0u);
      EXPECT_EQ(mxGetClassID(r[0]), mxINT16_CLASS);
      EXPECT_EQ(mxIsComplex(r[0]), complex);
    }
  }
}

// With nlhs 0 the caller still expects one result, the value the host shows as ans.
TEST_F(TilecopyCommand, TheResultGoesToTheFirstSlotWhateverNlhs) {
  Array a = two_by_three();
  for (int nlhs : {0, 1}) {
    CallResult r = call(nlhs, {a.get(), scalar(2).get()});
    ASSERT_TRUE(r.ok()) << r.error;
    expect_tiled(r[0], a.get(), {2, 2});
  }
}

// Arrays and allocations the host holds before and after a call.
struct Held {
  // Both numbers are taken when a Held is constructed, so it must be declared after the arguments
  // are built and before the call. same_now reads the host's numbers again.
  std::size_t arrays = live_arrays(), allocations = live_allocations();
  bool same_now() const { return arrays == live_arrays() && allocations == live_allocations(); }
};

// Only this operation counts as creating the result. If the command came to create it through
// another host function, that name would have to be added here, or the refusal test would no
// longer notice a result made too early.
bool creates_result(const std::vector<std::string>& ops) {
  return std::find(ops.begin(), ops.end(), "mxCreateNumericArray_730") != ops.end();
}

// args holds every argument of the call, the source first, unlike FormCase, which lists only the
// size arguments.
struct RefusalCase {
  std::function<std::vector<Array>()> args;
  std::string message;  // a prefix of the message
  const char* why;
};

// The overloads move each array into the vector, because a braced list of elements would copy
// them.
std::vector<Array> list(Array a) {
  std::vector<Array> v;
  v.push_back(std::move(a));
  return v;
}
std::vector<Array> list(Array a, Array b) {
  std::vector<Array> v = list(std::move(a));
  v.push_back(std::move(b));
  return v;
}
std::vector<Array> list(Array a, Array b, Array c) {
  std::vector<Array> v = list(std::move(a), std::move(b));
  v.push_back(std::move(c));
  return v;
}

TEST_F(TilecopyCommand, RefusalsComeBeforeTheResultExistsAndLeaveNothing) {
  constexpr std::size_t kAll = ~std::size_t{0};
  // The cases also fix the order of the checks. Class comes first: a sparse logical, an empty char
  // and a uint64 without rows are all of unknown type. Sparseness comes next, before any element
  // count is added, and an argument with columns but no rows is refused before the products are
  // formed. Sizes that pass the command's own limit reach the host, which then fails with its own
  // message.
  const std::vector<RefusalCase> cases = {
      {[] { return std::vector<Array>{}; }, kUsage, "no argument"},
      {[] { return list(two_by_three()); }, kUsage, "no size argument"},
      {[] { return list(two_by_three(), scalar_of<std::int64_t>(2)); }, kUnknownType, "int64"},
      {[] { return list(two_by_three(), scalar_of<std::uint64_t>(2)); }, kUnknownType, "uint64"},
      {[] { return list(two_by_three(), logical({1, 1}, {true})); }, kUnknownType, "logical"},
      {[] { return list(two_by_three(), chars("a")); }, kUnknownType, "char"},
      {[] { return list(two_by_three(), numeric<std::int64_t>({0, 0}, {})); }, kUnknownType, "empty int64"},
      {[] { return list(two_by_three(), chars("")); }, kUnknownType, "empty char"},
      {[] { return list(two_by_three(), zeros({0, 3}, mxUINT64_CLASS)); }, kUnknownType, "uint64, no rows"},
      {[] { return list(two_by_three(), scalar(2), logical({0, 0}, {})); }, kUnknownType, "empty logical after a count"},
      {[] { return list(two_by_three(), cell({1, 1}, {})); }, kUnknownType, "cell"},
      {[] { return list(two_by_three(), structure({1, 1}, {"f"})); }, kUnknownType, "struct"},
      {[] { return list(two_by_three(), sparse_from_dense(1, 2, {2, 3})); }, kSparseSize, "sparse, every value stored"},
      {[] { return list(two_by_three(), sparse_from_dense(1, 2, {0, 3})); }, kSparseSize, "sparse"},
      {[] { return list(two_by_three(), scalar(2), sparse(3, 3, {}, {0, 0, 0, 0}, {})); }, kSparseSize,
       "sparse among several"},
      {[] { return list(two_by_three(), scalar(2), sparse(kAll, 1, {}, {0, 0}, {})); }, kSparseSize,
       "sparse of 2^64 - 1 elements after a count: refused before its count is added"},
      {[] { return list(two_by_three(), scalar(2), sparse_logical(kAll, 1, {}, {0, 0}, {})); }, kUnknownType,
       "sparse logical of 2^64 - 1 elements after a count"},
      {[] { return list(two_by_three(), matrix({0, 3}, {})); }, kNoRows, "no rows, three columns"},
      {[] { return list(two_by_three(), zeros({0, 2, 2}, mxINT8_CLASS)); }, kNoRows, "no rows, 2-by-2 beyond"},
      {[] { return list(two_by_three(), zeros({0, std::size_t{1} << 40})); }, kNoRows,
       "no rows, 2^40 columns: refused before a table of 8 TiB"},
      {[] { return list(two_by_three(), zeros({0, std::size_t{1} << 40}, mxUINT64_CLASS)); }, kUnknownType,
       "uint64, no rows, 2^40 columns"},
      {[] { return list(two_by_three(), scalar(-1)); }, kTooLarge, "-1: 2^64 - 1 times two rows"},
      {[] { return list(scalar(7), scalar(-1)); }, kTooLarge, "(2^64 - 1)^2 elements"},
      {[] { return list(zeros({1u << 20, 1}), scalar(std::ldexp(1.0, 40)), scalar(std::ldexp(1.0, 40))); },
       kTooLarge, "2^60-by-2^40"},
      {[] { return list(scalar(7), scalar(std::ldexp(1.0, 63))); }, kTooLarge, "2^63 squared"},
      {[] { return list(scalar_of<std::int8_t>(7), scalar(std::ldexp(1.0, 32)), scalar(std::ldexp(1.0, 32))); },
       kTooLarge, "2^64 one-byte elements"},
      {[] { return list(scalar(7), scalar(std::ldexp(1.0, 31)), scalar(std::ldexp(1.0, 30))); }, kTooLarge,
       "2^64 bytes of doubles"},
      {[] { return list(zeros({2, 2}), scalar(0), scalar(-1)); }, kTooLarge,
       "a dimension that does not fit, beside a zero count"},
      {[] { return list(scalar(7), scalar(std::ldexp(1.0, 20)), scalar(std::ldexp(1.0, 20))); },
       "Out of memory", "8 TiB: beyond what the host can allocate"},
      {[] { return list(matrix({1, 1}, {1}, {2}), scalar(std::ldexp(1.0, 18)), scalar(std::ldexp(1.0, 14))); },
       "Out of memory", "complex, 2 x 32 GiB"},
  };
  for (const RefusalCase& c : cases) {
    std::vector<Array> owned = c.args();
    std::vector<const mxArray*> args;
    for (const Array& x : owned) args.push_back(x.get());
    // Taken once the arguments exist, so that a difference afterwards can come only from the call.
    const Held held;
    trace_begin();
    CallResult r = call(1, args);
    const std::vector<std::string> ops = trace_end();
    ASSERT_FALSE(r.ok()) << c.why;
    // rfind with position 0 looks for a match at the start alone, so 0 means that the error begins
    // with the expected text.
    EXPECT_EQ(r.error.rfind(c.message, 0), 0u) << c.why << ": " << r.error;
    EXPECT_TRUE(held.same_now()) << c.why;
    EXPECT_FALSE(r.arguments_changed) << c.why;
    // For these sizes the products fit in 64 bits, for instance 2^20 times 2^20 elements of 8
    // bytes, or 2^43 bytes. The refusal then comes from the host's allocation, so an attempt to
    // create the result may be in the trace.
    if (c.message != "Out of memory") {
      EXPECT_FALSE(creates_result(ops)) << c.why;
    }
  }
}

// An int8 array of one stored element whose dimensions claim `elements` (the
// stand-in host lets a test set dimensions beyond an array's storage). Such
// arrays stand for what a host holds only at a scale no test can: size
// arguments whose element counts sum past 2^64, as an array of 2^33 elements
// given 2^31 - 1 times does. The command must refuse them before it reads an
// element: a wrapped sum would make its table of counts too short.
Array claiming(std::size_t elements) {
  Array a = zeros({1, 1}, mxINT8_CLASS);
  const mwSize d[2] = {elements, 1};
  // Only the dimensions change; the storage is still that of one element. The shape is a column,
  // whose elements all count when it is one of several size arguments.
  mxSetDimensions(a.get(), d, 2);
  return a;
}

// Called through the entry itself: the harness's snapshot of an argument
// would read the storage such an array claims.
TEST_F(TilecopyCommand, ElementCountsThatSumPast64BitsAreRefused) {
  constexpr std::size_t kHalf = std::size_t{1} << 63, kAll = ~std::size_t{0};
  const struct {
    std::vector<std::size_t> claims;  // elements of each size argument after a count of 2
    // The leading scalar adds one element to each sum. For the first case 1 + 2^63 + 2^63 wraps to
    // 1, for the second 1 + 2^64 - 1 wraps to 0, and the third wraps to 1 again, so a check of the
    // final sum against a small limit would accept them all.
    const char* why;
  } cases[] = {{{kHalf, kHalf}, "2^63 + 2^63"}, {{kAll}, "2 + 2^64 - 1"}, {{kHalf, 1, kHalf - 1}, "2^63 + 1 + 2^63 - 1"}};
  auto entry = reinterpret_cast<void (*)(int, mxArray**, int, const mxArray**)>(module->symbol("mexFunction"));
  for (const auto& c : cases) {
    std::vector<Array> owned = list(two_by_three(), scalar(2));
    for (std::size_t n : c.claims) owned.push_back(claiming(n));
    std::vector<const mxArray*> args;
    for (const Array& x : owned) args.push_back(x.get());
    const Held held;
    mxArray* slot = nullptr;
    begin_call();
    // This text stays if the entry returns normally, and the comparison with kTooLarge below then
    // fails with a readable message.
    std::string error = "the call returned";
    try {
      entry(1, &slot, static_cast<int>(args.size()), args.data());
      end_call(&slot, 0);
    } catch (const HostError& e) {
      // A refusal arrives as a HostError thrown out of the entry, so end_call is skipped and
      // abort_call closes the call in its place. Held is compared only after one of the two has
      // run.
      abort_call();
      error = e.what();
    }
    EXPECT_EQ(error, kTooLarge) << c.why;
    EXPECT_TRUE(held.same_now()) << c.why;
  }
}

// A stand-in for the host-level "xtilecopy": records what it was handed and
// answers with a marker.
struct Handoff {
  // The values -1 mark a function that was never called. plhs is kept for its address only, as the
  // slots do not outlive the call.
  int calls = 0, nlhs = -1, nrhs = -1;
  mxArray** plhs = nullptr;
  std::vector<const mxArray*> prhs;
  std::vector<std::string> ops_before;  // host operations of the module before the hand-off
};

TEST_F(TilecopyCommand, OtherInputsGoToXtilecopyWithTheCallersArguments) {
  Handoff h;
  register_function("xtilecopy", [&](int nlhs, mxArray** plhs, int nrhs, mxArray** prhs) {
    // Ending the trace here leaves in ops_before what the module did up to and including its call
    // to xtilecopy. The trace begun again at the end of this function collects whatever the module
    // does after the hand-off; the scalar is created between the two and appears in neither.
    h.ops_before = trace_end();
    ++h.calls;
    h.nlhs = nlhs;
    h.nrhs = nrhs;
    h.plhs = plhs;
    h.prhs.assign(prhs, prhs + nrhs);
    plhs[0] = mxCreateDoubleScalar(42);
    trace_begin();
  });
  std::vector<std::function<Array()>> inputs = {
      [] { return chars("ab"); },
      [] { return logical({1, 2}, {true, false}); },
      [] { return cell({1, 1}, {}); },
      [] { return structure({1, 1}, {"f"}); },
      [] { return sparse_from_dense(2, 2, {1, 0, 0, 2}); },
      [] { return sparse(2, 2, {0}, {0, 1, 1}, {1}, {2}); },
      [] { return sparse_logical(1, 1, {0}, {0, 1}, {true}); },
  };
  for (auto& make : inputs) {
    Array a = make();
    // Size arguments that the command itself would refuse: it does not look at them.
    Array bad = scalar_of<std::int64_t>(2), huge = scalar(-1);
    // nlhs 2 is more than the command itself produces; it must be passed on unchanged.
    for (int nlhs : {0, 1, 2}) {
      // Clears the record for each call, so that the count of 1 below belongs to this call alone.
      h = Handoff{};
      CallResult r = call(nlhs, {a.get(), bad.get(), huge.get()});
      ASSERT_TRUE(r.ok()) << r.error;
      EXPECT_EQ(h.calls, 1);
      EXPECT_EQ(h.nlhs, nlhs);
      EXPECT_EQ(h.nrhs, 3);
      EXPECT_EQ(h.prhs, (std::vector<const mxArray*>{a.get(), bad.get(), huge.get()}));
      ASSERT_NE(r[0], nullptr);
      EXPECT_EQ(mxGetScalar(r[0]), 42);
      // The same call again, this time straight through the entry. It overwrites h, so the slots
      // and operations checked below belong to this second run, while the counts and arguments
      // above were checked for the first.
      const std::vector<std::string> after = ops_of_call(nlhs, {a.get(), bad.get(), huge.get()});
      // The message is evaluated only when the expectation fails, that is, when after has a front
      // element.
      EXPECT_TRUE(after.empty()) << "the command went on after the hand-off: " << after.front();
      EXPECT_EQ(h.plhs, entry_slots) << "xtilecopy fills the caller's own slots";
      ASSERT_FALSE(h.ops_before.empty());
      // The hand-off must be the last thing the module did before xtilecopy ran, and no result
      // array may have been created on the way.
      EXPECT_EQ(h.ops_before.back(), "mexCallMATLABWithObject");
      EXPECT_FALSE(creates_result(h.ops_before));
    }
  }
  // Two arguments, and an error of xtilecopy's own, reach the caller as they are.
  register_function("xtilecopy", [](int, mxArray**, int, mxArray**) { mexErrMsgTxt("from xtilecopy"); });
  Array c = chars("x");
  CallResult r = call(1, {c.get(), scalar(2).get()});
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error, "from xtilecopy");
  // Removes the replacement so that it does not stay registered for later tests.
  unregister_function("xtilecopy");
}

TEST_F(TilecopyCommand, NumericInputsNeverReachXtilecopy) {
  int calls = 0;
  register_function("xtilecopy", [&](int, mxArray**, int, mxArray**) { ++calls; });
  // The largest uint64 cannot be held exactly in a double, so a command that passed its elements
  // through double would fail the byte comparison. The result is 4-by-3.
  Array a = numeric<std::uint64_t>({2, 1}, {1, std::numeric_limits<std::uint64_t>::max()});
  CallResult r = call(1, {a.get(), scalar(2).get(), scalar(3).get()});
  ASSERT_TRUE(r.ok()) << r.error;
  expect_tiled(r[0], a.get(), {2, 3});
  EXPECT_EQ(calls, 0);
  unregister_function("xtilecopy");
}

}  // namespace
