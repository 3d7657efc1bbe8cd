// The stand-in host's own semantics, which every module test relies on.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "host/harness.h"

using namespace standin;

namespace {

// Runs body inside a host call scope, as a module's entry runs, and reports
// the error that ended it, if any.
template <class F>
std::string in_call(F body, mxArray** keep = nullptr, std::size_t nkeep = 0) {
  // The body may end normally or with a HostError; another exception would pass through with
  // neither end_call nor abort_call run, leaving the scope open.
  begin_call();
  try {
    body();
  } catch (const HostError& e) {
    abort_call();
    return e.what();
  }
  // keep points at the caller's slots and is read after the body has run, so a slot that the body
  // fills is seen here. With the defaults no array is named as kept.
  end_call(keep, nkeep);
  return "";
}

// A length of zero gives true, so for an empty array this proves nothing about its buffer.
bool all_bytes(const void* p, std::size_t n, unsigned char v) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i)
    if (b[i] != v) return false;
  return true;
}

}  // namespace

TEST(Host, CreationClearsAndShapesFollowTheHostRules) {
  // Shapes are padded to two dimensions, {4} becoming 4 by 1, and trailing ones beyond the second
  // are dropped, while an inner one stays, as in {2, 1, 3}. No dimensions at all gives a 1 by 1
  // array.
  struct Case {
    Dims requested, kept;
  } cases[] = {
      {{}, {1, 1}}, {{4}, {4, 1}}, {{2, 3}, {2, 3}}, {{2, 3, 1, 1}, {2, 3}}, {{2, 1, 3}, {2, 1, 3}}, {{0, 5}, {0, 5}},
  };
  for (const auto& c : cases) {
    Array a = zeros(c.requested, mxINT16_CLASS, true);
    EXPECT_EQ(dims(a.get()), c.kept);
    std::size_t n = mxGetNumberOfElements(a.get());
    // The factor 2 is the width of an int16 in bytes.
    EXPECT_TRUE(all_bytes(mxGetData(a.get()), 2 * n, 0));
    EXPECT_TRUE(all_bytes(mxGetImagData(a.get()), 2 * n, 0));
    EXPECT_NE(mxGetData(a.get()), nullptr);  // empty arrays too have a buffer
  }
  Array m(mxCreateDoubleMatrix(3, 4, mxREAL));
  EXPECT_EQ(mxGetM(m.get()), 3u);
  EXPECT_EQ(mxGetN(m.get()), 4u);
  Array d = zeros({2, 3, 4});
  // mxGetN folds the dimensions after the first together: 3 * 4 = 12.
  EXPECT_EQ(mxGetN(d.get()), 12u);
  EXPECT_EQ(mxGetNumberOfDimensions(d.get()), 3u);
}

TEST(Host, ClassesAndKinds) {
  EXPECT_TRUE(mxIsNumeric(scalar_of<std::uint64_t>(3).get()));
  EXPECT_FALSE(mxIsNumeric(logical({1, 1}, {true}).get()));
  EXPECT_FALSE(mxIsNumeric(chars("ab").get()));
  EXPECT_EQ(mxGetElementSize(chars("ab").get()), 2u);
  EXPECT_TRUE(mxIsClass(scalar_of<std::int32_t>(1).get(), "int32"));
  EXPECT_FALSE(mxIsClass(scalar(1).get(), "int32"));
  // The Array handles own their arrays and are moved into the vector one by one, which an
  // initializer list could not do. One element is given for two cells, so the second stays null.
  Array c = cell({1, 2}, [] {
    std::vector<Array> v;
    v.push_back(scalar(1));
    return v;
  }());
  EXPECT_TRUE(mxIsCell(c.get()));
  EXPECT_EQ(mxGetCell(c.get(), 1), nullptr);
  EXPECT_TRUE(mxIsStruct(structure({1, 1}, {"a", "b"}).get()));
  Array s = sparse_from_dense(2, 2, {1, 0, 0, 2});
  EXPECT_TRUE(mxIsSparse(s.get()));
  // The last column pointer is the number of stored entries, here the two nonzero values.
  EXPECT_EQ(mxGetJc(s.get())[2], 2u);
  EXPECT_DOUBLE_EQ(mxGetScalar(scalar_of<std::int8_t>(-3).get()), -3.0);
}

TEST(Host, SizesThatOverflowOrCannotBeAllocatedEndTheCallCleanly) {
  const std::size_t before = live_arrays(), allocs = live_allocations();
  // 2^40 separates the two failures: three such dimensions give 2^120 elements, more than size_t
  // can count, while 2^40 * 1024 doubles is 2^53 bytes, which can be counted but not allocated.
  const std::size_t huge = std::size_t{1} << 40;
  const std::size_t dims_overflow[3] = {huge, huge, huge};
  EXPECT_EQ(in_call([&] { mxCreateNumericArray(3, dims_overflow, mxDOUBLE_CLASS, mxREAL); }),
            "Requested array exceeds the maximum possible variable size.");
  EXPECT_NE(in_call([&] { mxCreateDoubleMatrix(huge, 1024, mxREAL); }).find("Out of memory"), std::string::npos);
  EXPECT_NE(in_call([&] { mxMalloc(std::numeric_limits<std::size_t>::max()); }).find("Out of memory"),
            std::string::npos);
  EXPECT_EQ(in_call([&] { mxCalloc(huge, huge); }), "Requested array exceeds the maximum possible variable size.");
  // A sparse array has one column pointer more than it has columns, so the largest size_t would
  // wrap to 0.
  EXPECT_EQ(in_call([&] { mxCreateSparse(2, std::numeric_limits<std::size_t>::max(), 1, mxREAL); }),
            "Requested array exceeds the maximum possible variable size.");
  EXPECT_EQ(live_arrays(), before);
  EXPECT_EQ(live_allocations(), allocs);
}

