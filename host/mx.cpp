// libmx of the stand-in host: arrays, their buffers and the allocators.
#define TOOLBOX_HOST_IMPL
#include "gateway/mexapi.h"
#include "host/standin.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Full arrays use pr, and pi when complex; sparse ones add ir and jc; cells and structs keep their
// contents in elems and have no pr. The buffers are raw pointers whose size and owner are recorded
// in Host::allocations.
struct mxArray_tag {
  mxClassID cls = mxDOUBLE_CLASS;
  bool complex = false;
  bool sparse = false;
  std::vector<std::size_t> dims{0, 0};
  std::vector<int> dims32;  // the 32-bit view, refreshed by mxGetDimensions_700
  void* pr = nullptr;
  void* pi = nullptr;
  std::size_t* ir = nullptr;
  std::size_t* jc = nullptr;
  // Room for stored elements in a sparse array; the number in use is the last entry of jc.
  std::size_t nzmax = 0;
  std::vector<mxArray*> elems;  // cell: one per element; struct: element-major, one per field
  std::vector<std::string> fields;
  mxArray* container = nullptr;  // the cell or struct holding this array
  unsigned scope = 0;            // 0: outside every call; otherwise the call that made it
};

namespace {

// The ledger entry of one buffer. A buffer with an owner is freed with its array; a loose one is
// freed, and counted as scratch, when the call of its scope ends.
struct Allocation {
  std::size_t size;
  mxArray* owner;  // the array whose buffer it is, or null for a loose allocation
  unsigned scope;
};

// All state of the host. bytes is the sum of the sizes in allocations, so each change to that map
// must update it too.
struct Host {
  std::unordered_set<mxArray*> arrays;
  std::unordered_map<void*, Allocation> allocations;
  std::size_t bytes = 0;
  // 8 GiB, 8589934592 bytes. The shift is done in size_t because the value does not fit in an int.
  std::size_t limit = std::size_t{8} << 30;
  std::vector<unsigned> calls;  // open call scopes, innermost last
  // Starts at 1 because scope 0 means outside every call.
  unsigned next_scope = 1;
  unsigned char poison = standin::kPoison;
  standin::Scratch scratch;  // what the call ended last left to the host
  bool tracing = false;
  std::vector<std::string> trace;
};

Host& host() {
  static Host h;
  return h;
}

unsigned current_scope() { return host().calls.empty() ? 0 : host().calls.back(); }

[[noreturn]] void fail(const std::string& message) { throw standin::HostError(message); }

#define TRACE() standin::trace(__func__)

std::size_t checked_mul(std::size_t a, std::size_t b) {
  std::size_t r;
  if (__builtin_mul_overflow(a, b, &r)) fail("Requested array exceeds the maximum possible variable size.");
  return r;
}

// The one place where new buffers enter the ledger. It either returns a recorded, non-null pointer
// or throws with nothing changed.
void* host_alloc(std::size_t size, bool clear, mxArray* owner) {
  Host& h = host();
  // Written as a subtraction so that no sum can wrap. With limit 100 and 70 bytes in use, a
  // request for 40 fails because 70 > 60.
  if (size > h.limit || h.bytes > h.limit - size)
    fail("Out of memory: the host cannot allocate " + std::to_string(size) + " bytes.");
  // Zero-byte buffers are real, distinct allocations, so that no array or
  // request ever hands out a null pointer.
  void* p = std::malloc(size ? size : 1);
  if (!p) fail("Out of memory: the host cannot allocate " + std::to_string(size) + " bytes.");
  // Buffers that are not cleared get the poison byte, which is how has_poison finds elements
  // nobody wrote.
  if (clear)
    std::memset(p, 0, size);
  else
    std::memset(p, h.poison, size);
  h.allocations.emplace(p, Allocation{size, owner, current_scope()});
  h.bytes += size;
  return p;
}

// Null is ignored. A pointer missing from the ledger ends in a HostError before std::free can see
// it.
void host_free(void* p) {
  if (!p) return;
  Host& h = host();
  auto it = h.allocations.find(p);
  if (it == h.allocations.end()) fail("The host was asked to free memory that it did not allocate.");
  h.bytes -= it->second.size;
  h.allocations.erase(it);
  std::free(p);
}

// Gives buffer p to array a (or takes it away when a is null).
void adopt(void* p, mxArray* a) {
  if (!p) return;
  auto it = host().allocations.find(p);
  if (it == host().allocations.end()) fail("An array was given a buffer that does not come from the host's allocators.");
  if (a && it->second.owner && it->second.owner != a) fail("An array was given a buffer that belongs to another array.");
  // Only the owner changes. At the end of a call release_scope then treats the buffer as part of
  // its array and no longer as scratch.
  it->second.owner = a;
}

// Classes without a fixed element size give 0. For cells and structs it is the size of one element
// pointer.
std::size_t class_size(mxClassID c) {
  switch (c) {
    case mxDOUBLE_CLASS: case mxINT64_CLASS: case mxUINT64_CLASS: return 8;
    case mxSINGLE_CLASS: case mxINT32_CLASS: case mxUINT32_CLASS: return 4;
    case mxINT16_CLASS: case mxUINT16_CLASS: case mxCHAR_CLASS: return 2;
    case mxINT8_CLASS: case mxUINT8_CLASS: case mxLOGICAL_CLASS: return 1;
    case mxCELL_CLASS: case mxSTRUCT_CLASS: return sizeof(mxArray*);
    default: return 0;
  }
}

const char* class_name(mxClassID c) {
  switch (c) {
    case mxCELL_CLASS: return "cell";
    case mxSTRUCT_CLASS: return "struct";
    case mxLOGICAL_CLASS: return "logical";
    case mxCHAR_CLASS: return "char";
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
    case mxFUNCTION_CLASS: return "function_handle";
    default: return "unknown";
  }
}

// Dimensions as the host keeps them: at least two, trailing ones beyond the
// second dropped; a missing dimension counts as 1.
std::vector<std::size_t> normalise(std::size_t ndim, const std::size_t* dims) {
  // {5} becomes {5, 1} and {2, 3, 1, 1} becomes {2, 3}, while {2, 1, 4} keeps its inner 1.
  std::vector<std::size_t> d(dims, dims + ndim);
  while (d.size() < 2) d.push_back(1);
  while (d.size() > 2 && d.back() == 1) d.pop_back();
  return d;
}

// Multiplies from left to right. A zero makes the product 0 from there on, but an overflow reached
// before the zero is still refused.
std::size_t count_of(const std::vector<std::size_t>& d) {
  std::size_t n = 1;
  for (std::size_t x : d) n = checked_mul(n, x);
  return n;
}

// Makes the header only, without buffers, and enters it in the host's set, where live() and
// release_scope look for it.
mxArray* new_array(mxClassID cls, std::vector<std::size_t> dims, bool complex) {
  count_of(dims);  // refuse sizes that overflow before anything is made
  auto* a = new mxArray_tag;
  a->cls = cls;
  a->complex = complex;
  a->dims = std::move(dims);
  a->scope = current_scope();
  host().arrays.insert(a);
  return a;
}

void destroy(mxArray* a);

// Each part is one cleared buffer of count times element size: a 3-by-4 double array gets 96
// bytes, and a complex one gets that twice.
mxArray* make_full(mxClassID cls, std::vector<std::size_t> dims, bool complex) {
  std::size_t bytes = checked_mul(count_of(dims), class_size(cls));
  mxArray* a = new_array(cls, std::move(dims), complex);
  try {
    a->pr = host_alloc(bytes, true, a);
    if (complex) a->pi = host_alloc(bytes, true, a);
  } catch (...) {
    // When the second buffer cannot be had, this frees the first one and the header, so a refused
    // request leaves nothing behind.
    destroy(a);
    throw;
  }
  return a;
}

// Frees an array with everything it contains, depth first. Null is accepted; an array that is not
// in the host's set is refused before it is read.
void destroy(mxArray* a) {
  if (!a) return;
  Host& h = host();
  if (!h.arrays.count(a)) fail("mxDestroyArray was given an array that the host does not hold.");
  for (mxArray* e : a->elems) {
    if (e) {
      // Detached first, so that the recursive call does not search and change this elems list
      // while it is being walked.
      e->container = nullptr;
      destroy(e);
    }
  }
  for (void* p : {a->pr, a->pi, static_cast<void*>(a->ir), static_cast<void*>(a->jc)}) {
    // The ledger is consulted so that only buffers which still belong to this array are freed.
    if (p && h.allocations.count(p) && h.allocations[p].owner == a) host_free(p);
  }
  // An array destroyed while still inside a cell or struct leaves a null slot there, not a stale
  // pointer.
  if (a->container) {
    auto& v = a->container->elems;
    std::replace(v.begin(), v.end(), a, static_cast<mxArray*>(nullptr));
  }
  h.arrays.erase(a);
  delete a;
}

// A deep copy, contents of cells and structs included. The copy belongs to the running call and to
// no container, whatever held the source.
mxArray* duplicate(const mxArray* a) {
  mxArray* b = new_array(a->cls, a->dims, a->complex);
  b->sparse = a->sparse;
  b->nzmax = a->nzmax;
  b->fields = a->fields;
  auto copy_buffer = [&](const void* src) -> void* {
    if (!src) return nullptr;
    // The size comes from the ledger and not from the shape, so the unused room of a sparse array
    // is copied too.
    std::size_t n = host().allocations.at(const_cast<void*>(src)).size;
    // Clearing would be wasted, as the copy overwrites every byte. Poison in the source carries
    // over, so unwritten elements stay recognisable in the copy.
    void* dst = host_alloc(n, false, b);
    std::memcpy(dst, src, n);
    return dst;
  };
  b->pr = copy_buffer(a->pr);
  b->pi = copy_buffer(a->pi);
  b->ir = static_cast<std::size_t*>(copy_buffer(a->ir));
  b->jc = static_cast<std::size_t*>(copy_buffer(a->jc));
  for (const mxArray* e : a->elems) {
    mxArray* c = e ? duplicate(e) : nullptr;
    if (c) c->container = b;
    b->elems.push_back(c);
  }
  return b;
}

// Relies on the numeric classes lying together in the enumeration, from double to uint64.
bool is_numeric(mxClassID c) { return c >= mxDOUBLE_CLASS && c <= mxUINT64_CLASS; }

// Guards the array functions: the pointer is looked up before anything is read through it, so a
// destroyed array gives an error that names the operation.
const mxArray* live(const mxArray* a, const char* op) {
  if (!a || !host().arrays.count(const_cast<mxArray*>(a)))
    fail(std::string(op) + " was given an array that the host does not hold.");
  return a;
}

mxArray* live(mxArray* a, const char* op) {
  live(static_cast<const mxArray*>(a), op);
  return a;
}

// An array has at most one container, which then decides its lifetime. A null v is allowed and
// stands for an empty slot.
void make_contained(mxArray* container, mxArray* v, const char* op) {
  if (!v) return;
  live(v, op);
  if (v->container) fail(std::string(op) + ": the array already belongs to a cell or struct.");
  v->container = container;
}

// Settles what a finished call made: kept arrays move to the enclosing scope, the others are
// destroyed, and loose memory is counted and freed. The finished scope must already be off the
// stack, since the top of the stack is taken as the parent.
void release_scope(unsigned scope, mxArray** keep, std::size_t nkeep) {
  Host& h = host();
  std::unordered_set<mxArray*> kept;
  for (std::size_t i = 0; i < nkeep; ++i)
    if (keep[i]) kept.insert(keep[i]);
  unsigned parent = h.calls.empty() ? 0 : h.calls.back();
  // Gathered first and destroyed afterwards, because destroy erases from the set that this loop
  // walks.
  std::vector<mxArray*> doomed;
  for (mxArray* a : h.arrays) {
    // Contained arrays are skipped: they survive or go with their container.
    if (a->scope != scope || a->container) continue;
    if (kept.count(a))
      a->scope = parent;
    else
      doomed.push_back(a);
  }
  // Must come before the ledger is scanned, so that the owned buffers still found there belong to
  // surviving arrays.
  for (mxArray* a : doomed) destroy(a);
  std::vector<void*> loose;
  for (auto& [p, al] : h.allocations) {
    if (al.scope != scope) continue;
    if (al.owner) {
      al.scope = parent;
    } else {
      loose.push_back(p);
    }
  }
  // Reset each time, so scratch_left describes only the call that ended last.
  h.scratch = standin::Scratch{};
  for (void* p : loose) {
    h.scratch.allocations += 1;
    h.scratch.bytes += h.allocations.at(p).size;
    host_free(p);
  }
}

}  // namespace

