// The uncleared creators, compiled into this test and called inside a call
// scope of the stand-in host, whose fresh memory is poisoned: what they hand
// out is not cleared, they reach the host in a fixed order of operations,
// empty and complex requests come out right, and sizes that overflow are
// refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gateway/uninit.h"
#include "host/harness.h"

using namespace standin;

namespace {

// Calls the creators directly between begin_call and the end of that call, then compares the
// buffers with the host's poison byte and its counts of live bytes. Cleared bytes mark what the
// host's own creator made, and poisoned bytes mark what the resize added. Traces fix the sequence
// of host operations, and refusals arrive as HostError. SetUp and TearDown bracket each test, so
// arrays or allocations that outlive the call make it fail.
const char kTooLarge[] = "Requested array exceeds the maximum possible variable size.";

// Each test runs inside one call of the host, which it ends itself.
class UnclearedCreation : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counted before the call begins, so TearDown can demand the same numbers once the call is
    // over.
    arrays_ = live_arrays();
    allocations_ = live_allocations();
    begin_call();
  }
  void TearDown() override {
    // A failed ASSERT leaves the test with its call still open; it has to be ended before the
    // counts are compared.
    if (in_call()) abort_call();
    EXPECT_EQ(live_arrays(), arrays_);
    EXPECT_EQ(live_allocations(), allocations_);
  }

 private:
  std::size_t arrays_ = 0, allocations_ = 0;
};

// Bytes [from, to) of a buffer all hold the poison of fresh memory.
bool poisoned(const void* buffer, std::size_t from, std::size_t to) {
  const unsigned char* b = static_cast<const unsigned char*>(buffer);
  for (std::size_t i = from; i < to; ++i)
    if (b[i] != kPoison) return false;
  // An empty range yields false, so a check with wrong bounds cannot pass without looking at a
  // byte.
  return from < to;
}

bool cleared(const void* buffer, std::size_t bytes) {
  const unsigned char* b = static_cast<const unsigned char*>(buffer);
  for (std::size_t i = 0; i < bytes; ++i)
    if (b[i] != 0) return false;
  return true;
}

using Ops = std::vector<std::string>;

}  // namespace

TEST_F(UnclearedCreation, ArrayKeepsTheOneCreatedElementAndLeavesTheRestUncleared) {
  struct Case {
    Dims dims;
    mxClassID cls;
    std::size_t element_size;
  };
  for (const Case& c : {Case{{4, 5}, mxDOUBLE_CLASS, 8}, Case{{3, 2, 7}, mxINT8_CLASS, 1},
                        Case{{9, 1}, mxUINT16_CLASS, 2}, Case{{2, 2, 2, 2}, mxSINGLE_CLASS, 4},
                        Case{{1, 6}, mxUINT64_CLASS, 8}}) {
    const std::size_t before = live_bytes();
    mxArray* a = mxCreateNumericArrayE(c.dims.size(), c.dims.data(), c.cls, mxREAL);
    std::size_t count = 1;
    for (std::size_t d : c.dims) count *= d;
    // For {4, 5} double this is 20 * 8 = 160 bytes: the first 8 must be zero and bytes 8 to 159
    // poison.
    const std::size_t bytes = count * c.element_size;
    EXPECT_EQ(dims(a), c.dims);
    EXPECT_EQ(mxGetClassID(a), c.cls);
    EXPECT_FALSE(mxIsComplex(a));
    EXPECT_EQ(mxGetImagData(a), nullptr);
    EXPECT_EQ(live_bytes() - before, bytes) << "one buffer of the full size, the scratch list freed";
    EXPECT_TRUE(cleared(mxGetData(a), c.element_size)) << "the element the host created";
    EXPECT_TRUE(poisoned(mxGetData(a), c.element_size, bytes)) << "every other byte as allocated";
    EXPECT_TRUE(has_poison(a));
  }
  // Ends the call with no outputs; the arrays made above are left to the host, and TearDown checks
  // that none remain.
  end_call(nullptr, 0);
}

