// Result creation in GNU Octave at no more than the host's own cost.
//
// Octave copies every array made by mxCreate* into storage of its own when the
// call returns, and hands a complex array to a module in separate parts by
// copying it first. An array that wraps an Octave value is handed back as it
// is, and its storage is Octave's own. So large results are made here as
// Octave values over storage that Octave's arrays adopt (allocated as Octave's
// allocator would), cleared only where the creator's contract asks for it, and
// complex results keep Octave's interleaved layout, which the module writes
// directly.
//
// A result must be freed when a call stops after creating it, so the value is
// passed once through the builtin conversion to its own class, which returns
// the same value (no copy) as an array that the call's cleanup holds. The
// temporary wrapper is freed on every path, a failing one included.
//
// Only gateway/mexapi.h includes this file, in the Octave flavour. Octave's
// mex.h names mxArray void for C; C++ code that also reaches its array class
// takes the same declarations from mexproto.h, with mxArray that class.
#pragma once

#include <octave/mxarray.h>
#include <octave/ov.h>
#include <octave/CNDArray.h>
#include <octave/CSparse.h>
#include <octave/dNDArray.h>
#include <octave/dSparse.h>
#include <octave/fCNDArray.h>
#include <octave/fNDArray.h>
#include <octave/int16NDArray.h>
#include <octave/int32NDArray.h>
#include <octave/int64NDArray.h>
#include <octave/int8NDArray.h>
#include <octave/uint16NDArray.h>
#include <octave/uint32NDArray.h>
#include <octave/uint64NDArray.h>
#include <octave/uint8NDArray.h>
#include <octave/ov-cx-mat.h>
#include <octave/ov-cx-sparse.h>
#include <octave/ov-flt-cx-mat.h>
#include <octave/ov-flt-re-mat.h>
#include <octave/ov-int16.h>
#include <octave/ov-int32.h>
#include <octave/ov-int64.h>
#include <octave/ov-int8.h>
#include <octave/ov-re-mat.h>
#include <octave/ov-re-sparse.h>
#include <octave/ov-uint16.h>
#include <octave/ov-uint32.h>
#include <octave/ov-uint64.h>
#include <octave/ov-uint8.h>

#include <octave/mexproto.h>

#include <sys/mman.h>

#include <complex>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace toolbox_octave {

static_assert(sizeof(mwIndex) == sizeof(octave_idx_type), "sparse indices are Octave's index type");

// Results of fewer elements are made by the ordinary creation: their copy on
// return costs less than the hand-over through the interpreter.
constexpr std::uint64_t kAdoptedElements = std::uint64_t{1} << 15;

inline const char* numeric_class_name(mxClassID c) {
  switch (c) {
    case mxDOUBLE_CLASS: return "double";
    case mxSINGLE_CLASS: return "single";
    case mxINT8_CLASS: return "int8";
    case mxUINT8_CLASS: return "uint8";
    case mxINT16_CLASS: return "int16";
    case mxUINT16_CLASS: return "uint16";
    case mxINT32_CLASS: return "int32";
    case mxUINT32_CLASS: return "uint32";
    case mxINT64_CLASS: return "int64";
    case mxUINT64_CLASS: return "uint64";
    default: return nullptr;
  }
}

// The element count of the dimensions, or false when a dimension is negative
// or the count reaches 2^53 (beyond any allocation; the ordinary creation
// refuses such requests with Octave's own message).
inline bool element_count(mwSize ndim, const mwSize* dims, std::uint64_t& n) {
  n = 1;
  for (mwSize i = 0; i < ndim; ++i) {
    if (dims[i] < 0 || __builtin_mul_overflow(n, static_cast<std::uint64_t>(dims[i]), &n)) return false;
  }
  return n < (std::uint64_t{1} << 53);
}

// True when an array of this class and these dimensions is made as an Octave value.
inline bool worth_adopting(mwSize ndim, const mwSize* dims, mxClassID cls) {
  std::uint64_t n;
  return numeric_class_name(cls) && element_count(ndim, dims, n) && n >= kAdoptedElements;
}

inline dim_vector dim_vector_of(mwSize ndim, const mwSize* dims) {
  dim_vector dv;
  dv.resize(ndim < 2 ? 2 : static_cast<int>(ndim), 1);
  for (mwSize i = 0; i < ndim; ++i) dv(static_cast<int>(i)) = dims[i];
  return dv;
}

