// r = successdraw(p, n): binomial draws, the number of successes in n trials
// of success probability p, element by element. Either argument may have one
// element, which is then paired with every element of the other. The result
// has n's class; the draws come from varigen, one call per element, so that
// element k of the result always receives the k-th draw of the call.
#include <cstdint>
#include <type_traits>

#include "gateway/convert.h"
#include "gateway/data.h"
#include "gateway/mexapi.h"
#include "gateway/numeric.h"
#include "gateway/uninit.h"
#include "gateway/varigen.h"

namespace {

const char kNotInteger[] = "n is not integer or out of 64-bit range";

// The count that one element of n passes to the library, in the width of the
// library routine that takes it. A double or single count must be a whole
// number from 0 to 2^64 - 1: its count conversion, converted back, must give
// the value again. Integer counts pass unchecked: the signed ones up to 32 bits
// and the unsigned ones up to 16 bits to the 32-bit routine, sign- or
// zero-extended; uint32 counts, which reach beyond the 32-bit routine's
// signed range, to the 64-bit one zero-extended (the two routines draw alike
// for counts below 2^31); 64-bit ones as their bit pattern.
std::uint64_t library_count(double v) {
  const std::uint64_t c = toolbox::count_from_double(v);
  if (static_cast<double>(c) != v) mexErrMsgTxt(kNotInteger);
  return c;
}
std::uint64_t library_count(float v) {
  const std::uint64_t c = toolbox::count_from_single(v);
  if (static_cast<float>(c) != v) mexErrMsgTxt(kNotInteger);
  return c;
}
std::int32_t library_count(std::int8_t v) { return v; }
std::int32_t library_count(std::uint8_t v) { return v; }
std::int32_t library_count(std::int16_t v) { return v; }
std::int32_t library_count(std::uint16_t v) { return v; }
std::int32_t library_count(std::int32_t v) { return v; }
std::uint64_t library_count(std::uint32_t v) { return v; }
std::uint64_t library_count(std::int64_t v) { return static_cast<std::uint64_t>(v); }
std::uint64_t library_count(std::uint64_t v) { return v; }

// One draw; stored into the result's class it keeps the low bits for the
// integer classes and rounds to nearest for double and single.
std::uint64_t binomial(std::uint64_t count, double p) { return BinoRand(count, p); }
std::int32_t binomial(std::int32_t count, double p) { return BinoRand32(count, p); }

// Elementwise: r[i] from (n[i], p[i]) for i = 0 .. k-1.
void RandBinom(void* r, const double* p, const void* n, mxClassID cls, std::uint64_t k) {
  toolbox::dispatch_numeric(cls, [&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    T* out = static_cast<T*>(r);
    const T* counts = static_cast<const T*>(n);
    for (std::uint64_t i = 0; i < k; ++i) out[i] = static_cast<T>(binomial(library_count(counts[i]), p[i]));
  });
}

// Every pair: r[i * P + j] from (n[i], p[j]), n outer, p inner. Each n[i] is
// converted and tested once, before its inner loop, even when P is 0.
void RandBinomCross(void* r, const double* p, std::uint64_t P, const void* n, std::uint64_t N, mxClassID cls) {
  toolbox::dispatch_numeric(cls, [&](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    T* out = static_cast<T*>(r);
    const T* counts = static_cast<const T*>(n);
    for (std::uint64_t i = 0; i < N; ++i, out += P) {
      const auto count = library_count(counts[i]);
      for (std::uint64_t j = 0; j < P; ++j) out[j] = static_cast<T>(binomial(count, p[j]));
    }
  });
}

// Dimension list equality, a position that one list lacks counting as 1.
bool same_dimensions(const mxArray* a, const mxArray* b) {
  const std::uint64_t na = mxGetNumberOfDimensions(a), nb = mxGetNumberOfDimensions(b);
  const mwSize* da = mxGetDimensions(a);
  const mwSize* db = mxGetDimensions(b);
  for (std::uint64_t k = 0; k < na || k < nb; ++k) {
    const std::uint64_t la = k < na ? static_cast<std::uint64_t>(da[k]) : 1;
    const std::uint64_t lb = k < nb ? static_cast<std::uint64_t>(db[k]) : 1;
    if (la != lb) return false;
  }
  return true;
}

// The argument whose dimensions the result takes: p when n has one element,
// otherwise n. When neither has one element the two must have the same
// dimensions; an empty p is refused beside an n of two or more elements,
// since nothing would be drawn into an n-shaped result.
const mxArray* result_shape(const mxArray* p, const mxArray* n) {
  const std::uint64_t P = toolbox::element_count(p), N = toolbox::element_count(n);
  if (N == 1) return p;
  if (P == 1 || (P == 0 && N == 0)) return n;
  if (P == 0 || !same_dimensions(p, n)) mexErrMsgTxt("P and N have mismatched array dimensions");
  return n;
}

}  // namespace

void mexFunction(int /*nlhs*/, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 2) mexErrMsgTxt("Usage: r = successdraw(p, n)");
  const mxArray* p = prhs[0];
  const mxArray* n = prhs[1];
  toolbox::settle_argument(p);
  toolbox::settle_argument(n);
  const mxArray* shape = result_shape(p, n);
  const mxClassID cls = mxGetClassID(n);
  if (!toolbox::is_numeric_class(cls)) mexErrMsgTxt("Second argument is not a supported type");

  mxArray* r = mxCreateNumericArrayE(mxGetNumberOfDimensions(shape), mxGetDimensions(shape), cls, mxREAL);
  plhs[0] = r;
  if (mxIsSparse(p) || mxIsSparse(n)) mexErrMsgTxt("Cannot handle sparse matrices.  Sorry.");
  if (!toolbox::is_numeric_class(mxGetClassID(p))) mexErrMsgTxt("First argument is not a supported type");

  const double* probabilities = toolbox::real_part_as_doubles(p);  // p in its own width
  const std::uint64_t P = toolbox::element_count(p), N = toolbox::element_count(n);
  if (P == 1 || N == 1)
    RandBinomCross(mxGetData(r), probabilities, P, mxGetData(n), N, cls);
  else
    RandBinom(mxGetData(r), probabilities, mxGetData(n), cls, P);
  if (!mxIsDouble(p)) mxFree(const_cast<double*>(probabilities));  // a converted copy
}