TEST_F(UnclearedCreation, ComplexityOneResizesBothBuffersAndZeroOnlyTheReal) {
  const Dims d{3, 4};
  std::size_t before = live_bytes();
  mxArray* re = mxCreateNumericArrayE(d.size(), d.data(), mxINT32_CLASS, mxREAL);
  // 3 * 4 elements of 4 bytes make 48; the complex array below has two such buffers, 96 in all.
  EXPECT_EQ(live_bytes() - before, 48u);
  EXPECT_FALSE(mxIsComplex(re));
  EXPECT_EQ(mxGetImagData(re), nullptr);

  // Measured afresh because the real array is still alive.
  before = live_bytes();
  mxArray* cx = mxCreateNumericArrayE(d.size(), d.data(), mxINT32_CLASS, mxCOMPLEX);
  EXPECT_EQ(live_bytes() - before, 96u);
  ASSERT_TRUE(mxIsComplex(cx));
  EXPECT_TRUE(cleared(mxGetData(cx), 4) && cleared(mxGetImagData(cx), 4));
  EXPECT_TRUE(poisoned(mxGetData(cx), 4, 48));
  EXPECT_TRUE(poisoned(mxGetImagData(cx), 4, 48));
  end_call(nullptr, 0);
}

TEST_F(UnclearedCreation, ArrayStepsReachTheHostInOrder) {
  const Dims d{5, 6};
  trace_begin();
  mxCreateNumericArrayE(d.size(), d.data(), mxDOUBLE_CLASS, mxREAL);
  const Ops real = trace_end();
  // The array is created first and given its requested dimensions afterwards, with the scratch
  // list freed once they are set. The data buffer is then fetched, resized and put back, since a
  // resize may move it.
  EXPECT_EQ(real, (Ops{"mxMalloc", "mxCreateNumericArray_730", "mxGetElementSize", "mxSetDimensions_730", "mxFree",
                       "mxGetData", "mxRealloc", "mxSetData"}));
  trace_begin();
  mxCreateNumericArrayE(d.size(), d.data(), mxDOUBLE_CLASS, mxCOMPLEX);
  const Ops complex = trace_end();
  // A complex request repeats the real sequence and then treats the imaginary buffer in the same
  // way.
  Ops expected = real;
  for (const char* op : {"mxGetPi", "mxRealloc", "mxSetPi"}) expected.push_back(op);
  EXPECT_EQ(complex, expected);
  end_call(nullptr, 0);
}

TEST_F(UnclearedCreation, MatrixFormsHoldEightBytesAnElementWhateverTheClass) {
  std::size_t before = live_bytes();
  trace_begin();
  mxArray* a = mxCreateNumericMatrixE(3, 5, mxINT8_CLASS, mxCOMPLEX);
  const Ops ops = trace_end();
  // The host's matrix creation goes through its array creation.
  EXPECT_EQ(ops, (Ops{"mxCreateNumericMatrix_730", "mxCreateNumericArray_730", "mxSetM_730", "mxSetN_730", "mxGetPr", "mxRealloc", "mxSetPr",
                      "mxGetPi", "mxRealloc", "mxSetPi"}));
  EXPECT_EQ(dims(a), (Dims{3, 5}));
  EXPECT_EQ(mxGetClassID(a), mxINT8_CLASS);
  EXPECT_TRUE(mxIsComplex(a));
  // Two parts of 15 elements at 8 bytes give 240, although int8 itself needs just 15 bytes a part.
  EXPECT_EQ(live_bytes() - before, 2u * 3 * 5 * 8);
  // The host cleared one int8 element, so poison starts at byte 1 of each 120-byte buffer.
  EXPECT_TRUE(poisoned(mxGetData(a), 1, 120) && poisoned(mxGetImagData(a), 1, 120));

  before = live_bytes();
  mxArray* d = mxCreateDoubleMatrixE(4, 2, mxREAL);
  EXPECT_EQ(mxGetClassID(d), mxDOUBLE_CLASS);
  EXPECT_EQ(dims(d), (Dims{4, 2}));
  EXPECT_FALSE(mxIsComplex(d));
  EXPECT_EQ(live_bytes() - before, 64u);
  EXPECT_TRUE(cleared(mxGetData(d), 8) && poisoned(mxGetData(d), 8, 64));
  end_call(nullptr, 0);
}

