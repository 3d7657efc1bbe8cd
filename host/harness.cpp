/*
 * Builds argument arrays through the host's mx functions, loads a module with the platform's
 * dynamic loader, and runs its mexFunction inside a host call scope. Module::call duplicates the
 * arguments before it opens the scope, so the copies outlive the cleanup and same_array can
 * compare the arguments with them afterwards. A call that returns is closed with end_call, one
 * that ends in a HostError with abort_call. refusal_mismatch builds on call and compares the
 * host's live counts from before and after it.
 */
#include "host/harness.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <algorithm>

namespace standin {

// No values are written here: the host clears the buffers of a new numeric array.
Array zeros(const Dims& dims, mxClassID cls, bool complex) {
  return Array(mxCreateNumericArray(dims.size(), dims.data(), cls, complex ? mxCOMPLEX : mxREAL));
}

// The count is checked after the array exists because the host computes the element count; on a
// mismatch the Array owner frees it. The copy goes element by element since std::vector<bool> has
// no contiguous bool storage.
Array logical(const Dims& dims, const std::vector<bool>& values) {
  Array a(mxCreateLogicalArray(dims.size(), dims.data()));
  if (values.size() != mxGetNumberOfElements(a.get())) throw HostError("logical(): value count differs from the shape");
  mxLogical* p = mxGetLogicals(a.get());
  for (std::size_t i = 0; i < values.size(); ++i) p[i] = values[i];
  return a;
}

// The text passes as a C string, so it ends at the first embedded NUL.
Array chars(const std::string& s) { return Array(mxCreateString(s.c_str())); }

// Each element is released from its Array because the cell then owns it and destroys it with
// itself. Fewer elements than cells leave the remaining cells null.
Array cell(const Dims& dims, std::vector<Array> elements) {
  Array a(mxCreateCellArray(dims.size(), dims.data()));
  if (elements.size() > mxGetNumberOfElements(a.get())) throw HostError("cell(): too many elements");
  for (std::size_t i = 0; i < elements.size(); ++i) mxSetCell(a.get(), i, elements[i].release());
  return a;
}

Array structure(const Dims& dims, const std::vector<std::string>& fields) {
  // These pointers refer into fields and need to last only for the call, as the host copies the
  // names.
  std::vector<const char*> names;
  for (const auto& f : fields) names.push_back(f.c_str());
  return Array(mxCreateStructArray(dims.size(), dims.data(), static_cast<int>(names.size()), names.data()));
}

Array sparse(std::size_t m, std::size_t n, const std::vector<std::size_t>& ir, const std::vector<std::size_t>& jc,
             const std::vector<double>& pr, const std::vector<double>& pi) {
  // The length of jc is tested before jc.back() is read, and jc.back() must equal the number of
  // stored elements. The order of the rows and of the column starts is not checked, so the caller
  // supplies them sorted.
  if (jc.size() != n + 1 || ir.size() != jc.back() || pr.size() != ir.size() || (!pi.empty() && pi.size() != pr.size()))
    throw HostError("sparse(): inconsistent parts");
  Array a(mxCreateSparse(m, n, ir.size(), pi.empty() ? mxREAL : mxCOMPLEX));
  std::copy(ir.begin(), ir.end(), mxGetIr(a.get()));
  std::copy(jc.begin(), jc.end(), mxGetJc(a.get()));
  std::copy(pr.begin(), pr.end(), mxGetPr(a.get()));
  if (!pi.empty()) std::copy(pi.begin(), pi.end(), mxGetPi(a.get()));
  return a;
}

// Walks the values column by column and closes each column with the running count. For m = n = 2
// and dense {1, 0, 0, 3} this gives ir {0, 1}, pr {1, 3} and jc {0, 1, 2}.
Array sparse_from_dense(std::size_t m, std::size_t n, const std::vector<double>& dense) {
  std::vector<std::size_t> ir, jc{0};
  std::vector<double> pr;
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = 0; i < m; ++i) {
      double v = dense.at(j * m + i);
      // A NaN differs from zero and is stored; a negative zero compares equal to it and is
      // dropped.
      if (v != 0.0) {
        ir.push_back(i);
        pr.push_back(v);
      }
    }
    jc.push_back(ir.size());
  }
  return sparse(m, n, ir, jc, pr);
}

Array sparse_logical(std::size_t m, std::size_t n, const std::vector<std::size_t>& ir,
                     const std::vector<std::size_t>& jc, const std::vector<bool>& values) {
  if (jc.size() != n + 1 || ir.size() != jc.back() || values.size() != ir.size())
    throw HostError("sparse_logical(): inconsistent parts");
  Array a(mxCreateSparseLogicalMatrix(m, n, ir.size()));
  std::copy(ir.begin(), ir.end(), mxGetIr(a.get()));
  std::copy(jc.begin(), jc.end(), mxGetJc(a.get()));
  mxLogical* p = mxGetLogicals(a.get());
  for (std::size_t i = 0; i < values.size(); ++i) p[i] = values[i];
  return a;
}

