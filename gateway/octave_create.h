// Result creation in GNU Octave at no more than the host's own cost.
//
// Octave copies every array made by mxCreate* into storage of its own when the
// call returns, and hands a complex array to a module in separate parts by
// copying it first. An array that wraps an Octave value is handed back as it
// is, and its storage is Octave's own. So large results are made here as
// Octave values over storage that Octave's arrays adopt (allocated through the
// allocator they free with), cleared only where the creator's contract asks
// for it, and complex results keep Octave's interleaved layout, which the
// module writes directly.
//
// A result may outlive this module (clear mex, clear functions): its value
// must then hold no code of the module. Octave's classes for the integer
// types are templates whose virtual functions a module that made one would
// carry in a copy of its own, unloaded with it. So every value is made by
// Octave's own constructors (compiled into Octave's library), and a value
// whose code still lies in this module is not handed out (made_by_octave).
//
// A result must be freed when a call stops after creating it: Octave frees
// what the call created through the interface, and a cell frees its
// elements, so the array over the value is made an element of a cell that the
// call holds. No function of the interpreter is called, so no user's file of
// some function's name decides what a command returns.
//
// Only gateway/mexapi.h includes this file, in the Octave flavour. Octave's
// mex.h names mxArray void for C; C++ code that also reaches its array class
// takes the same declarations from mexproto.h, with mxArray that class.
#pragma once

#include <octave/mxarray.h>
#include <octave/ov.h>
#include <octave/boolNDArray.h>
#include <octave/chNDArray.h>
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

#if defined(__linux__)
#include <link.h>  // dl_iterate_phdr
#elif __has_include(<dlfcn.h>)
#include <dlfcn.h>  // dladdr
#endif

#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

#include "platform/huge_pages.h"