TEST(Host, AllocatorsPoisonKeepLeadingBytesAndAreReclaimedAtTheEndOfACall) {
  const std::size_t allocs = live_allocations();
  std::string error = in_call([&] {
    auto* p = static_cast<unsigned char*>(mxMalloc(16));
    EXPECT_TRUE(all_bytes(p, 16, kPoison));
    // The fill differs from the poison, so the checks after mxRealloc can tell kept bytes from new
    // ones.
    std::memset(p, 7, 16);
    p = static_cast<unsigned char*>(mxRealloc(p, 64));
    EXPECT_TRUE(all_bytes(p, 16, 7));
    EXPECT_TRUE(all_bytes(p + 16, 48, kPoison));
    EXPECT_TRUE(all_bytes(mxCalloc(5, 3), 15, 0));
    void* freed = mxMalloc(8);
    mxFree(freed);
    mxCreateDoubleMatrix(3, 3, mxCOMPLEX);  // never placed in a slot
  });
  EXPECT_EQ(error, "");
  EXPECT_EQ(live_allocations(), allocs);
  // The two loose allocations count as scratch left behind; the array's
  // buffers and the freed block do not.
  EXPECT_EQ(scratch_left().allocations, 2u);
  EXPECT_EQ(scratch_left().bytes, 64u + 15u);

  EXPECT_EQ(in_call([&] { mxFree(mxCalloc(5, 3)); }), "");
  EXPECT_EQ(scratch_left().allocations, 0u);

  // Another poison, for a second run that tells unwritten bytes from written ones.
  set_poison(0x5A);
  error = in_call([&] {
    auto* p = static_cast<unsigned char*>(mxMalloc(8));
    EXPECT_TRUE(all_bytes(p, 8, 0x5A));
    EXPECT_TRUE(all_bytes(static_cast<unsigned char*>(mxRealloc(p, 24)) + 8, 16, 0x5A));
  });
  // The poison is shared by the whole host, so it is put back before later tests run.
  set_poison(kPoison);
  EXPECT_EQ(error, "");
}

TEST(Host, BuffersGivenToAnArrayBelongToIt) {
  const std::size_t arrays = live_arrays(), allocs = live_allocations();
  mxArray* kept = nullptr;
  std::string error = in_call(
      [&] {
        // The array starts as 1 by 1 and takes its new size only from mxSetDimensions, after both
        // four-element buffers are in place.
        kept = mxCreateDoubleMatrix(1, 1, mxREAL);
        auto* re = static_cast<double*>(mxMalloc(4 * sizeof(double)));
        for (int i = 0; i < 4; ++i) re[i] = i;
        mxSetPr(kept, re);
        mxSetPi(kept, static_cast<double*>(mxCalloc(4, sizeof(double))));
        const std::size_t d[2] = {2, 2};
        mxSetDimensions(kept, d, 2);
        // This opens a call inside the open one. The inner error must discard only what the inner
        // call made, since kept is still used by the outer call.
        EXPECT_EQ(in_call([&] { mxFree(mxGetPr(kept)); }), "mxFree was given the buffer of an array.");
      },
      &kept, 1);
  // After an error kept would point at a discarded array, so the test must stop before out takes
  // ownership.
  ASSERT_EQ(error, "");
  Array out(kept);
  EXPECT_TRUE(mxIsComplex(out.get()));
  EXPECT_EQ(real_values<double>(out.get()), (std::vector<double>{0, 1, 2, 3}));
  EXPECT_EQ(live_arrays(), arrays + 1);
  out.reset();
  EXPECT_EQ(live_arrays(), arrays);
  // The buffer that mxSetPr displaced must be gone by now too, or this count would be one too
  // high.
  EXPECT_EQ(live_allocations(), allocs);
}

TEST(Host, AnErrorDiscardsEverythingTheCallMadeSlotsIncluded) {
  const std::size_t arrays = live_arrays(), allocs = live_allocations();
  mxArray* slot = nullptr;
  std::string error = in_call([&] {
    slot = mxCreateDoubleMatrix(10, 10, mxREAL);
    mxMalloc(100);
    mexErrMsgTxt("stop here");
  });
  EXPECT_EQ(error, "stop here");
  // The slot's pointer dangles after the abort and must not be read through.
  EXPECT_FALSE(is_live(slot));
  EXPECT_EQ(live_arrays(), arrays);
  EXPECT_EQ(live_allocations(), allocs);
}

