// pairstore(p, q, P, Q, z, lbfgs_end): stores one new pair of columns into the
// two history matrices of an L-BFGS optimiser, in place: p goes into column
// lbfgs_end of P and q into the same column of Q, inside the very buffers the
// caller passed. Any other array sharing P's or Q's buffer sees the new values.
// Nothing is returned; z is read and its value unused.
//
// Every argument is checked before the first write, since a bad one would
// write outside the caller's arrays. lbfgs_end may hold more than one element:
// its first is the column.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "gateway/data.h"
#include "gateway/mexapi.h"
#include "gateway/numeric.h"

namespace {

constexpr std::uint64_t kMaxRows = 2147483647;  // rows are counted in 32 bits

// The first dimension, whatever width the build's dimensions have.
std::uint64_t first_dimension(const mxArray* a) { return static_cast<std::uint64_t>(mxGetDimensions(a)[0]); }

bool dense_double(const mxArray* a) { return mxIsDouble(a) && !mxIsSparse(a); }

// The value of a one-element array as mxGetScalar gives it; arrays with no
// such value (cells, structs, empties) give 0 without asking the host.
double scalar_of(const mxArray* a) {
  const bool has_value = mxIsNumeric(a) || mxIsLogical(a) || mxIsChar(a);
  return has_value && toolbox::element_count(a) > 0 ? mxGetScalar(a) : 0.0;
}

#if defined(TOOLBOX_HOST_OCTAVE)
// Octave hands a module the storage of a double matrix only when it holds the
// value as a full matrix or a scalar. A diagonal or permutation matrix, a range
// or a lazy index (what sort and find give) reaches the module as a converted
// copy, and a write into it would be lost. Such an M is refused with the name
// of its form (the name typeinfo gives); reading the form of the value the
// argument wraps converts nothing.
void refuse_converted_copy(const mxArray* M, const char* name) {
  const std::string held = M->as_octave_value().type_name();
  if (held == "matrix" || held == "scalar") return;
  char message[256];
  std::snprintf(message, sizeof message,
                "%s is held by Octave as a %s, which cannot be written in place; make it a full matrix "
                "first (%s = full (%s)).",
                name, held.c_str(), name, name);
  mexErrMsgTxt(message);
}
#endif

}  // namespace

void mexFunction(int, mxArray*[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 6) mexErrMsgTxt("Usage: pairstore(p, q, P, Q, z, lbfgs_end)");
  const mxArray* p_in = prhs[0];
  const mxArray* q_in = prhs[1];
  const mxArray* P_in = prhs[2];
  const mxArray* Q_in = prhs[3];
  (void)scalar_of(prhs[4]);  // z
  const double end = scalar_of(prhs[5]);
  if (!mxIsClass(prhs[5], "int32")) mexErrMsgTxt("lbfgs_end must be int32");

  if (toolbox::element_count(prhs[5]) == 0) mexErrMsgTxt("lbfgs_end must hold at least one element.");
  if (!dense_double(P_in)) mexErrMsgTxt("P must be a dense double matrix.");
  if (!dense_double(Q_in)) mexErrMsgTxt("Q must be a dense double matrix.");
#if defined(TOOLBOX_HOST_OCTAVE)
  // Octave stores complex elements interleaved and hands a module a separate
  // copy of the real part: a write into it would be lost.
  if (mxIsComplex(P_in) || mxIsComplex(Q_in)) mexErrMsgTxt("P and Q must be real.");
#endif
  const std::uint64_t height = first_dimension(P_in);
  if (height > kMaxRows) mexErrMsgTxt("P must have at most 2147483647 rows.");
  if (first_dimension(Q_in) != height) mexErrMsgTxt("Q must have as many rows as P.");
  if (!dense_double(p_in) || toolbox::element_count(p_in) < height)
    mexErrMsgTxt("p must be a dense double array with at least size(P,1) elements.");
  if (!dense_double(q_in) || toolbox::element_count(q_in) < height)
    mexErrMsgTxt("q must be a dense double array with at least size(P,1) elements.");
  const std::int64_t column = static_cast<std::int32_t>(end);
  const auto columns_P = static_cast<std::uint64_t>(mxGetN(P_in));
  const auto columns_Q = static_cast<std::uint64_t>(mxGetN(Q_in));
  if (column < 1 || static_cast<std::uint64_t>(column) > columns_P || static_cast<std::uint64_t>(column) > columns_Q)
    mexErrMsgTxt("lbfgs_end must be between 1 and the number of columns of P and Q.");
#if defined(TOOLBOX_HOST_OCTAVE)
  refuse_converted_copy(P_in, "P");
  if (Q_in != P_in) refuse_converted_copy(Q_in, "Q");
#endif

  // The data addresses last: in Octave, asking for them is what converts an
  // array held in another form.
  const double* p = static_cast<const double*>(toolbox::data_address(p_in));
  const double* q = static_cast<const double*>(toolbox::data_address(q_in));
  double* P = static_cast<double*>(toolbox::data_address(P_in));
  double* Q = static_cast<double*>(toolbox::data_address(Q_in));
  const auto rows = static_cast<std::int32_t>(mxGetDimensions(P_in)[0]);
  if (rows <= 0) return;
  const std::int64_t base = (column - 1) * rows;  // 64-bit: P may hold 2^31 elements or more
  for (std::int64_t i = 0; i < rows; ++i) {
    std::memcpy(Q + base + i, q + i, sizeof(double));  // Q first: P wins when P and Q are one array
    std::memcpy(P + base + i, p + i, sizeof(double));  // bit for bit
  }
}
