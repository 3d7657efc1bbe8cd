// The stand-in host's own C++ interface: what tests and the harness see of the
// host beyond the MX/MEX operations of gateway/mexapi.h.
//
// Semantics the modules rely on:
//   - creation clears; fresh bytes from mxMalloc and mxRealloc are poisoned
//     (every byte kPoison), so unwritten elements show;
//   - mxSetData/mxSetPr/mxSetPi/mxSetImagData take ownership of a buffer that
//     came from the allocators; mxRealloc keeps the leading bytes;
//   - inside a module call, every array not placed in an output slot and every
//     allocation not freed or given to an array is released when the call ends;
//     the scratch memory so released is reported (scratch_left), since a host
//     that does not reclaim it would leak it;
//   - mexErrMsgTxt ends the call (as a HostError) and discards everything the
//     call made, the output slots included;
//   - sizes that overflow, or that exceed the memory limit, end the call with a
//     HostError instead of a crash.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#define TOOLBOX_HOST_IMPL_VISIBLE __attribute__((visibility("default")))

struct mxArray_tag;
typedef struct mxArray_tag mxArray;

namespace standin {

constexpr unsigned char kPoison = 0xA5;

// The byte that fills fresh memory from the allocators (kPoison unless set):
// a second run of a call under another poison tells an unwritten byte from a
// written one that happens to hold the poison.
TOOLBOX_HOST_IMPL_VISIBLE void set_poison(unsigned char byte);
TOOLBOX_HOST_IMPL_VISIBLE unsigned char poison();

// How the host ends a call: mexErrMsgTxt, and host operations that fail.
class TOOLBOX_HOST_IMPL_VISIBLE HostError : public std::runtime_error {
 public:
  explicit HostError(const std::string& message) : std::runtime_error(message) {}
};

// Counts, for tests that show that a call leaves nothing behind.
TOOLBOX_HOST_IMPL_VISIBLE std::size_t live_arrays();
TOOLBOX_HOST_IMPL_VISIBLE std::size_t live_allocations();  // every buffer, array-owned or loose
TOOLBOX_HOST_IMPL_VISIBLE std::size_t live_bytes();

// The most bytes the host holds at once; a request beyond it is refused.
TOOLBOX_HOST_IMPL_VISIBLE void set_memory_limit(std::size_t bytes);
TOOLBOX_HOST_IMPL_VISIBLE std::size_t memory_limit();

// Call scopes, driven by the harness. Arrays and allocations made while a call
// is open belong to it.
TOOLBOX_HOST_IMPL_VISIBLE void begin_call();
// Ends the innermost call: the arrays in slots[0..n-1] survive, everything
// else the call made is released.
TOOLBOX_HOST_IMPL_VISIBLE void end_call(mxArray** slots, std::size_t n);
// Ends the innermost call after an error: everything it made is released.
TOOLBOX_HOST_IMPL_VISIBLE void abort_call();
TOOLBOX_HOST_IMPL_VISIBLE bool in_call();
// Scratch memory that the call ended last left behind: allocations from
// mxMalloc, mxCalloc or mxRealloc that it neither freed nor gave to an array,
// and that the host released when the call ended.
struct Scratch {
  std::size_t allocations = 0;
  std::size_t bytes = 0;
};
TOOLBOX_HOST_IMPL_VISIBLE Scratch scratch_left();
// Takes a out of the open call, so that it outlives it (workspace variables).
TOOLBOX_HOST_IMPL_VISIBLE void keep_past_calls(mxArray* a);
// True when a is an array the host holds (not destroyed).
TOOLBOX_HOST_IMPL_VISIBLE bool is_live(const mxArray* a);

// A trace of the host operations called, by name ("mxGetDimensions_730", ...).
TOOLBOX_HOST_IMPL_VISIBLE void trace_begin();
TOOLBOX_HOST_IMPL_VISIBLE std::vector<std::string> trace_end();
TOOLBOX_HOST_IMPL_VISIBLE void trace(const char* operation);

// Host-level functions that mexCallMATLABWithObject runs, with the caller's
// own slots and arguments.
using HostFunction = std::function<void(int nlhs, mxArray** plhs, int nrhs, mxArray** prhs)>;
TOOLBOX_HOST_IMPL_VISIBLE void register_function(const std::string& name, HostFunction f);
TOOLBOX_HOST_IMPL_VISIBLE void unregister_function(const std::string& name);

// Workspaces ("global", "base", "caller") for mexGetVariableWithObject and
// mexPutVariable. The host keeps copies.
TOOLBOX_HOST_IMPL_VISIBLE void set_variable(const std::string& workspace, const std::string& name,
                                            const mxArray* value);
TOOLBOX_HOST_IMPL_VISIBLE const mxArray* get_variable(const std::string& workspace,
                                                      const std::string& name);
TOOLBOX_HOST_IMPL_VISIBLE void clear_variables();

}  // namespace standin