TEST(Host, DuplicatesAreDeep) {
  Array c = cell({1, 1}, [] {
    std::vector<Array> v;
    v.push_back(matrix({1, 2}, {1, 2}, {3, 4}));
    return v;
  }());
  Array d(mxDuplicateArray(c.get()));
  EXPECT_TRUE(same_array(c.get(), d.get()));
  EXPECT_NE(mxGetData(mxGetCell(c.get(), 0)), mxGetData(mxGetCell(d.get(), 0)));
  // The write goes to the duplicate only, changing its 4 to 9; had the cells been shared, the
  // arrays would still compare equal.
  mxGetPi(mxGetCell(d.get(), 0))[1] = 9;
  EXPECT_FALSE(same_array(c.get(), d.get()));
}

TEST(Host, WorkspacesHoldCopies) {
  // Variables outlive a call, so they are cleared at both ends to keep tests independent.
  clear_variables();
  EXPECT_EQ(mexGetVariableWithObject("global", "flopcount"), nullptr);
  set_variable("global", "flopcount", scalar(10).get());
  std::string error = in_call([&] {
    mxArray* v = mexGetVariableWithObject("global", "flopcount");
    // Inside a lambda ASSERT leaves only the lambda, so the outer test goes on and needs its own
    // checks.
    ASSERT_NE(v, nullptr);
    mxGetPr(v)[0] += 5;
    EXPECT_EQ(mxGetPr(get_variable("global", "flopcount"))[0], 10.0);  // a copy
    EXPECT_EQ(mexPutVariable("global", "flopcount", v), 0);
    // An unknown workspace is reported by the return value, not by an error that ends the call.
    EXPECT_EQ(mexPutVariable("nowhere", "flopcount", v), 1);
  });
  ASSERT_EQ(error, "");
  ASSERT_NE(get_variable("global", "flopcount"), nullptr);
  EXPECT_EQ(mxGetPr(get_variable("global", "flopcount"))[0], 15.0);
  EXPECT_EQ(get_variable("base", "flopcount"), nullptr);
  clear_variables();
}

TEST(Host, HostFunctionsRunWithTheCallersSlots) {
  register_function("twice", [](int nlhs, mxArray** plhs, int nrhs, mxArray** prhs) {
    ASSERT_EQ(nlhs, 1);
    ASSERT_EQ(nrhs, 1);
    plhs[0] = mxCreateDoubleScalar(2 * mxGetScalar(prhs[0]));
  });
  // The argument is made outside the call, so the end of the call does not reclaim it.
  Array arg = scalar(21);
  mxArray* slot = nullptr;
  std::string error = in_call(
      [&] {
        mxArray* args[1] = {arg.get()};
        mexCallMATLABWithObject(1, &slot, 1, args, "twice");
      },
      &slot, 1);
  ASSERT_EQ(error, "");
  Array out(slot);
  EXPECT_EQ(mxGetScalar(out.get()), 42.0);
  EXPECT_EQ(in_call([&] { mexCallMATLABWithObject(0, &slot, 0, nullptr, "missing"); }),
            "Undefined function 'missing'.");
  // Registration lasts beyond the test, so the name is removed again.
  unregister_function("twice");
}

TEST(Host, ThirtyTwoBitDimensionsAndTheTrace) {
  Array a = zeros({3, 4, 5});
  // The array is built before tracing starts and the dimensions are checked after it ends, so the
  // list holds just the two queries.
  trace_begin();
  const int* d = mxGetDimensions_700(a.get());
  mxGetDimensions_730(a.get());
  std::vector<std::string> t = trace_end();
  EXPECT_EQ(d[0], 3);
  EXPECT_EQ(d[2], 5);
  EXPECT_EQ(t, (std::vector<std::string>{"mxGetDimensions_700", "mxGetDimensions_730"}));
}

TEST(Host, TheHarnessFailsACallThatLeavesScratchMemory) {
  Module scratch(SCRATCH_MODULE);
  struct Case {
    double blocks;
    std::string error;
  } cases[] = {
      {0, ""},
      {1, "the call left 1 scratch allocation(s) of 16 bytes unfreed"},
      {2, "the call left 1 scratch allocation(s) of 16 bytes unfreed"},
      {5, "the call left 3 scratch allocation(s) of 48 bytes unfreed"},
  };
  for (const auto& c : cases) {
    const std::size_t allocations = live_allocations();
    CallResult r = scratch.call(1, {scalar(c.blocks).get()});
    EXPECT_EQ(r.error, c.error) << c.blocks;
    EXPECT_EQ(r.ok(), c.error.empty());
    // The module frees the blocks with odd index, so n blocks leave (n + 1) / 2. The cast comes
    // before the division, which therefore truncates: 5 gives 3 and 2 gives 1.
    EXPECT_EQ(r.scratch_left.allocations, static_cast<std::size_t>(c.blocks + 1) / 2);
    // The output array holds memory of its own and must be released before the counts are
    // compared.
    r.out.clear();
    EXPECT_EQ(live_allocations(), allocations);  // the host reclaimed it all the same
  }
}