// Returns a copy, so the result stays valid after the array is reshaped or destroyed.
Dims dims(const mxArray* a) {
  const std::size_t* d = mxGetDimensions(a);
  return Dims(d, d + mxGetNumberOfDimensions(a));
}

namespace {

// For a sparse array the last column start is the number of elements in use. It can be below
// nzmax, so has_poison and same_array do not look at the spare room.
std::size_t stored_elements(const mxArray* a) {
  return mxIsSparse(a) ? mxGetJc(a)[mxGetN(a)] : mxGetNumberOfElements(a);
}

// An element counts as unwritten only when all its bytes equal the fill, so a double with seven
// such bytes passes. The fill is read now and must therefore be the one in force when the buffer
// was allocated. In a one-byte class a written value equal to the fill looks the same as an
// unwritten one.
bool buffer_has_poison(const void* p, std::size_t count, std::size_t size) {
  if (!p || size == 0) return false;
  const auto* b = static_cast<const unsigned char*>(p);
  const unsigned char fill = poison();
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* e = b + i * size;
    if (std::all_of(e, e + size, [fill](unsigned char c) { return c == fill; })) return true;
  }
  return false;
}

// Null equals only null, which lets two real arrays agree on their absent imaginary parts.
// Comparing bytes makes identical NaNs equal and tells 0.0 from -0.0.
bool same_bytes(const void* a, const void* b, std::size_t n) {
  if (!a || !b) return a == b;
  return n == 0 || std::memcmp(a, b, n) == 0;
}

}  // namespace

bool has_poison(const mxArray* a) {
  // Cells and structs hold element pointers rather than values, and their contents are not
  // searched.
  if (mxIsCell(a) || mxIsStruct(a)) return false;
  std::size_t n = stored_elements(a), e = mxGetElementSize(a);
  if (buffer_has_poison(mxGetData(a), n, e) || buffer_has_poison(mxGetImagData(a), n, e)) return true;
  if (mxIsSparse(a))
    return buffer_has_poison(mxGetIr(a), n, sizeof(std::size_t)) ||
           buffer_has_poison(mxGetJc(a), mxGetN(a) + 1, sizeof(std::size_t));
  return false;
}

bool same_array(const mxArray* a, const mxArray* b) {
  // These tests come first because the rest relies on both arrays having one kind and shape: b is
  // then indexed with counts taken from a.
  if (mxGetClassID(a) != mxGetClassID(b) || dims(a) != dims(b) || mxIsSparse(a) != mxIsSparse(b) ||
      mxIsComplex(a) != mxIsComplex(b))
    return false;
  if (mxIsCell(a)) {
    for (std::size_t i = 0; i < mxGetNumberOfElements(a); ++i) {
      const mxArray *x = mxGetCell(a, i), *y = mxGetCell(b, i);
      if ((x == nullptr) != (y == nullptr) || (x && !same_array(x, y))) return false;
    }
    return true;
  }
  if (mxIsStruct(a)) {
    int nf = mxGetNumberOfFields(a);
    if (nf != mxGetNumberOfFields(b)) return false;
    for (std::size_t i = 0; i < mxGetNumberOfElements(a); ++i)
      for (int k = 0; k < nf; ++k) {
        const char* f = mxGetFieldNameByNumber(a, k);
        // Fields are looked up in b by a's names, so their order may differ between the two. A
        // name that b lacks reads as null.
        const mxArray *x = mxGetField(a, i, f), *y = mxGetField(b, i, f);
        if ((x == nullptr) != (y == nullptr) || (x && !same_array(x, y))) return false;
      }
    return true;
  }
  std::size_t n = stored_elements(a), e = mxGetElementSize(a);
  // The byte counts below come from a alone, so the stored counts must agree before b's buffers
  // are read.
  if (n != stored_elements(b)) return false;
  if (!same_bytes(mxGetData(a), mxGetData(b), n * e) || !same_bytes(mxGetImagData(a), mxGetImagData(b), n * e))
    return false;
  if (mxIsSparse(a))
    return same_bytes(mxGetIr(a), mxGetIr(b), n * sizeof(std::size_t)) &&
           same_bytes(mxGetJc(a), mxGetJc(b), (mxGetN(a) + 1) * sizeof(std::size_t));
  return true;
}

#if defined(_WIN32)