// The value v as an array that the call's cleanup holds, sharing v's storage.
inline mxArray* held_by_the_call(const octave_value& v, const char* class_name) {
  const std::unique_ptr<mxArray> wrapper(new mxArray(MX_HAS_INTERLEAVED_COMPLEX, v));
  const std::unique_ptr<mxArray, void (*)(mxArray*)> name(mxCreateString(class_name), mxDestroyArray);
  mxArray* args[2] = {name.get(), wrapper.get()};
  mxArray* held[1] = {nullptr};
  mexCallMATLAB(1, held, 2, args, "builtin");
  return held[0];
}

// Storage that Octave's arrays adopt: their own allocator's, so that they free it.
//
// Storage of many megabytes comes from fresh pages, each faulted in on its
// first write; the host allows huge pages where asked for (madvise), and
// asking for them on the whole 2 MiB pages of the buffer makes its faults
// some five hundred times fewer.
constexpr std::uintptr_t kHugePage = std::uintptr_t{1} << 21;

inline void ask_for_huge_pages(void* p, std::size_t bytes) {
  if (bytes < 2 * kHugePage) return;
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(p) + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kHugePage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

template <class T>
T* adoptable_storage(std::uint64_t n, bool cleared) {
  T* p = std::allocator<T>().allocate(static_cast<std::size_t>(n));
  const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(T);
  ask_for_huge_pages(p, bytes);
  if (cleared) std::memset(static_cast<void*>(p), 0, bytes);
  return p;
}

// An Octave value of representation R over an array V of element T in new
// storage; *storage is its first element. The representation is made
// directly: the value's own constructors would look at the (unwritten)
// elements to narrow it, a complex array whose imaginary parts read as zero
// to a real copy.
template <class R, class V, class T>
octave_value adopted_value(const dim_vector& dv, std::uint64_t n, bool cleared, void** storage) {
  T* p = adoptable_storage<T>(n, cleared);
  std::unique_ptr<Array<T>> a;
  try {
    a.reset(new Array<T>(p, dv));
  } catch (...) {
    std::allocator<T>().deallocate(p, static_cast<std::size_t>(n));
    throw;
  }
  *storage = p;
  return octave_value(new R(V(*a)));
}

inline octave_value adopted_numeric(mxClassID cls, bool complex, const dim_vector& dv, std::uint64_t n, bool cleared,
                                    void** storage) {
  switch (cls) {
    case mxDOUBLE_CLASS:
      return complex
                 ? adopted_value<octave_complex_matrix, ComplexNDArray, std::complex<double>>(dv, n, cleared, storage)
                 : adopted_value<octave_matrix, NDArray, double>(dv, n, cleared, storage);
    case mxSINGLE_CLASS:
      return complex ? adopted_value<octave_float_complex_matrix, FloatComplexNDArray, std::complex<float>>(
                           dv, n, cleared, storage)
                     : adopted_value<octave_float_matrix, FloatNDArray, float>(dv, n, cleared, storage);
    case mxINT8_CLASS: return adopted_value<octave_int8_matrix, int8NDArray, octave_int8>(dv, n, cleared, storage);
    case mxUINT8_CLASS: return adopted_value<octave_uint8_matrix, uint8NDArray, octave_uint8>(dv, n, cleared, storage);
    case mxINT16_CLASS: return adopted_value<octave_int16_matrix, int16NDArray, octave_int16>(dv, n, cleared, storage);
    case mxUINT16_CLASS:
      return adopted_value<octave_uint16_matrix, uint16NDArray, octave_uint16>(dv, n, cleared, storage);
    case mxINT32_CLASS: return adopted_value<octave_int32_matrix, int32NDArray, octave_int32>(dv, n, cleared, storage);
    case mxUINT32_CLASS:
      return adopted_value<octave_uint32_matrix, uint32NDArray, octave_uint32>(dv, n, cleared, storage);
    case mxINT64_CLASS: return adopted_value<octave_int64_matrix, int64NDArray, octave_int64>(dv, n, cleared, storage);
    default: return adopted_value<octave_uint64_matrix, uint64NDArray, octave_uint64>(dv, n, cleared, storage);
  }
}

// Octave's conversions take a complex value whose imaginary parts read as
// zero to a real copy: the first element of new complex storage is given an
// imaginary part until the caller writes it.
inline void mark_complex(mxClassID cls, void* pairs) {
  if (cls == mxSINGLE_CLASS)
    *static_cast<std::complex<float>*>(pairs) = std::complex<float>(0, 1);
  else
    *static_cast<std::complex<double>*>(pairs) = std::complex<double>(0, 1);
}

// The array that the call holds for v, of v's class, complexity and element
// count, with *storage updated to its storage (Octave's conversions take a
// one-element array to a scalar of its own); otherwise it is freed and null.
inline mxArray* held_over(const octave_value& v, mxClassID cls, bool complex, void** storage) {
  mxArray* held = held_by_the_call(v, numeric_class_name(cls));
  if (held && held->is_octave_value() && held->get_class_id() == cls && (held->is_complex() != 0) == complex &&
      held->get_number_of_elements() == v.numel()) {
    if (const void* p = mxArray::as_octave_value(held).mex_get_data(cls, complex ? mxCOMPLEX : mxREAL)) {
      *storage = const_cast<void*>(p);
      return held;
    }
  }
  mxDestroyArray(held);
  return nullptr;
}

// A numeric array made as an Octave value, or null when Octave's allocator
// cannot supply it (the caller then takes the ordinary creation, which
// refuses with the host's own message). *storage receives the first element
// (for a complex array, the first of the interleaved real and imaginary pairs).
inline mxArray* adopted_numeric_array(mwSize ndim, const mwSize* dims, mxClassID cls, bool complex, bool cleared,
                                      void** storage) {
  std::uint64_t n;
  if (!numeric_class_name(cls) || !element_count(ndim, dims, n) || (complex && n == 0)) return nullptr;
  octave_value v;
  try {
    v = adopted_numeric(cls, complex, dim_vector_of(ndim, dims), n, cleared, storage);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (complex) mark_complex(cls, *storage);
  return held_over(v, cls, complex, storage);
}

// A real numeric array made by Octave's builtin zeros (called through
// "builtin", so that no user function of that name runs), cleared, held by
// the call. Where Octave's allocator cannot supply a large result, zeros
// refuses it with Octave's own message, as results were always refused.
inline mxArray* made_by_zeros(mwSize ndim, const mwSize* dims, mxClassID cls) {
  const mwSize shown = ndim < 2 ? 2 : ndim;
  const std::unique_ptr<mxArray, void (*)(mxArray*)> size(mxCreateDoubleMatrix(1, shown, mxREAL), mxDestroyArray);
  double* s = mxGetPr(size.get());
  for (mwSize i = 0; i < shown; ++i) s[i] = i < ndim ? static_cast<double>(dims[i]) : 1.0;
  const std::unique_ptr<mxArray, void (*)(mxArray*)> name(mxCreateString("zeros"), mxDestroyArray);
  const std::unique_ptr<mxArray, void (*)(mxArray*)> class_name(mxCreateString(numeric_class_name(cls)),
                                                                 mxDestroyArray);
  mxArray* args[3] = {name.get(), size.get(), class_name.get()};
  mxArray* made[1] = {nullptr};
  mexCallMATLAB(1, made, 3, args, "builtin");
  return made[0];
}

// A large real numeric array made as an Octave value, cleared or not, or by
// zeros when Octave's allocator cannot supply it; null for any other request.
inline mxArray* large_real_array(mwSize ndim, const mwSize* dims, mxClassID cls, bool cleared) {
  if (!worth_adopting(ndim, dims, cls)) return nullptr;
  void* storage;
  if (mxArray* a = adopted_numeric_array(ndim, dims, cls, false, cleared, &storage)) return a;
  return made_by_zeros(ndim, dims, cls);
}

// The cleared creation that mxCreateNumericArray and its matrix forms map to.
// Complex arrays take the ordinary creation: a module reaches their parts
// through mxGetPi, which Octave answers with a copy in separate parts.
inline mxArray* create_numeric_array(mwSize ndim, const mwSize* dims, mxClassID cls, mxComplexity c) {
  if (c == mxREAL)
    if (mxArray* a = large_real_array(ndim, dims, cls, true)) return a;
  return mxCreateNumericArray(ndim, dims, cls, c);
}

inline mxArray* create_numeric_matrix(mwSize m, mwSize n, mxClassID cls, mxComplexity c) {
  const mwSize dims[2] = {m, n};
  return create_numeric_array(2, dims, cls, c);
}

inline mxArray* create_double_matrix(mwSize m, mwSize n, mxComplexity c) {
  return create_numeric_matrix(m, n, mxDOUBLE_CLASS, c);
}

// The interleaved storage of a complex numeric array that wraps an Octave
// value (every argument of a call does), or null.
// The value's own storage is asked for, so the pointer stays valid while the
// argument lives; values without such storage (diagonal matrices) give null.
//
// Octave takes an ordinary complex result whose imaginary parts are all zero
// back as a real array; a result made as an Octave value keeps its
// complexity. So an array whose imaginary parts are all zero (made with
// complex(x, 0)) gives null too, and a command that carries its values over
// takes it in separate parts, as before.
template <class T>
bool some_imaginary_part(const void* pairs, std::uint64_t n) {
  const std::complex<T>* z = static_cast<const std::complex<T>*>(pairs);
  for (std::uint64_t i = 0; i < n; ++i)
    if (z[i].imag() != 0) return true;
  return false;
}

inline const void* interleaved_storage(const mxArray* a) {
  if (!a->is_octave_value() || !a->is_complex() || a->is_sparse()) return nullptr;
  const mxClassID cls = a->get_class_id();
  if (cls != mxDOUBLE_CLASS && cls != mxSINGLE_CLASS) return nullptr;
  const void* pairs = mxArray::as_octave_value(a).mex_get_data(cls, mxCOMPLEX);
  if (!pairs) return nullptr;
  const std::uint64_t n = static_cast<std::uint64_t>(a->get_number_of_elements());
  const bool kept = cls == mxDOUBLE_CLASS ? some_imaginary_part<double>(pairs, n) : some_imaginary_part<float>(pairs, n);
  return kept ? pairs : nullptr;
}

// An uncleared sparse m-by-n array of element T (value type V) with room for
// nzmax elements, made as an Octave value; values[0], *ir and *jc receive its
// storage. Null when Octave's allocator cannot supply it.
template <class R, class V, class T>
mxArray* adopted_sparse_of(mwSize m, mwSize n, std::uint64_t room, void* values[2], mwIndex** ir, mwIndex** jc) {
  const std::size_t columns = static_cast<std::size_t>(n) + 1;
  T* d = nullptr;
  octave_idx_type* r = nullptr;
  octave_idx_type* c = nullptr;
  octave_value v;
  try {
    d = adoptable_storage<T>(room, false);
    r = adoptable_storage<octave_idx_type>(room, false);
    c = adoptable_storage<octave_idx_type>(columns, true);
    // A valid pattern until the caller writes its own: conversions read the
    // element count and may read the stored values. One element at the last
    // column's first row (whose imaginary part mark_complex sets).
    if (m > 0 && n > 0) {
      c[n] = 1;
      r[0] = 0;
    }
    const std::unique_ptr<Sparse<T>> s(
        new Sparse<T>(dim_vector(m, n), static_cast<octave_idx_type>(room), d, r, c));
    d = nullptr;  // the array owns them now
    r = nullptr;
    c = nullptr;
    values[0] = s->data();
    v = octave_value(new R(V(*s)));
  } catch (const std::bad_alloc&) {
    if (d) std::allocator<T>().deallocate(d, static_cast<std::size_t>(room));
    if (r) std::allocator<octave_idx_type>().deallocate(r, static_cast<std::size_t>(room));
    if (c) std::allocator<octave_idx_type>().deallocate(c, columns);
    return nullptr;
  }
  if (v.iscomplex()) mark_complex(mxDOUBLE_CLASS, values[0]);
  mxArray* held = held_over(v, mxDOUBLE_CLASS, v.iscomplex(), &values[0]);
  if (held) {
    const octave_value kept = mxArray::as_octave_value(held);
    *ir = reinterpret_cast<mwIndex*>(const_cast<octave_idx_type*>(kept.mex_get_ir()));
    *jc = reinterpret_cast<mwIndex*>(const_cast<octave_idx_type*>(kept.mex_get_jc()));
  }
  return held;
}

// An uncleared sparse double array made as an Octave value: a large real one,
// and a complex one whose values the caller writes interleaved. Null for
// every other request (the caller then creates it as usual), and when the
// allocator cannot supply it.
inline mxArray* adopted_sparse(mwSize m, mwSize n, mwSize nzmax, bool complex, bool interleaved, void* values[2],
                               mwIndex** ir, mwIndex** jc) {
  if (m < 0 || n < 0 || nzmax < 0 || n >= (mwSize{1} << 60) || nzmax >= (mwSize{1} << 58)) return nullptr;
  if (complex && !interleaved) return nullptr;
  const std::uint64_t room = nzmax > 0 ? static_cast<std::uint64_t>(nzmax) : 1;
  if (!complex && room + static_cast<std::uint64_t>(n) < kAdoptedElements) return nullptr;
  return complex ? adopted_sparse_of<octave_sparse_complex_matrix, SparseComplexMatrix, std::complex<double>>(
                       m, n, room, values, ir, jc)
                 : adopted_sparse_of<octave_sparse_matrix, SparseMatrix, double>(m, n, room, values, ir, jc);
}

}  // namespace toolbox_octave
