// The test harness: build arguments, load a module by its file name as a host
// does, call it with any nlhs and arguments, and read back the outputs or the
// error message. Everything here runs on the stand-in host (host/standin.h).
//
//   standin::Module logfact(standin::module_path("logfact"));
//   auto r = logfact.call(1, {standin::row({1, 2, 3}).get()});
//   ASSERT_TRUE(r.ok()) << r.error;
//   std::vector<double> x = standin::real_values<double>(r.out[0].get());
#pragma once

#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "gateway/mexapi.h"
#include "host/standin.h"

namespace standin {

struct ArrayDeleter {
  void operator()(mxArray* a) const {
    if (a && is_live(a)) mxDestroyArray(a);
  }
};
using Array = std::unique_ptr<mxArray, ArrayDeleter>;
using Dims = std::vector<std::size_t>;

// The class code of an element type.
template <class T> constexpr mxClassID class_of();
template <> constexpr mxClassID class_of<double>() { return mxDOUBLE_CLASS; }
template <> constexpr mxClassID class_of<float>() { return mxSINGLE_CLASS; }
template <> constexpr mxClassID class_of<std::int8_t>() { return mxINT8_CLASS; }
template <> constexpr mxClassID class_of<std::uint8_t>() { return mxUINT8_CLASS; }
template <> constexpr mxClassID class_of<std::int16_t>() { return mxINT16_CLASS; }
template <> constexpr mxClassID class_of<std::uint16_t>() { return mxUINT16_CLASS; }
template <> constexpr mxClassID class_of<std::int32_t>() { return mxINT32_CLASS; }
template <> constexpr mxClassID class_of<std::uint32_t>() { return mxUINT32_CLASS; }
template <> constexpr mxClassID class_of<std::int64_t>() { return mxINT64_CLASS; }
template <> constexpr mxClassID class_of<std::uint64_t>() { return mxUINT64_CLASS; }

// A full numeric array of T's class; im non-empty makes it complex. The values
// fill the array in storage order and must number exactly the element count.
template <class T>
Array numeric(const Dims& dims, const std::vector<T>& re, const std::vector<T>& im = {}) {
  Array a(mxCreateNumericArray(dims.size(), dims.data(), class_of<T>(), im.empty() ? mxREAL : mxCOMPLEX));
  std::size_t n = mxGetNumberOfElements(a.get());
  if (re.size() != n || (!im.empty() && im.size() != n)) throw HostError("numeric(): value count differs from the shape");
  if (n) std::memcpy(mxGetData(a.get()), re.data(), n * sizeof(T));
  if (n && !im.empty()) std::memcpy(mxGetImagData(a.get()), im.data(), n * sizeof(T));
  return a;
}

inline Array matrix(const Dims& dims, const std::vector<double>& re, const std::vector<double>& im = {}) {
  return numeric<double>(dims, re, im);
}
inline Array scalar(double v) { return matrix({1, 1}, {v}); }
inline Array row(const std::vector<double>& v) { return matrix({1, v.size()}, v); }
inline Array column(const std::vector<double>& v) { return matrix({v.size(), 1}, v); }
template <class T>
Array scalar_of(T v) { return numeric<T>({1, 1}, {v}); }
// An array of the given shape and class whose values are all zero.
Array zeros(const Dims& dims, mxClassID cls = mxDOUBLE_CLASS, bool complex = false);

Array logical(const Dims& dims, const std::vector<bool>& values);
Array chars(const std::string& s);
// A cell array whose elements are taken over (null entries stay empty).
Array cell(const Dims& dims, std::vector<Array> elements);
Array structure(const Dims& dims, const std::vector<std::string>& fields);

// A sparse double matrix from its compressed-column parts (ir: row of each
// stored element, jc: n + 1 column starts); pi non-empty makes it complex.
Array sparse(std::size_t m, std::size_t n, const std::vector<std::size_t>& ir, const std::vector<std::size_t>& jc,
             const std::vector<double>& pr, const std::vector<double>& pi = {});
// A sparse matrix that stores the non-zero elements of a dense m-by-n one.
Array sparse_from_dense(std::size_t m, std::size_t n, const std::vector<double>& dense);
Array sparse_logical(std::size_t m, std::size_t n, const std::vector<std::size_t>& ir,
                     const std::vector<std::size_t>& jc, const std::vector<bool>& values);

// Reading arrays back.
Dims dims(const mxArray* a);
template <class T>
std::vector<T> real_values(const mxArray* a) {
  std::size_t n = mxIsSparse(a) ? mxGetJc(a)[mxGetN(a)] : mxGetNumberOfElements(a);
  if (mxGetClassID(a) != class_of<T>()) throw HostError("real_values(): class differs");
  const T* p = static_cast<const T*>(mxGetData(a));
  return std::vector<T>(p, p + n);
}
template <class T>
std::vector<T> imag_values(const mxArray* a) {
  std::size_t n = mxIsSparse(a) ? mxGetJc(a)[mxGetN(a)] : mxGetNumberOfElements(a);
  if (mxGetClassID(a) != class_of<T>()) throw HostError("imag_values(): class differs");
  const T* p = static_cast<const T*>(mxGetImagData(a));
  return p ? std::vector<T>(p, p + n) : std::vector<T>{};
}
// True when some element, real or imaginary, still holds the allocators'
// poison in every byte: an element that nobody wrote.
bool has_poison(const mxArray* a);
// Bitwise equality of two doubles (NaN payloads and signed zeros included).
inline bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// A deep comparison: class, shape, kind, and every buffer byte for byte.
bool same_array(const mxArray* a, const mxArray* b);

// What a call left: the outputs (slot 0 always, further slots up to nlhs) or
// the error message.
struct CallResult {
  std::vector<Array> out;
  std::string error;  // empty when the call succeeded
  bool failed = false;
  bool arguments_changed = false;  // a module wrote into an argument
  Scratch scratch_left;            // scratch memory a returning call did not free (the call then fails)
  bool ok() const { return !failed; }
  const mxArray* operator[](std::size_t i) const { return i < out.size() ? out[i].get() : nullptr; }
};

// A module loaded by its file name. It stays loaded, with whatever state it
// keeps, until the Module is destroyed.
class Module {
 public:
  explicit Module(const std::string& path);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // Calls the entry with nlhs and the arguments, as the host does: output slots
  // max(nlhs, 1), every array the call made but did not return is released, and
  // an error discards everything. Arguments are compared before and after. A
  // call that returns but leaves scratch memory unfreed is reported as failed.
  CallResult call(int nlhs, const std::vector<const mxArray*>& args) const;
  // The address of an exported symbol, or null.
  void* symbol(const char* name) const;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  void* handle_ = nullptr;
  void (*entry_)(int, mxArray**, int, const mxArray**) = nullptr;
};

// Calls the module and tells how the call differs from a clean refusal with
// exactly this message: no output, the arguments untouched, and no array or
// allocation left behind. Empty when it is one.
std::string refusal_mismatch(const Module& module, int nlhs, const std::vector<const mxArray*>& args,
                             const std::string& message);

#if defined(TOOLBOX_STANDIN_DIR)
// The stand-in module of a command, as the build puts it, or from the folder
// that TOOLBOX_MODULE_DIR names (the files of a release, checked with the
// same suites).
inline std::string module_path(const std::string& command) {
  const char* dir = std::getenv("TOOLBOX_MODULE_DIR");
  const std::string folder = dir && *dir ? dir : TOOLBOX_STANDIN_DIR;
#if defined(_WIN32)
  return folder + "/" + command + ".mexw64";
#else
  return folder + "/" + command + ".mexa64";
#endif
}
#endif

}  // namespace standin
