// The library stays loaded for the life of the process once it has been
// called, so that its generator state outlives every module that uses it: a
// seed set before `clear all` (which unloads every module, and with the last
// sampling module the library) still holds after it.
//
// Linux: the library is linked with -z nodelete, and the loader never unloads
// it; nothing runs. Windows and macOS have no such mark in the file: there the
// first call of any exported function pins the library (pin.cpp), and every
// later call costs one test of a flag. Nothing runs at load or unload.
#pragma once

namespace varigen {

#if defined(_WIN32) || defined(__APPLE__)
extern bool pinned;
void pin_library();
inline void stay_loaded() {
  if (!pinned) pin_library();
}
#else
inline void stay_loaded() {}
#endif

}  // namespace varigen
