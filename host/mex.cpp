// libmex of the stand-in host: errors, calls of host-level functions, and
// workspace variables.
#define TOOLBOX_HOST_IMPL
#include "gateway/mexapi.h"
#include "host/standin.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace {

// The variables are owned here: set_variable and clear_variables destroy them, and no call's
// cleanup does.
struct Registry {
  std::map<std::string, standin::HostFunction> functions;
  std::map<std::pair<std::string, std::string>, mxArray*> variables;  // (workspace, name)
};

// Created on first use, so registration works from the static initialisers of other sources too.
Registry& registry() {
  static Registry r;
  return r;
}

bool known_workspace(const char* ws) {
  if (!ws) return false;
  std::string w(ws);
  return w == "global" || w == "base" || w == "caller";
}

// A copy that lives outside every call, as the host's own variables do.
mxArray* persistent_copy(const mxArray* a) {
  // The duplicate first belongs to the call that is running. Without the move out of its scope, a
  // variable put by a module would be destroyed when that call ends.
  mxArray* c = mxDuplicateArray(a);
  standin::keep_past_calls(c);
  return c;
}

}  // namespace

namespace standin {

void register_function(const std::string& name, HostFunction f) { registry().functions[name] = std::move(f); }
void unregister_function(const std::string& name) { registry().functions.erase(name); }

// An existing value is destroyed before the new one is copied; a null value just removes the
// variable.
void set_variable(const std::string& workspace, const std::string& name, const mxArray* value) {
  auto key = std::make_pair(workspace, name);
  auto& vars = registry().variables;
  auto it = vars.find(key);
  if (it != vars.end()) {
    mxDestroyArray(it->second);
    vars.erase(it);
  }
  if (value) vars[key] = persistent_copy(value);
}

// The registry keeps ownership, so the pointer is valid until the variable is replaced or cleared.
const mxArray* get_variable(const std::string& workspace, const std::string& name) {
  auto it = registry().variables.find({workspace, name});
  return it == registry().variables.end() ? nullptr : it->second;
}

void clear_variables() {
  for (auto& [key, a] : registry().variables) mxDestroyArray(a);
  registry().variables.clear();
}

}  // namespace standin

extern "C" {

// Does not return: the exception unwinds through the module to Module::call, which turns it into
// the error text.
void mexErrMsgTxt(const char* message) {
  standin::trace(__func__);
  throw standin::HostError(message ? message : "");
}

// The identifier is dropped and the message is taken literally, so a percent sign in it has no
// effect.
void mexErrMsgIdAndTxt(const char* id, const char* message) {
  standin::trace(__func__);
  (void)id;
  throw standin::HostError(message ? message : "");
}

void mexWarnMsgTxt(const char* message) {
  standin::trace(__func__);
  std::fprintf(stderr, "Warning: %s\n", message ? message : "");
}

int mexPrintf(const char* format, ...) {
  standin::trace(__func__);
  va_list args;
  va_start(args, format);
  int n = std::vprintf(format, args);
  va_end(args);
  return n;
}

// Success is a null return. An unregistered name, or an error inside the function, leaves as a
// HostError and not as a returned error object.
mxArray* mexCallMATLABWithObject(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[], const char* name) {
  standin::trace(__func__);
  auto it = registry().functions.find(name ? name : "");
  if (it == registry().functions.end())
    throw standin::HostError(std::string("Undefined function '") + (name ? name : "") + "'.");
  it->second(nlhs, plhs, nrhs, prhs);
  return nullptr;
}

mxArray* mexGetVariableWithObject(const char* workspace, const char* name) {
  standin::trace(__func__);
  if (!known_workspace(workspace) || !name) return nullptr;
  const mxArray* v = standin::get_variable(workspace, name);
  // The caller gets its own copy, in the scope of the running call, so changing it leaves the
  // variable as it was.
  return v ? mxDuplicateArray(v) : nullptr;
}

int mexPutVariable(const char* workspace, const char* name, const mxArray* a) {
  standin::trace(__func__);
  // Bad input is reported by the return value 1, without an exception.
  if (!known_workspace(workspace) || !name || !*name || !a) return 1;
  standin::set_variable(workspace, name, a);
  return 0;
}

}  // extern "C"
