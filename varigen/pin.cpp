// Pinning the library in the process on its first call (pin.h), where its file
// carries no mark that keeps it loaded.
#include "varigen/pin.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__APPLE__)
#include <dlfcn.h>
#endif

namespace varigen {

#if defined(_WIN32) || defined(__APPLE__)
bool pinned = false;

// The library is found by an address inside it. A failure leaves it as loaded
// as before; the flag is set either way, so that no call tries again.
void pin_library() {
  pinned = true;
#if defined(_WIN32)
  // A pinned module stays loaded until the process ends, whatever FreeLibrary
  // is called.
  HMODULE self;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&pinned), &self);
#else
  // The library's own file opened once more, without loading anything, and
  // marked never to be unloaded; the handle is never closed.
  Dl_info info;
  if (dladdr(&pinned, &info) && info.dli_fname) (void)dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}
#endif

}  // namespace varigen
