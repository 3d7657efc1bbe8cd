// h = valuetally(x) and h = valuetally(x, n): how often each value 1..n occurs
// in x, as a 1-by-n double row. Without n, n is the largest value in x.
//
// Every element becomes an unsigned 64-bit value v: floating-point elements by
// the count conversion, integer elements by sign or zero extension to 64 bits
// (so a negative integer is a huge v). A v of 0 or above n is refused.
#include <cstdint>
#include <type_traits>

#include "gateway/convert.h"
#include "gateway/mexapi.h"
#include "gateway/numeric.h"

namespace {

template <class T>
std::uint64_t value_of(T e) {
  if constexpr (std::is_floating_point_v<T>) {
    return toolbox::count_from_real(e);
  } else {
    return static_cast<std::uint64_t>(e);  // sign-extends the signed classes
  }
}

// The largest value of a non-empty x. Floating-point elements are compared
// before conversion, against the current maximum taken back to T, so a NaN or
// a negative element never replaces a maximum once it is set.
template <class T>
std::uint64_t maximum_of(const T* x, std::uint64_t count) {
  std::uint64_t max = value_of(x[0]);
  if constexpr (std::is_floating_point_v<T>) {
    T bound = static_cast<T>(max);
    auto replace_from = [&](std::uint64_t begin, std::uint64_t end) {
      for (std::uint64_t i = begin; i < end; ++i) {
        if (x[i] > bound) {
          max = value_of(x[i]);
          bound = static_cast<T>(max);
        }
      }
    };
    // A block in which no element is greater than the bound changes nothing;
    // that test runs without branches, and only blocks that pass it are
    // walked element by element.
    constexpr std::uint64_t kBlock = 64;
    std::uint64_t i = 1;
    for (; i + kBlock <= count; i += kBlock) {
      bool greater = false;
      for (std::uint64_t k = i; k < i + kBlock; ++k) greater |= x[k] > bound;
      if (greater) replace_from(i, i + kBlock);
    }
    replace_from(i, count);
  } else {
    for (std::uint64_t i = 1; i < count; ++i) {
      const std::uint64_t v = value_of(x[i]);
      max = v > max ? v : max;
    }
  }
  return max;
}

// The slot (v - 1) of an element, on the quick road: a floating-point element
// from 1 up to below 2^63 truncates as the count conversion does; every other
// one gives 2^64 - 1, above every width, and is looked at again by tally.
template <class T>
std::uint64_t quick_slot(T e) {
  if constexpr (std::is_floating_point_v<T>) {
    const bool plain = e >= T(1) && e < static_cast<T>(9223372036854775808.0);
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(plain ? e : T(0))) - 1;
  } else {
    return value_of(e) - 1;
  }
}

// Counts into the row. Four elements at a time share one bounds test; when it
// fails, the four are taken again one by one in order by the exact conversion,
// so that the first element out of bounds ends the call (whatever the four
// added before that is discarded with the row).
template <class T>
void tally(const T* x, std::uint64_t count, std::uint64_t width, double* h) {
  auto exact = [&](std::uint64_t i) {
    const std::uint64_t slot = value_of(x[i]) - 1;  // v = 0 wraps above every width
    if (slot >= width) mexErrMsgTxt("value out of bounds");
    h[slot] += 1.0;
  };
  std::uint64_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const std::uint64_t s0 = quick_slot(x[i]), s1 = quick_slot(x[i + 1]);
    const std::uint64_t s2 = quick_slot(x[i + 2]), s3 = quick_slot(x[i + 3]);
    const std::uint64_t hi01 = s0 > s1 ? s0 : s1, hi23 = s2 > s3 ? s2 : s3;
    if ((hi01 > hi23 ? hi01 : hi23) < width) {
      h[s0] += 1.0;
      h[s1] += 1.0;
      h[s2] += 1.0;
      h[s3] += 1.0;
    } else {
      for (std::uint64_t k = i; k < i + 4; ++k) exact(k);
    }
  }
  for (; i < count; ++i) exact(i);
}

// The width given as n: its one element read in its own class, a floating-point
// one by the count conversion, an integer, logical or character one as its value
// widened to 64 bits.
std::uint64_t width_from(const mxArray* n) {
  if (mxIsSparse(n) && mxGetJc(n)[1] == 0) return 0;  // a 1-by-1 sparse zero stores nothing
  const mxClassID cls = mxGetClassID(n);
  if (cls == mxLOGICAL_CLASS) return static_cast<std::uint64_t>(mxGetLogicals(n)[0]);
  if (cls == mxCHAR_CLASS) return static_cast<std::uint64_t>(mxGetChars(n)[0]);
  if (!toolbox::is_numeric_class(cls)) mexErrMsgTxt("n is not a supported type");
  std::uint64_t width = 0;
  toolbox::dispatch_numeric(cls, [&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    width = value_of(static_cast<const T*>(mxGetData(n))[0]);
  });
  return width;
}

// The tally row, 1-by-width and cleared, in the first output slot. A width the
// host cannot allocate ends the call inside the host.
double* create_row(mxArray* plhs[], std::uint64_t width) {
#if defined(TOOLBOX_HOST_OCTAVE)
  // Octave counts the bytes of a new array in its signed 64-bit index type
  // without an overflow check: a wider row would come back with a buffer
  // shorter than its width. Such widths get Octave's own refusal.
  if (width > static_cast<std::uint64_t>(INT64_MAX) / sizeof(double))
    mexErrMsgTxt("out of memory or dimension too large for Octave's index type");
#endif
  plhs[0] = mxCreateDoubleMatrix(1, static_cast<mwSize>(width), mxREAL);
  return mxGetPr(plhs[0]);
}

}  // namespace

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 1 || nrhs > 2) mexErrMsgTxt("Usage: h = valuetally(x, n)");
  const mxArray* x = prhs[0];
  const mxClassID cls = mxGetClassID(x);
  const std::uint64_t count = toolbox::element_count(x);
  if (mxIsSparse(x)) mexErrMsgTxt("Cannot handle sparse matrices.  Sorry.");

  std::uint64_t width = 0;
  double* h = nullptr;
  if (nrhs == 2) {
    const mxArray* n = prhs[1];
    if (toolbox::element_count(n) != 1) mexErrMsgTxt("n is not scalar.");
    width = width_from(n);
    h = create_row(plhs, width);
    if (!toolbox::is_numeric_class(cls)) mexErrMsgTxt("First argument is not a supported type");
  } else {
    if (!toolbox::is_numeric_class(cls)) mexErrMsgTxt("First argument is not a supported type");
    if (count > 0) {
      toolbox::dispatch_numeric(cls, [&](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        width = maximum_of(static_cast<const T*>(mxGetData(x)), count);
      });
    }
    h = create_row(plhs, width);  // an empty x gives a 1-by-0 row
  }

  const void* data = mxGetData(x);  // x is numeric here
  toolbox::dispatch_numeric(cls, [&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    tally(static_cast<const T*>(data), count, width, h);
  });
}