TEST_F(UnclearedCreation, ZeroLengthGivesAnEmptyArrayOfTheRequestedDimensions) {
  for (const Dims& d : {Dims{0, 0}, Dims{3, 0, 2}, Dims{0, 5}, Dims{2, 3, 0}}) {
    for (mxComplexity c : {mxREAL, mxCOMPLEX}) {
      // Each request must leave this figure unchanged: even the element the host first created is
      // gone after the resize.
      const std::size_t before = live_bytes();
      mxArray* a = mxCreateNumericArrayE(d.size(), d.data(), mxUINT32_CLASS, c);
      EXPECT_EQ(dims(a), d);
      EXPECT_EQ(mxGetNumberOfElements(a), 0u);
      EXPECT_EQ(mxGetClassID(a), mxUINT32_CLASS);
      // A complex request stays complex although it has no elements.
      EXPECT_EQ(mxIsComplex(a), c == mxCOMPLEX);
      EXPECT_EQ(live_bytes(), before) << "buffers resized to zero bytes";
      EXPECT_FALSE(has_poison(a));
    }
  }
  mxArray* m = mxCreateDoubleMatrixE(0, 7, mxREAL);
  EXPECT_EQ(dims(m), (Dims{0, 7}));
  EXPECT_EQ(mxGetNumberOfElements(m), 0u);
  end_call(nullptr, 0);
}

TEST_F(UnclearedCreation, SizesThatOverflowAreRefused) {
  // With a 64-bit size_t, 2^32 * 2^32 wraps to 0, so an unchecked product would look like a
  // request for an empty array.
  const std::size_t big = std::size_t{1} << 32;
  struct Case {
    const char* what;
    Dims dims;
    mxClassID cls;
  };
  // The first two overflow in the element count. The last two have counts that fit, 2^61 and 2^63,
  // and overflow when multiplied by 8 and by 2 bytes, each time to exactly 2^64.
  for (const Case& c : {Case{"element count", {big, big}, mxINT8_CLASS},
                        Case{"element count, three lengths", {big, 2, big}, mxINT8_CLASS},
                        Case{"byte count", {std::size_t{1} << 61, 1}, mxDOUBLE_CLASS},
                        Case{"byte count, 2-byte class", {std::size_t{1} << 32, std::size_t{1} << 31}, mxINT16_CLASS}}) {
    try {
      mxCreateNumericArrayE(c.dims.size(), c.dims.data(), c.cls, mxREAL);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const HostError& e) {
      EXPECT_EQ(std::string(e.what()), kTooLarge) << c.what;
    }
  }
  // At 8 bytes an element these come to 2^64 and 2^65 bytes, which both wrap to 0.
  for (std::size_t m : {std::size_t{1} << 61, std::size_t{1} << 62}) {
    try {
      mxCreateDoubleMatrixE(m, 1, mxREAL);
      ADD_FAILURE() << m << "-by-1: accepted";
    } catch (const HostError& e) {
      EXPECT_EQ(std::string(e.what()), kTooLarge);
    }
  }
  try {
    mxCreateNumericMatrixE(big, big, mxUINT8_CLASS, mxREAL);
    ADD_FAILURE() << "2^32-by-2^32: accepted";
  } catch (const HostError& e) {
    EXPECT_EQ(std::string(e.what()), kTooLarge);
  }
  // The refusals were caught inside one open call, so it is aborted here to end it before TearDown
  // compares the counts.
  abort_call();
}