namespace toolbox_octave {

static_assert(sizeof(mwIndex) == sizeof(octave_idx_type), "sparse indices are Octave's index type");

// Results of fewer elements are made by the ordinary creation: their copy on
// return costs less than the hand-over through a value.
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
// or the count reaches 2^53 (beyond any allocation).
inline bool element_count(mwSize ndim, const mwSize* dims, std::uint64_t& n) {
  n = 1;
  for (mwSize i = 0; i < ndim; ++i) {
    if (dims[i] < 0 || __builtin_mul_overflow(n, static_cast<std::uint64_t>(dims[i]), &n)) return false;
  }
  return n < (std::uint64_t{1} << 53);
}

inline dim_vector dim_vector_of(mwSize ndim, const mwSize* dims) {
  dim_vector dv;
  dv.resize(ndim < 2 ? 2 : static_cast<int>(ndim), 1);
  for (mwSize i = 0; i < ndim; ++i) dv(static_cast<int>(i)) = dims[i];
  return dv;
}

// The refusal of a result that cannot be allocated, the same in every
// command: the bytes asked for, with Octave's own identifier for memory it
// cannot supply (Octave puts the command's name before every message of a
// module).
[[noreturn]] inline void refuse_allocation(std::uint64_t bytes) {
  mexErrMsgIdAndTxt("Octave:bad-alloc", "Out of memory: the result of %llu bytes cannot be allocated.",
                    static_cast<unsigned long long>(bytes));
  __builtin_unreachable();
}

// The bytes of n elements of b bytes, saturated (for a refusal's message).
inline std::uint64_t bytes_of(std::uint64_t n, std::uint64_t b) {
  std::uint64_t bytes;
  return __builtin_mul_overflow(n, b, &bytes) ? ~std::uint64_t{0} : bytes;
}

#if defined(__linux__)
// dl_iterate_phdr's callback: on entry range[0] is an address; when the
// loaded object of this call holds it, range becomes the span of that
// object's loaded segments and the walk stops.
inline int span_holding(struct dl_phdr_info* object, std::size_t, void* data) {
  std::uintptr_t* range = static_cast<std::uintptr_t*>(data);
  std::uintptr_t low = UINTPTR_MAX, high = 0;
  for (int i = 0; i < object->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = object->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    const std::uintptr_t begin = object->dlpi_addr + segment.p_vaddr;
    if (begin < low) low = begin;
    if (begin + segment.p_memsz > high) high = begin + segment.p_memsz;
  }
  if (range[0] < low || range[0] >= high) return 0;
  range[0] = low;
  range[1] = high;
  return 1;
}
#endif

// True when the code of v's representation (its table of virtual functions)
// lies outside this module, so that v stays usable once the module is
// unloaded. On Linux the module's span is found once per load (dladdr, which
// looks for the nearest symbol in Octave's large libraries, would cost tens
// of microseconds a call); where the platform cannot say, the values made
// here are Octave's by construction (see the top of this file).
inline bool made_by_octave(const octave_value& v) {
  const void* code = *reinterpret_cast<const void* const*>(&v.get_rep());
#if defined(__linux__)
  static std::uintptr_t module[2] = {0, 0};
  if (module[1] == 0) {
    module[0] = reinterpret_cast<std::uintptr_t>(&span_holding);
    if (!dl_iterate_phdr(span_holding, module)) return false;
  }
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(code);
  return at < module[0] || at >= module[1];
#elif __has_include(<dlfcn.h>)
  Dl_info theirs, ours;
  if (!dladdr(code, &theirs) || !dladdr(reinterpret_cast<const void*>(&made_by_octave), &ours)) return false;
  return theirs.dli_fbase != ours.dli_fbase;
#else
  (void)code;
  return v.is_defined();
#endif
}

// The value v as an array that the call holds: an element of a cell that the
// call created, so that Octave frees it with the cell when the call ends,
// also when the call stops. The array shares v's storage.
inline mxArray* held_by_the_call(const octave_value& v) {
  mxArray* holder = mxCreateCellMatrix(1, 1);
  mxArray* a = new mxArray(MX_HAS_INTERLEAVED_COMPLEX, v);
  mxSetCell(holder, 0, a);
  return a;
}

// The allocator that Octave's array type C<T, Alloc> frees its storage with:
// std::allocator, or std::pmr::polymorphic_allocator where Octave was built
// with it (OCTAVE_HAVE_STD_PMR_POLYMORPHIC_ALLOCATOR).
template <class C>
struct allocator_of;
template <template <class, class> class C, class T, class Alloc>
struct allocator_of<C<T, Alloc>> {
  using type = Alloc;
};

// Storage that Octave's arrays adopt: their own allocator's, so that they free it.
//
// Storage of many megabytes comes from fresh pages; huge pages are asked for
// on its whole 2 MiB pages (platform/huge_pages.h).
template <class Alloc>
typename std::allocator_traits<Alloc>::pointer adoptable_storage(Alloc& alloc, std::uint64_t n, bool cleared) {
  using T = typename std::allocator_traits<Alloc>::value_type;
  T* p = std::allocator_traits<Alloc>::allocate(alloc, static_cast<std::size_t>(n));
  const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(T);
  toolbox_platform::ask_for_huge_pages(p, bytes);
  if (cleared) std::memset(static_cast<void*>(p), 0, bytes);
  return p;
}

// Octave narrows a complex value whose imaginary parts read as zero to a real
// one, when it is made and when it is converted: the first element of new
// complex storage is given an imaginary part until the caller writes it.
template <class T>
void mark_complex(T*) {}
template <class F>
void mark_complex(std::complex<F>* pairs) {
  *pairs = std::complex<F>(0, 1);
}

// An Octave value of type V (made by Octave's constructor for V) over an
// array of element T in new storage; *storage is its first element.
template <class V, class T>
octave_value adopted_value(const dim_vector& dv, std::uint64_t n, bool cleared, void** storage) {
  using Alloc = typename allocator_of<Array<T>>::type;
  Alloc alloc;
  T* p = adoptable_storage(alloc, n, cleared);
  mark_complex(p);
  std::unique_ptr<Array<T>> a;
  try {
    a.reset(new Array<T>(p, dv, alloc));
  } catch (...) {
    std::allocator_traits<Alloc>::deallocate(alloc, p, static_cast<std::size_t>(n));
    throw;
  }
  *storage = p;
  return octave_value(V(*a));
}

// Complex only for double and single: Octave has no complex integers, and
// the storage of one would not hold the pairs the caller writes.
inline octave_value adopted_numeric(mxClassID cls, bool complex, const dim_vector& dv, std::uint64_t n, bool cleared,
                                    void** storage) {
  if (complex && cls != mxDOUBLE_CLASS && cls != mxSINGLE_CLASS) return octave_value();
  switch (cls) {
    case mxDOUBLE_CLASS:
      return complex ? adopted_value<ComplexNDArray, std::complex<double>>(dv, n, cleared, storage)
                     : adopted_value<NDArray, double>(dv, n, cleared, storage);
    case mxSINGLE_CLASS:
      return complex ? adopted_value<FloatComplexNDArray, std::complex<float>>(dv, n, cleared, storage)
                     : adopted_value<FloatNDArray, float>(dv, n, cleared, storage);
    case mxINT8_CLASS: return adopted_value<int8NDArray, octave_int8>(dv, n, cleared, storage);
    case mxUINT8_CLASS: return adopted_value<uint8NDArray, octave_uint8>(dv, n, cleared, storage);
    case mxINT16_CLASS: return adopted_value<int16NDArray, octave_int16>(dv, n, cleared, storage);
    case mxUINT16_CLASS: return adopted_value<uint16NDArray, octave_uint16>(dv, n, cleared, storage);
    case mxINT32_CLASS: return adopted_value<int32NDArray, octave_int32>(dv, n, cleared, storage);
    case mxUINT32_CLASS: return adopted_value<uint32NDArray, octave_uint32>(dv, n, cleared, storage);
    case mxINT64_CLASS: return adopted_value<int64NDArray, octave_int64>(dv, n, cleared, storage);
    case mxUINT64_CLASS: return adopted_value<uint64NDArray, octave_uint64>(dv, n, cleared, storage);
    default: return octave_value();
  }
}

// The array that the call holds for v, when v is as it was asked for: of the
// class, complexity, sparsity and dimensions requested, made by Octave,
// with its buffers (for a sparse value, row indices and column starts too).
// *storage is updated to its storage: Octave takes a one-element array to a
// scalar of its own, and with sparse_auto_mutate on a sparse array to a full
// one where that is smaller. Otherwise null.
inline mxArray* held_if_as_asked(const octave_value& v, mxClassID cls, bool complex, bool sparse, const dim_vector& dv,
                                 void** storage) {
  const char* name = cls == mxLOGICAL_CLASS ? "logical" : cls == mxCHAR_CLASS ? "char" : numeric_class_name(cls);
  if (!name || !v.is_defined() || v.issparse() != sparse || v.iscomplex() != complex || v.class_name() != name)
    return nullptr;
  dim_vector asked = dv;
  asked.chop_trailing_singletons();  // as Octave's arrays keep them
  if (!(v.dims() == asked) || !made_by_octave(v)) return nullptr;
  const bool numeric = numeric_class_name(cls) != nullptr;
  const void* p = numeric ? v.mex_get_data(cls, complex ? mxCOMPLEX : mxREAL) : v.mex_get_data();
  if (!p || (sparse && (!v.mex_get_ir() || !v.mex_get_jc()))) return nullptr;
  *storage = const_cast<void*>(p);
  return held_by_the_call(v);
}

// Bytes of one element of a numeric class.
inline std::uint64_t class_bytes(mxClassID c) {
  switch (c) {
    case mxDOUBLE_CLASS: case mxINT64_CLASS: case mxUINT64_CLASS: return 8;
    case mxSINGLE_CLASS: case mxINT32_CLASS: case mxUINT32_CLASS: return 4;
    case mxINT16_CLASS: case mxUINT16_CLASS: return 2;
    default: return 1;
  }
}

// A numeric array made as an Octave value, or null when Octave made it
// otherwise than asked (the caller then takes the ordinary creation); one
// that Octave's allocator cannot supply is refused. *storage receives the
// first element (for a complex array, the first of the interleaved real and
// imaginary pairs).
inline mxArray* adopted_numeric_array(mwSize ndim, const mwSize* dims, mxClassID cls, bool complex, bool cleared,
                                      void** storage) {
  std::uint64_t n;
  if (!numeric_class_name(cls) || !element_count(ndim, dims, n) || (complex && n == 0)) return nullptr;
  const dim_vector dv = dim_vector_of(ndim, dims);
  octave_value v;
  try {
    v = adopted_numeric(cls, complex, dv, n, cleared, storage);
  } catch (const std::bad_alloc&) {
    refuse_allocation(bytes_of(n, class_bytes(cls) * (complex ? 2 : 1)));
  }
  return held_if_as_asked(v, cls, complex, false, dv, storage);
}

// The refusal of dimensions that no allocation meets: an element count of
// 2^53 or more, or a dimension beyond Octave's index type. Sizes that do not
// fit in it, the dimensions other than 0 multiplied out included (as Octave
// counts them), are refused as too large; others name their bytes.
[[noreturn]] inline void refuse_dimensions(mwSize ndim, const mwSize* dims, mxClassID cls) {
  std::uint64_t bytes = class_bytes(cls);
  for (mwSize i = 0; i < ndim; ++i) {
    const std::uint64_t d = static_cast<std::uint64_t>(dims[i]);
    if (d != 0 && __builtin_mul_overflow(bytes, d, &bytes)) mexErrMsgTxt(kArrayTooLarge);
  }
  if (bytes > static_cast<std::uint64_t>(std::numeric_limits<octave_idx_type>::max())) mexErrMsgTxt(kArrayTooLarge);
  refuse_allocation(bytes);
}

// A large real numeric array made as an Octave value, cleared or not; null
// for any other request (as above). Dimensions that no allocation meets are
// refused.
inline mxArray* large_real_array(mwSize ndim, const mwSize* dims, mxClassID cls, bool cleared) {
  if (!numeric_class_name(cls)) return nullptr;
  std::uint64_t n;
  if (!element_count(ndim, dims, n)) refuse_dimensions(ndim, dims, cls);
  if (n < kAdoptedElements) return nullptr;
  void* storage;
  return adopted_numeric_array(ndim, dims, cls, false, cleared, &storage);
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

// Logical and character arrays, which Octave keeps one byte an element (a
// module asking for a character array's data gets a copy of two bytes an
// element): the storage of a full one that wraps an Octave value, a logical
// scalar (held apart from logical matrices) included, or null.
inline const void* byte_storage(const mxArray* a) {
  if (!a->is_octave_value()) return nullptr;
  const octave_value& v = mxArray::as_octave_value(a);
  if (v.issparse() || !(v.is_bool_matrix() || v.is_bool_scalar() || v.is_char_matrix() || v.is_string()))
    return nullptr;
  return v.mex_get_data();
}

// True when a tiling of dimensions s[0..k-1] by counts r[0..d-1] has an
// element count that the next function makes as an Octave value.
inline bool adoptable_byte_count(const std::uint64_t* s, std::uint64_t k, const std::uint64_t* r, std::uint64_t d) {
  std::uint64_t n = 1;
  for (std::uint64_t j = 0; j < d; ++j) {
    std::uint64_t t = r[j];
    if ((j < k && __builtin_mul_overflow(t, s[j], &t)) || __builtin_mul_overflow(n, t, &n)) return false;
  }
  return n >= kAdoptedElements && n < (std::uint64_t{1} << 53);
}

// An uncleared logical or character array (a string in single quotes, as
// Octave's repmat makes) of at least kAdoptedElements elements, made as an
// Octave value; *storage receives its first byte. Null for smaller ones, and
// where Octave made it otherwise than asked; one that Octave's allocator
// cannot supply is refused.
inline mxArray* adopted_byte_array(mwSize ndim, const mwSize* dims, bool characters, void** storage) {
  std::uint64_t n;
  if (!element_count(ndim, dims, n) || n < kAdoptedElements) return nullptr;
  const dim_vector dv = dim_vector_of(ndim, dims);
  octave_value v;
  try {
    v = characters ? adopted_value<charNDArray, char>(dv, n, false, storage)
                   : adopted_value<boolNDArray, bool>(dv, n, false, storage);
  } catch (const std::bad_alloc&) {
    refuse_allocation(n);
  }
  return held_if_as_asked(v, characters ? mxCHAR_CLASS : mxLOGICAL_CLASS, false, false, dv, storage);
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

//
// With zeros_too, an array whose imaginary parts are all zero gives its
// storage as well, for a command whose result keeps the argument's complexity
// (it is then made as an Octave value, which stays complex).
inline const void* interleaved_storage(const mxArray* a, bool zeros_too = false) {
  if (!a->is_octave_value() || !a->is_complex() || a->is_sparse()) return nullptr;
  const mxClassID cls = a->get_class_id();
  if (cls != mxDOUBLE_CLASS && cls != mxSINGLE_CLASS) return nullptr;
  const void* pairs = mxArray::as_octave_value(a).mex_get_data(cls, mxCOMPLEX);
  if (!pairs || zeros_too) return pairs;
  const std::uint64_t n = static_cast<std::uint64_t>(a->get_number_of_elements());
  const bool kept = cls == mxDOUBLE_CLASS ? some_imaginary_part<double>(pairs, n) : some_imaginary_part<float>(pairs, n);
  return kept ? pairs : nullptr;
}

// An uncleared sparse m-by-n array of element T (value type V) with room for
// room elements, made as an Octave value; values[0], *ir and *jc receive its
// storage. Null when Octave made it otherwise than asked; one that Octave's
// allocator cannot supply is refused.
template <class V, class T>
mxArray* adopted_sparse_of(mwSize m, mwSize n, std::uint64_t room, void* values[2], mwIndex** ir, mwIndex** jc) {
  using Alloc = typename allocator_of<Sparse<T>>::type;
  using IndexAlloc = typename std::allocator_traits<Alloc>::template rebind_alloc<octave_idx_type>;
  Alloc alloc;
  IndexAlloc index_alloc(alloc);
  const std::size_t columns = static_cast<std::size_t>(n) + 1;
  T* d = nullptr;
  octave_idx_type* r = nullptr;
  octave_idx_type* c = nullptr;
  const dim_vector dv(m, n);
  octave_value v;
  try {
    d = adoptable_storage(alloc, room, false);
    r = adoptable_storage(index_alloc, room, false);
    c = adoptable_storage(index_alloc, columns, true);
    // A valid pattern until the caller writes its own: Octave's constructor
    // and conversions read the element count and may read the stored values.
    // One element at the last column's first row (whose imaginary part
    // mark_complex sets).
    if (m > 0 && n > 0) {
      c[n] = 1;
      r[0] = 0;
    }
    mark_complex(d);
    const std::unique_ptr<Sparse<T>> s(new Sparse<T>(dv, static_cast<octave_idx_type>(room), d, r, c, alloc));
    d = nullptr;  // the array owns them now
    r = nullptr;
    c = nullptr;
    v = octave_value(V(*s));
  } catch (const std::bad_alloc&) {
    if (d) std::allocator_traits<Alloc>::deallocate(alloc, d, static_cast<std::size_t>(room));
    if (r) std::allocator_traits<IndexAlloc>::deallocate(index_alloc, r, static_cast<std::size_t>(room));
    if (c) std::allocator_traits<IndexAlloc>::deallocate(index_alloc, c, columns);
    refuse_allocation(bytes_of(room, sizeof(T) + sizeof(octave_idx_type)) + columns * sizeof(octave_idx_type));
  }
  mxArray* held = held_if_as_asked(v, mxDOUBLE_CLASS, !std::is_same_v<T, double>, true, dv, &values[0]);
  if (held) {
    *ir = reinterpret_cast<mwIndex*>(const_cast<octave_idx_type*>(v.mex_get_ir()));
    *jc = reinterpret_cast<mwIndex*>(const_cast<octave_idx_type*>(v.mex_get_jc()));
  }
  return held;
}

// An uncleared sparse double array made as an Octave value: a large real one,
// and a complex one whose values the caller writes interleaved. Null for
// every other request, and where Octave made it otherwise than asked (with
// sparse_auto_mutate on, Octave makes a full array of a sparse one that
// would be larger): the caller then creates it as usual.
inline mxArray* adopted_sparse(mwSize m, mwSize n, mwSize nzmax, bool complex, bool interleaved, void* values[2],
                               mwIndex** ir, mwIndex** jc) {
  if (m < 0 || n < 0 || nzmax < 0 || n >= (mwSize{1} << 60) || nzmax >= (mwSize{1} << 58)) return nullptr;
  if (complex && !interleaved) return nullptr;
  const std::uint64_t room = nzmax > 0 ? static_cast<std::uint64_t>(nzmax) : 1;
  if (!complex && room + static_cast<std::uint64_t>(n) < kAdoptedElements) return nullptr;
  return complex ? adopted_sparse_of<SparseComplexMatrix, std::complex<double>>(m, n, room, values, ir, jc)
                 : adopted_sparse_of<SparseMatrix, double>(m, n, room, values, ir, jc);
}

}  // namespace toolbox_octave