namespace standin {

std::size_t live_arrays() { return host().arrays.size(); }
std::size_t live_allocations() { return host().allocations.size(); }
std::size_t live_bytes() { return host().bytes; }
void set_memory_limit(std::size_t bytes) { host().limit = bytes; }
std::size_t memory_limit() { return host().limit; }

// Calls nest: each gets a number of its own, and the innermost is ended first.
void begin_call() { host().calls.push_back(host().next_scope++); }

void end_call(mxArray** slots, std::size_t n) {
  if (host().calls.empty()) return;
  unsigned scope = host().calls.back();
  // Popped before the release, so that outputs pass to the caller's scope and not back to the one
  // that ends.
  host().calls.pop_back();
  release_scope(scope, slots, n);
}

// With no slots to keep, every array the call made is destroyed unless it was moved out of the
// call's scope.
void abort_call() { end_call(nullptr, 0); }
bool in_call() { return !host().calls.empty(); }
Scratch scratch_left() { return host().scratch; }
// Affects later allocations only; existing buffers keep the byte they were filled with.
void set_poison(unsigned char byte) { host().poison = byte; }
unsigned char poison() { return host().poison; }

// Moves the header, the buffers and all contents to scope 0. Call scopes are numbered from 1, so
// no end of a call releases them.
void keep_past_calls(mxArray* a) {
  live(a, __func__)->scope = 0;
  for (void* p : {a->pr, a->pi, static_cast<void*>(a->ir), static_cast<void*>(a->jc)})
    if (p && host().allocations.count(p)) host().allocations[p].scope = 0;
  for (mxArray* e : a->elems)
    if (e) keep_past_calls(e);
}
bool is_live(const mxArray* a) { return a && host().arrays.count(const_cast<mxArray*>(a)); }

void trace_begin() {
  host().trace.clear();
  host().tracing = true;
}

// Hands the list over by moving it; trace_begin clears it before the next recording.
std::vector<std::string> trace_end() {
  host().tracing = false;
  return std::move(host().trace);
}

void trace(const char* operation) {
  if (host().tracing) host().trace.emplace_back(operation);
}

}  // namespace standin