// A module's DLLs are looked for beside it first, as the host loads modules.
Module::Module(const std::string& path) : path_(path) {
  std::string native = path;
  // module_path joins with '/', while the Windows loader wants backslashes in a path.
  std::replace(native.begin(), native.end(), '/', '\\');
  HMODULE library = LoadLibraryExA(native.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!library) throw HostError("cannot load module " + path + ": error " + std::to_string(GetLastError()));
  handle_ = library;
  entry_ = reinterpret_cast<void (*)(int, mxArray**, int, const mxArray**)>(
      reinterpret_cast<void*>(GetProcAddress(library, "mexFunction")));
  if (!entry_) throw HostError("module " + path + " has no mexFunction");
}

Module::~Module() {
  if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
}

void* Module::symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

#else

Module::Module(const std::string& path) : path_(path) {
  // RTLD_NOW makes an unresolved function fail here instead of in the middle of a call. RTLD_LOCAL
  // keeps one module's symbols, mexFunction among them, from resolving references in another.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) throw HostError("cannot load module " + path + ": " + dlerror());
  entry_ = reinterpret_cast<void (*)(int, mxArray**, int, const mxArray**)>(dlsym(handle_, "mexFunction"));
  if (!entry_) throw HostError("module " + path + " has no mexFunction");
}

Module::~Module() {
  // Module cannot be copied, so one object closes the handle it opened. dlopen counts references:
  // a second Module on the same path keeps the library and its state loaded.
  if (handle_) dlclose(handle_);
}

void* Module::symbol(const char* name) const { return dlsym(handle_, name); }

#endif

CallResult Module::call(int nlhs, const std::vector<const mxArray*>& args) const {
  // Snapshots of the arguments, made outside the call, to tell whether the
  // module wrote into them.
  std::vector<Array> before;
  // A null argument keeps a null entry, so that both lists have the same indexes.
  for (const mxArray* a : args) before.emplace_back(a ? mxDuplicateArray(a) : nullptr);

  CallResult r;
  // There is one slot even for nlhs 0, because a module may set its first output regardless.
  std::vector<mxArray*> slots(static_cast<std::size_t>(std::max(nlhs, 1)), nullptr);
  begin_call();
  try {
    entry_(nlhs, slots.data(), static_cast<int>(args.size()), const_cast<const mxArray**>(args.data()));
    // This must precede end_call, which destroys arrays that are not kept. is_live only looks the
    // pointer up, so a slot left pointing at a destroyed array is caught without being read.
    for (mxArray* s : slots)
      if (s && !is_live(s)) throw HostError("an output slot holds an array that the host does not hold");
    // Only the slots the caller asked for (slot 0 always) reach the caller.
    std::size_t taken = static_cast<std::size_t>(std::max(nlhs, 1));
    end_call(slots.data(), taken);
    for (std::size_t i = 0; i < taken; ++i) r.out.emplace_back(slots[i]);
    // A host that does not reclaim scratch memory at the end of a call (Octave
    // among them, for some of it) would leak what the module left, so a
    // module frees all of it on every call that returns.
    r.scratch_left = scratch_left();
    // Here the outputs stay in r.out although the call is marked failed; after a HostError r.out
    // is empty.
    if (r.scratch_left.allocations) {
      r.failed = true;
      r.error = "the call left " + std::to_string(r.scratch_left.allocations) + " scratch allocation(s) of " +
                std::to_string(r.scratch_left.bytes) + " bytes unfreed";
    }
  } catch (const HostError& e) {
    abort_call();
    r.failed = true;
    r.error = e.what();
  }
  // Runs after failed calls too, so a module that writes into an argument before refusing is also
  // noticed.
  for (std::size_t i = 0; i < args.size(); ++i)
    if (args[i] && !same_array(args[i], before[i].get())) r.arguments_changed = true;
  return r;
}

std::string refusal_mismatch(const Module& module, int nlhs, const std::vector<const mxArray*>& args,
                             const std::string& message) {
  // The counts are taken before the call. Its snapshots of the arguments are gone when it returns,
  // so they do not disturb the comparison.
  const std::size_t arrays = live_arrays(), allocations = live_allocations();
  CallResult r = module.call(nlhs, args);
  std::string problems;
  if (r.ok()) problems += "the call succeeded; ";
  if (r.error != message) problems += "message \"" + r.error + "\"; ";
  if (!r.out.empty()) problems += "an output was returned; ";
  if (r.arguments_changed) problems += "an argument was changed; ";
  // Outputs must go before the counts are compared, or they would be reported as left behind too.
  // What still remains was moved out of the call's scope, such as a new variable stored by
  // mexPutVariable.
  r.out.clear();
  if (live_arrays() != arrays) problems += "arrays were left behind; ";
  if (live_allocations() != allocations) problems += "allocations were left behind; ";
  return problems;
}

}  // namespace standin
