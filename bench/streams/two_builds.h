// Two builds of libvarigen loaded side by side in one process, each reached
// through its own entry points, and the streams on which the tools of this
// folder hold them against each other.
//
// A build is named by its library file or by a folder that holds it (a source
// tree, its build folder, or the folder of the stand-in libraries). Each is
// opened under its own path with RTLD_LOCAL, so the two keep separate
// generator states; refused when the two are one file.
#pragma once

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace two_builds {

struct Library {
  std::string path;
  std::uint64_t (*BinoRand)(std::uint64_t, double);
  double (*GammaRand)(double);
  void (*GetSeed)(std::int64_t*, std::int64_t*, std::int64_t*);
  void (*SetSeed)(std::int64_t, std::int64_t, std::int64_t);
};

[[noreturn]] inline void fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::exit(2);
}

inline bool is_file(const std::string& p) {
  struct stat s;
  return stat(p.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

// The library file of a build given by its file or one of its folders.
inline std::string library_file(const std::string& given) {
  if (is_file(given)) return given;
  for (const char* below : {"/libvarigen.so", "/standin/libvarigen.so", "/build/standin/libvarigen.so"})
    if (is_file(given + below)) return given + below;
  fail("no libvarigen.so in " + given + " (nor in its standin/ or build/standin/)");
}

template <typename F>
void entry(void* handle, const std::string& path, const char* name, F* f) {
  void* p = dlsym(handle, name);
  if (!p) fail(path + " exports no " + name);
  *f = reinterpret_cast<F>(p);
}

inline Library load(const std::string& given) {
  Library lib;
  lib.path = library_file(given);
  void* handle = dlopen(lib.path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) fail(std::string("cannot load ") + lib.path + ": " + dlerror());
  entry(handle, lib.path, "BinoRand", &lib.BinoRand);
  entry(handle, lib.path, "GammaRand", &lib.GammaRand);
  entry(handle, lib.path, "GetSeed", &lib.GetSeed);
  entry(handle, lib.path, "SetSeed", &lib.SetSeed);
  return lib;
}

inline void load_both(const std::string& a, const std::string& b, Library* first, Library* second) {
  *first = load(a);
  *second = load(b);
  if (first->GammaRand == second->GammaRand) fail("the two builds are one library: " + first->path);
}

inline std::uint64_t bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// One stream: draw i of it, as a 64-bit pattern, from a library.
struct Stream {
  std::string what;
  std::function<std::uint64_t(const Library&, long)> draw;
  bool doubles;  // the draws are the bits of doubles
};

inline Stream gamma_at(double a, const char* what) {
  return {std::string("gamma ") + what, [a](const Library& l, long) { return bits(l.GammaRand(a)); }, true};
}
inline Stream binomial_at(std::uint64_t n, double p, const char* what) {
  return {std::string("binomial ") + what, [n, p](const Library& l, long) { return l.BinoRand(n, p); }, false};
}

// Gamma below shape 1 (the boost), near 1 and large; binomial by inversion
// (mean below 10) and by BTRD, with the mirror for p > 0.5 and counts up to
// 2^64 - 1.
inline std::vector<Stream> streams() {
  return {
      gamma_at(0.001, "0.001"),
      gamma_at(0.5, "0.5"),
      gamma_at(2.5, "2.5"),
      gamma_at(100, "100"),
      binomial_at(5, 0.3, "5, 0.3"),
      binomial_at(1000, 0.00999, "1000, 0.00999"),
      binomial_at(100, 0.3, "100, 0.3"),
      binomial_at(1000000, 0.3, "10^6, 0.3"),
      binomial_at(std::uint64_t{1} << 40, 0.75, "2^40, 0.75"),
      binomial_at(~std::uint64_t{0}, 0.5, "2^64 - 1, 0.5"),
  };
}

}  // namespace two_builds