extern "C" {

// In this and the following accessors the operation is traced before the array is checked, so a
// call that fails still appears in the trace.
mxClassID mxGetClassID(const mxArray* a) { TRACE(); return live(a, __func__)->cls; }
const char* mxGetClassName(const mxArray* a) { TRACE(); return class_name(live(a, __func__)->cls); }
bool mxIsDouble(const mxArray* a) { TRACE(); return live(a, __func__)->cls == mxDOUBLE_CLASS; }
bool mxIsSingle(const mxArray* a) { TRACE(); return live(a, __func__)->cls == mxSINGLE_CLASS; }
bool mxIsNumeric(const mxArray* a) { TRACE(); return is_numeric(live(a, __func__)->cls); }
bool mxIsLogical(const mxArray* a) { TRACE(); return live(a, __func__)->cls == mxLOGICAL_CLASS; }
bool mxIsChar(const mxArray* a) { TRACE(); return live(a, __func__)->cls == mxCHAR_CLASS; }
bool mxIsSparse(const mxArray* a) { TRACE(); return live(a, __func__)->sparse; }
bool mxIsComplex(const mxArray* a) { TRACE(); return live(a, __func__)->complex; }
bool mxIsCell(const mxArray* a) { TRACE(); return live(a, __func__)->cls == mxCELL_CLASS; }
bool mxIsStruct(const mxArray* a) { TRACE(); return live(a, __func__)->cls == mxSTRUCT_CLASS; }
bool mxIsEmpty(const mxArray* a) { TRACE(); return count_of(live(a, __func__)->dims) == 0; }
bool mxIsClass(const mxArray* a, const char* name) {
  TRACE();
  return name && std::strcmp(class_name(live(a, __func__)->cls), name) == 0;
}

std::size_t mxGetNumberOfDimensions_730(const mxArray* a) { TRACE(); return live(a, __func__)->dims.size(); }
const std::size_t* mxGetDimensions_730(const mxArray* a) { TRACE(); return live(a, __func__)->dims.data(); }
// Sizes beyond the int range are capped: 3000000000 reads as 2147483647. The list is rebuilt on
// each call, so an earlier pointer should not be used after a later call on the same array.
const int* mxGetDimensions_700(const mxArray* a) {
  TRACE();
  auto* m = const_cast<mxArray*>(live(a, __func__));
  m->dims32.clear();
  for (std::size_t d : m->dims) m->dims32.push_back(d > INT_MAX ? INT_MAX : static_cast<int>(d));
  return m->dims32.data();
}
std::size_t mxGetM(const mxArray* a) { TRACE(); return live(a, __func__)->dims[0]; }
// All dimensions after the first count as columns: a 2-by-3-by-4 array has 12.
std::size_t mxGetN(const mxArray* a) {
  TRACE();
  const auto& d = live(a, __func__)->dims;
  return count_of(std::vector<std::size_t>(d.begin() + 1, d.end()));
}
std::size_t mxGetNumberOfElements(const mxArray* a) { TRACE(); return count_of(live(a, __func__)->dims); }
std::size_t mxGetElementSize(const mxArray* a) { TRACE(); return class_size(live(a, __func__)->cls); }

double* mxGetPr(const mxArray* a) { TRACE(); return static_cast<double*>(live(a, __func__)->pr); }
double* mxGetPi(const mxArray* a) { TRACE(); return static_cast<double*>(live(a, __func__)->pi); }
void* mxGetData(const mxArray* a) {
  TRACE();
  const mxArray* m = live(a, __func__);
  // Cells and structs have no pr, so their list of element pointers is handed out instead.
  if (m->cls == mxCELL_CLASS || m->cls == mxSTRUCT_CLASS)
    return const_cast<mxArray**>(m->elems.data());
  return m->pr;
}
void* mxGetImagData(const mxArray* a) { TRACE(); return live(a, __func__)->pi; }
std::size_t* mxGetIr_730(const mxArray* a) { TRACE(); return live(a, __func__)->ir; }
std::size_t* mxGetJc_730(const mxArray* a) { TRACE(); return live(a, __func__)->jc; }
std::size_t mxGetNzmax_730(const mxArray* a) { TRACE(); return live(a, __func__)->nzmax; }
// Another class gives null, not an error.
mxLogical* mxGetLogicals(const mxArray* a) {
  TRACE();
  const mxArray* m = live(a, __func__);
  return m->cls == mxLOGICAL_CLASS ? static_cast<mxLogical*>(m->pr) : nullptr;
}
mxChar* mxGetChars(const mxArray* a) {
  TRACE();
  const mxArray* m = live(a, __func__);
  return m->cls == mxCHAR_CLASS ? static_cast<mxChar*>(m->pr) : nullptr;
}

double mxGetScalar(const mxArray* a) {
  TRACE();
  const mxArray* m = live(a, __func__);
  if (!m->pr || m->cls == mxCELL_CLASS || m->cls == mxSTRUCT_CLASS) return 0.0;
  // An array without elements, or a sparse one that stores none, reads as 0. Otherwise a sparse
  // array yields its first stored value, wherever in the matrix that lies.
  if (m->sparse ? m->jc[m->dims[1]] == 0 : count_of(m->dims) == 0) return 0.0;
  const void* p = m->pr;
  switch (m->cls) {
    case mxDOUBLE_CLASS: return *static_cast<const double*>(p);
    case mxSINGLE_CLASS: return *static_cast<const float*>(p);
    case mxINT8_CLASS: return *static_cast<const std::int8_t*>(p);
    case mxUINT8_CLASS: return *static_cast<const std::uint8_t*>(p);
    case mxINT16_CLASS: return *static_cast<const std::int16_t*>(p);
    case mxUINT16_CLASS: return *static_cast<const std::uint16_t*>(p);
    case mxINT32_CLASS: return *static_cast<const std::int32_t*>(p);
    case mxUINT32_CLASS: return *static_cast<const std::uint32_t*>(p);
    // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    case mxINT64_CLASS: return static_cast<double>(*static_cast<const std::int64_t*>(p));
    case mxUINT64_CLASS: return static_cast<double>(*static_cast<const std::uint64_t*>(p));
    case mxLOGICAL_CLASS: return *static_cast<const mxLogical*>(p) ? 1.0 : 0.0;
    case mxCHAR_CLASS: return *static_cast<const mxChar*>(p);
    default: return 0.0;
  }
}

mxArray* mxCreateNumericArray_730(std::size_t ndim, const std::size_t* dims, mxClassID cls,
                                  mxComplexity c) {
  TRACE();
  // Cells and structs are refused because they need elems, which their own creation functions
  // fill.
  if (!is_numeric(cls) && cls != mxLOGICAL_CLASS && cls != mxCHAR_CLASS)
    fail(std::string("mxCreateNumericArray cannot make an array of class ") + class_name(cls) + ".");
  if (c == mxCOMPLEX && !is_numeric(cls)) fail("Only numeric arrays can be complex.");
  return make_full(cls, normalise(ndim, dims), c == mxCOMPLEX);
}

mxArray* mxCreateNumericMatrix_730(std::size_t m, std::size_t n, mxClassID cls, mxComplexity c) {
  TRACE();
  const std::size_t d[2] = {m, n};
  return mxCreateNumericArray_730(2, d, cls, c);
}

// Passes through two further traced functions, so one call records three operations, the outermost
// first.
mxArray* mxCreateDoubleMatrix_730(std::size_t m, std::size_t n, mxComplexity c) {
  TRACE();
  return mxCreateNumericMatrix_730(m, n, mxDOUBLE_CLASS, c);
}

mxArray* mxCreateDoubleScalar(double v) {
  TRACE();
  mxArray* a = mxCreateDoubleMatrix_730(1, 1, mxREAL);
  *static_cast<double*>(a->pr) = v;
  return a;
}

mxArray* mxCreateLogicalArray_730(std::size_t ndim, const std::size_t* dims) {
  TRACE();
  return make_full(mxLOGICAL_CLASS, normalise(ndim, dims), false);
}

mxArray* mxCreateCharArray_730(std::size_t ndim, const std::size_t* dims) {
  TRACE();
  return make_full(mxCHAR_CLASS, normalise(ndim, dims), false);
}

mxArray* mxCreateString(const char* s) {
  TRACE();
  std::size_t n = s ? std::strlen(s) : 0;
  // An empty or null string becomes a 0-by-0 array, any other a single row.
  mxArray* a = make_full(mxCHAR_CLASS, {n ? std::size_t{1} : 0, n}, false);
  // The step through unsigned char stops bytes above 127 from being sign-extended: the byte 0xE9
  // is stored as 233.
  for (std::size_t i = 0; i < n; ++i) static_cast<mxChar*>(a->pr)[i] = static_cast<unsigned char>(s[i]);
  return a;
}

static mxArray* create_sparse(std::size_t m, std::size_t n, std::size_t nzmax, mxClassID cls, bool complex) {
  // At least one element of room, so even an empty matrix has usable value and row buffers.
  nzmax = std::max<std::size_t>(nzmax, 1);
  std::size_t jc_count = n + 1;
  // The largest possible n wraps n + 1 to zero, which is refused here.
  if (jc_count == 0) fail("Requested array exceeds the maximum possible variable size.");
  std::size_t value_bytes = checked_mul(nzmax, class_size(cls));
  std::size_t index_bytes = checked_mul(nzmax, sizeof(std::size_t));
  std::size_t jc_bytes = checked_mul(jc_count, sizeof(std::size_t));
  // Does not go through new_array, whose check would refuse an m * n that overflows. Sparse
  // storage depends only on nzmax and n, so a matrix of 2^40 by 2^40 fails, if at all, for its
  // column starts.
  auto* a = new mxArray_tag;
  a->cls = cls;
  a->complex = complex;
  a->sparse = true;
  a->dims = {m, n};
  a->nzmax = nzmax;
  a->scope = current_scope();
  host().arrays.insert(a);
  try {
    a->pr = host_alloc(value_bytes, true, a);
    if (complex) a->pi = host_alloc(value_bytes, true, a);
    a->ir = static_cast<std::size_t*>(host_alloc(index_bytes, true, a));
    // Cleared column starts already describe a valid matrix that stores nothing.
    a->jc = static_cast<std::size_t*>(host_alloc(jc_bytes, true, a));
  } catch (...) {
    destroy(a);
    throw;
  }
  return a;
}

mxArray* mxCreateSparse_730(std::size_t m, std::size_t n, std::size_t nzmax, mxComplexity c) {
  TRACE();
  return create_sparse(m, n, nzmax, mxDOUBLE_CLASS, c == mxCOMPLEX);
}

mxArray* mxCreateSparseLogicalMatrix_730(std::size_t m, std::size_t n, std::size_t nzmax) {
  TRACE();
  return create_sparse(m, n, nzmax, mxLOGICAL_CLASS, false);
}

mxArray* mxCreateCellArray_730(std::size_t ndim, const std::size_t* dims) {
  TRACE();
  mxArray* a = new_array(mxCELL_CLASS, normalise(ndim, dims), false);
  // The slots start as null. They live in a vector outside the ledger, so they add nothing to
  // live_bytes.
  a->elems.assign(count_of(a->dims), nullptr);
  return a;
}

mxArray* mxCreateStructArray_730(std::size_t ndim, const std::size_t* dims, int nfields, const char** names) {
  TRACE();
  mxArray* a = new_array(mxSTRUCT_CLASS, normalise(ndim, dims), false);
  for (int k = 0; k < nfields; ++k) a->fields.emplace_back(names[k]);
  // One slot per element and field: a 2-by-2 struct array with 3 fields has 12.
  a->elems.assign(checked_mul(count_of(a->dims), a->fields.size()), nullptr);
  return a;
}

mxArray* mxDuplicateArray(const mxArray* a) {
  TRACE();
  return duplicate(live(a, __func__));
}

void mxDestroyArray(mxArray* a) {
  TRACE();
  destroy(a);
}

// The cell keeps ownership of the result; a slot that was never set gives null.
mxArray* mxGetCell_730(const mxArray* a, std::size_t i) {
  TRACE();
  const mxArray* m = live(a, __func__);
  if (m->cls != mxCELL_CLASS || i >= m->elems.size()) fail("mxGetCell: index outside the cell array.");
  return m->elems[i];
}

void mxSetCell_730(mxArray* a, std::size_t i, mxArray* v) {
  TRACE();
  mxArray* m = live(a, __func__);
  if (m->cls != mxCELL_CLASS || i >= m->elems.size()) fail("mxSetCell: index outside the cell array.");
  // Checked before the old element is touched, so a refusal leaves the cell unchanged. Storing the
  // array a slot already holds is refused too, because it has a container.
  make_contained(m, v, __func__);
  if (m->elems[i]) {
    m->elems[i]->container = nullptr;
    destroy(m->elems[i]);
  }
  m->elems[i] = v;
}

int mxGetNumberOfFields(const mxArray* a) {
  TRACE();
  return static_cast<int>(live(a, __func__)->fields.size());
}

const char* mxGetFieldNameByNumber(const mxArray* a, int k) {
  TRACE();
  const mxArray* m = live(a, __func__);
  if (k < 0 || static_cast<std::size_t>(k) >= m->fields.size()) return nullptr;
  return m->fields[k].c_str();
}

// Position of a field in elems, or SIZE_MAX when the name or element does not exist. With 3
// fields, field 1 of element 2 is at 2 * 3 + 1 = 7.
static std::size_t field_slot(const mxArray* m, std::size_t i, const char* name) {
  if (m->cls != mxSTRUCT_CLASS || !name) fail("Not a struct array.");
  auto it = std::find(m->fields.begin(), m->fields.end(), std::string(name));
  std::size_t n = count_of(m->dims);
  if (it == m->fields.end() || i >= n) return SIZE_MAX;
  return i * m->fields.size() + static_cast<std::size_t>(it - m->fields.begin());
}

mxArray* mxGetField_730(const mxArray* a, std::size_t i, const char* name) {
  TRACE();
  std::size_t k = field_slot(live(a, __func__), i, name);
  // Null means either that the field is not set or that there is no such field or element;
  // mxSetField_730 raises an error for the latter.
  return k == SIZE_MAX ? nullptr : a->elems[k];
}

void mxSetField_730(mxArray* a, std::size_t i, const char* name, mxArray* v) {
  TRACE();
  mxArray* m = live(a, __func__);
  std::size_t k = field_slot(m, i, name);
  if (k == SIZE_MAX) fail("mxSetField: no such field or element.");
  make_contained(m, v, __func__);
  if (m->elems[k]) {
    m->elems[k]->container = nullptr;
    destroy(m->elems[k]);
  }
  m->elems[k] = v;
}

// Changes the shape only. No buffer is resized, so the caller must see to it that the storage fits
// the new element count.
int mxSetDimensions_730(mxArray* a, const std::size_t* dims, std::size_t ndim) {
  TRACE();
  mxArray* m = live(a, __func__);
  std::vector<std::size_t> d = normalise(ndim, dims);
  count_of(d);
  if (m->sparse && d.size() != 2) fail("A sparse array has two dimensions.");
  m->dims = std::move(d);
  return 0;
}

// Replaces the row count and leaves the buffers as they are.
void mxSetM_730(mxArray* a, std::size_t rows) {
  TRACE();
  live(a, __func__)->dims[0] = rows;
}

void mxSetN_730(mxArray* a, std::size_t cols) {
  TRACE();
  mxArray* m = live(a, __func__);
  // Dimensions after the second are dropped: 2-by-3-by-4 with 5 columns becomes 2-by-5.
  m->dims.resize(2);
  m->dims[1] = cols;
}

static void set_buffer(mxArray* a, void*& field, void* p) {
  // Setting the buffer already in place must do nothing, as the code below would free it while it
  // is in use.
  if (p == field) return;
  // Ownership is taken first, so a pointer that is refused leaves the array with its old buffer.
  adopt(p, a);
  void* old = field;
  field = p;
  // The array owned the replaced buffer, so it is freed here; a null p therefore just drops the
  // old data.
  if (old && host().allocations.count(old) && host().allocations[old].owner == a) host_free(old);
}

void mxSetData(mxArray* a, void* p) {
  TRACE();
  mxArray* m = live(a, __func__);
  set_buffer(m, m->pr, p);
}

void mxSetPr(mxArray* a, double* p) {
  TRACE();
  mxArray* m = live(a, __func__);
  set_buffer(m, m->pr, p);
}

void mxSetPi(mxArray* a, double* p) {
  TRACE();
  mxArray* m = live(a, __func__);
  set_buffer(m, m->pi, p);
  // The complex flag follows the buffer: setting null turns the array into a real one.
  m->complex = m->pi != nullptr;
}

void mxSetImagData(mxArray* a, void* p) {
  TRACE();
  mxArray* m = live(a, __func__);
  set_buffer(m, m->pi, p);
  m->complex = m->pi != nullptr;
}

void* mxMalloc(std::size_t n) {
  TRACE();
  // The memory comes poisoned and loose, to be freed with mxFree or handed to an array before the
  // call ends.
  return host_alloc(n, false, nullptr);
}

void* mxCalloc(std::size_t n, std::size_t size) {
  TRACE();
  return host_alloc(checked_mul(n, size), true, nullptr);
}

void* mxRealloc(void* p, std::size_t n) {
  TRACE();
  if (!p) return host_alloc(n, false, nullptr);
  Host& h = host();
  auto it = h.allocations.find(p);
  if (it == h.allocations.end()) fail("mxRealloc was given memory that the host did not allocate.");
  Allocation old = it->second;
  // The old size is taken off first, since the block replaces itself. With limit 100, 90 in use
  // and a block growing from 30 to 50, 60 > 50 and the request fails.
  if (n > old.size && (n > h.limit || h.bytes - old.size > h.limit - n))
    fail("Out of memory: the host cannot allocate " + std::to_string(n) + " bytes.");
  // An array whose buffer moves keeps pointing at it: which of its buffers p
  // is, is read while p is still valid.
  mxArray* a = old.owner;
  const bool pr = a && a->pr == p, pi = a && a->pi == p, ir = a && a->ir == p, jc = a && a->jc == p;
  void* q = std::realloc(p, n ? n : 1);
  if (!q) fail("Out of memory: the host cannot allocate " + std::to_string(n) + " bytes.");
  // The old entry goes only after realloc has succeeded; until then p is still valid and recorded.
  h.allocations.erase(it);
  // The added tail is poisoned like any uncleared memory, and the old contents stay.
  if (n > old.size) std::memset(static_cast<char*>(q) + old.size, h.poison, n - old.size);
  // Owner and scope carry over, so an array's buffer remains its own and scratch stays with the
  // call that made it.
  h.allocations.emplace(q, Allocation{n, old.owner, old.scope});
  h.bytes = h.bytes - old.size + n;
  if (pr) a->pr = q;
  if (pi) a->pi = q;
  if (ir) a->ir = static_cast<std::size_t*>(q);
  if (jc) a->jc = static_cast<std::size_t*>(q);
  return q;
}

void mxFree(void* p) {
  TRACE();
  if (!p) return;
  auto it = host().allocations.find(p);
  // An array's buffer is freed by destroying the array or by replacing the buffer, so freeing it
  // directly is refused.
  if (it != host().allocations.end() && it->second.owner)
    fail("mxFree was given the buffer of an array.");
  host_free(p);
}

}  // extern "C"
