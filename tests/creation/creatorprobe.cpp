// [B, wraps_value] = creatorprobe(kind, X, dims, stop): a test-only module that
// makes a result with one of the shared creators, of X's class and complexity,
// writes it (except a cleared one) and returns it; with stop true the call
// ends with an error once the result exists. wraps_value is 1 when the result
// is an Octave value handed back as it is, 0 for an ordinary array.
//
//   "cleared"    mxCreateNumericArray (mapped to the Octave-only creation)
//   "uncleared"  mxCreateNumericArrayE
//   "like"       create_numeric_like, laid out as X's storage
//   "sparse"     create_sparse_like, dims(1)-by-dims(2), X's values stored in
//                column order from the first row of the first column on
//   "own"        a double array of dims made as a value of a type of this
//                module's own, offered to the creation's check of what it
//                hands out: wraps_value 1 when that check let it through (an
//                ordinary array of the same values is returned otherwise)
//
// Written elements hold (k mod 100) + 1 in their real part and its negative
// in their imaginary part, k = 0, 1, ... in storage order.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gateway/mexapi.h"
#include "gateway/uninit.h"

namespace {

// A double matrix of Octave's, but for its table of virtual functions, which
// lies in this module: a value a module made, that the module's unloading
// would leave without its code.
class probe_matrix : public octave_matrix {
 public:
  using octave_matrix::octave_matrix;
  octave_base_value* clone() const override { return new probe_matrix(*this); }
  octave_base_value* empty_clone() const override { return new probe_matrix(); }
};

template <class T>
void write_part(void* part, std::uint64_t n, std::uint64_t stride, std::uint64_t offset, double sign) {
  T* p = static_cast<T*>(part);
  for (std::uint64_t k = 0; k < n; ++k) p[k * stride + offset] = static_cast<T>(sign * static_cast<double>(k % 100 + 1));
}

void write_parts(mxClassID cls, const Storage& layout, void* const made[2], std::uint64_t n) {
  const bool pairs = layout.complex && layout.parts == 1;
  for (int p = 0; p < (layout.complex ? 2 : 1); ++p) {
    void* part = pairs ? made[0] : made[p];
    const std::uint64_t stride = pairs ? 2 : 1;
    const std::uint64_t offset = pairs ? static_cast<std::uint64_t>(p) : 0;
    const double sign = p == 0 ? 1 : -1;
    switch (cls) {
      case mxDOUBLE_CLASS: write_part<double>(part, n, stride, offset, sign); break;
      case mxSINGLE_CLASS: write_part<float>(part, n, stride, offset, sign); break;
      case mxINT8_CLASS: write_part<std::int8_t>(part, n, stride, offset, sign); break;
      case mxUINT8_CLASS: write_part<std::uint8_t>(part, n, stride, offset, sign); break;
      case mxINT16_CLASS: write_part<std::int16_t>(part, n, stride, offset, sign); break;
      case mxUINT16_CLASS: write_part<std::uint16_t>(part, n, stride, offset, sign); break;
      case mxINT32_CLASS: write_part<std::int32_t>(part, n, stride, offset, sign); break;
      case mxUINT32_CLASS: write_part<std::uint32_t>(part, n, stride, offset, sign); break;
      case mxINT64_CLASS: write_part<std::int64_t>(part, n, stride, offset, sign); break;
      default: write_part<std::uint64_t>(part, n, stride, offset, sign); break;
    }
  }
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs != 4 || !mxIsChar(prhs[0]) || !mxIsDouble(prhs[2])) mexErrMsgTxt("creatorprobe(kind, X, dims, stop)");
  char name[16] = {0};
  mxGetString(prhs[0], name, sizeof name);
  const std::string kind = name;
  const mxArray* x = prhs[1];
  Storage layout = storage_of(x);
  const mxClassID cls = mxGetClassID(x);
  const double* d = mxGetPr(prhs[2]);
  std::vector<mwSize> dims(mxGetNumberOfElements(prhs[2]));
  std::uint64_t n = 1;
  for (std::size_t i = 0; i < dims.size(); ++i) {
    dims[i] = static_cast<mwSize>(d[i]);
    n *= static_cast<std::uint64_t>(d[i]);
  }
  const mwSize nd = static_cast<mwSize>(dims.size());
  const mxComplexity complexity = layout.complex ? mxCOMPLEX : mxREAL;

  mxArray* b = nullptr;
  bool let_through = false;  // "own": the value handed out as it is
  if (kind == "cleared") {
    b = mxCreateNumericArray(nd, dims.data(), cls, complexity);
  } else if (kind == "uncleared") {
    b = mxCreateNumericArrayE(nd, dims.data(), cls, complexity);
    Storage separate = layout;
    separate.parts = layout.complex ? 2 : 1;
    void* made[2] = {mxGetData(b), layout.complex ? mxGetImagData(b) : nullptr};
    write_parts(cls, separate, made, n);
  } else if (kind == "like") {
    void* made[2] = {nullptr, nullptr};
    b = create_numeric_like(nd, dims.data(), cls, layout, made);
    if (n > 0) write_parts(cls, layout, made, n);
  } else if (kind == "sparse") {
    const std::uint64_t m = static_cast<std::uint64_t>(dims[0]), cols = static_cast<std::uint64_t>(dims[1]);
    const std::uint64_t nz = static_cast<std::uint64_t>(mxGetNumberOfElements(x));
    void* values[2] = {nullptr, nullptr};
    mwIndex* ir = nullptr;
    mwIndex* jc = nullptr;
    b = create_sparse_like(dims[0], dims[1], static_cast<mwSize>(nz), x, layout, values, &ir, &jc);
    for (int p = 0; p < layout.parts; ++p)
      if (nz > 0) std::memcpy(values[p], layout.part[p], static_cast<std::size_t>(nz * layout.element_bytes));
    for (std::uint64_t k = 0; k < nz; ++k) ir[k] = static_cast<mwIndex>(k % m);
    for (std::uint64_t j = 0; j <= cols; ++j) jc[j] = static_cast<mwIndex>(j * m < nz ? j * m : nz);
  } else if (kind == "own") {
    const dim_vector dv = toolbox_octave::dim_vector_of(nd, dims.data());
    NDArray values(dv);
    for (std::uint64_t k = 0; k < n; ++k) values(static_cast<octave_idx_type>(k)) = static_cast<double>(k % 100 + 1);
    const octave_value own(new probe_matrix(values));
    void* storage = nullptr;
    b = toolbox_octave::held_if_as_asked(own, mxDOUBLE_CLASS, false, false, dv, &storage);
    let_through = b != nullptr;
    if (!b) {
      b = mxCreateNumericArray(nd, dims.data(), mxDOUBLE_CLASS, mxREAL);
      if (n > 0) std::memcpy(mxGetData(b), values.data(), static_cast<std::size_t>(n * sizeof(double)));
    }
  } else {
    mexErrMsgTxt("creatorprobe: unknown kind");
  }
  plhs[0] = b;
  const bool wraps = kind == "own" ? let_through : b->is_octave_value();
  if (nlhs > 1) plhs[1] = mxCreateDoubleScalar(wraps ? 1 : 0);
  if (mxGetScalar(prhs[3]) != 0) mexErrMsgTxt("stopped after creating the result");
}
