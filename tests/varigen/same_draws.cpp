// same_draws OLD NEW [DRAWS [FIRST_COUNT LAST_COUNT]]: loads two builds of
// libvarigen.so side by side and draws from both, from the same seed, the
// same binomial calls: for every count from FIRST_COUNT to LAST_COUNT
// (default 0 to 9), DRAWS calls (default 10^8) in each of four families of p
// (uniform on (0, 1), near 0, near 0.5, near 1), a new p at nearly every call
// (one call in eight repeats the p before it), one call in four through
// BinoRand32. Every result must be equal and both builds must have used the
// same words. Prints one line per count and family; the exit status is 1 when
// any result or seed differs.
//
// A comparison of two builds, run by hand (it takes minutes): not a test of
// make test, which pins the same streams with shorter recorded digests.
#include <dlfcn.h>

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct library {
  std::uint64_t (*bino)(std::uint64_t, double);
  std::int32_t (*bino32)(std::int32_t, double);
  void (*get_seed)(std::int64_t*, std::int64_t*, std::int64_t*);
  void (*set_seed)(std::int64_t, std::int64_t, std::int64_t);
};

template <typename F>
void symbol(void* handle, const char* name, F* f) {
  void* s = dlsym(handle, name);
  if (!s) {
    std::fprintf(stderr, "same_draws: %s\n", dlerror());
    std::exit(2);
  }
  *f = reinterpret_cast<F>(s);
}

library load(const char* path) {
  void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "same_draws: %s\n", dlerror());
    std::exit(2);
  }
  library l;
  symbol(handle, "BinoRand", &l.bino);
  symbol(handle, "BinoRand32", &l.bino32);
  symbol(handle, "GetSeed", &l.get_seed);
  symbol(handle, "SetSeed", &l.set_seed);
  return l;
}

// The arguments' own stream, apart from the libraries' generator.
std::uint64_t splitmix(std::uint64_t* s) {
  std::uint64_t z = (*s += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

// A distance below 1/4 spread over the binades 2^-2 to 2^-60 (2^-1074 for
// the family near 0), uniform within each.
double small_distance(std::uint64_t w, int lowest) {
  const int binade = 2 + static_cast<int>((w & 0xffff) % static_cast<unsigned>(lowest - 1));
  const double fraction = static_cast<double>(w >> 12) * 0x1.0p-52;
  return std::ldexp(1.0 + fraction, -binade);
}

double p_of(int family, std::uint64_t w) {
  switch (family) {
    case 0: return (static_cast<double>(w >> 11) + 0.5) * 0x1.0p-53;
    case 1: return small_distance(w, (w >> 60) == 0 ? 1074 : 60);
    case 2: return (w >> 63) ? 0.5 + small_distance(w, 60) : 0.5 - small_distance(w, 60);
    default: return 1.0 - small_distance(w, 60);
  }
}

const char* const kFamily[] = {"uniform on (0, 1)", "near 0", "near 0.5", "near 1"};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4 && argc != 6) {
    std::fprintf(stderr, "usage: same_draws OLD.so NEW.so [DRAWS [FIRST_COUNT LAST_COUNT]]\n");
    return 2;
  }
  const library old_build = load(argv[1]), new_build = load(argv[2]);
  const long long draws = argc >= 4 ? std::atoll(argv[3]) : 100000000LL;
  const int first = argc == 6 ? std::atoi(argv[4]) : 0, last = argc == 6 ? std::atoi(argv[5]) : 9;
  bool all_same = true;
  std::printf("%5s  %-18s %12s %12s %10s  %s\n", "count", "p", "draws", "words", "different", "mean");
  for (int count = first; count <= last; ++count) {
    for (int family = 0; family < 4; ++family) {
      const std::int64_t key = 1000 * count + family;
      old_build.set_seed(key, 3, 0);
      new_build.set_seed(key, 3, 0);
      std::uint64_t args = static_cast<std::uint64_t>(key) * 0x2545f4914f6cdd1du;
      double p = 0.5;
      long long different = 0;
      double sum = 0;
      for (long long i = 0; i < draws; ++i) {
        const std::uint64_t w = splitmix(&args);
        if ((w & 7) != 0) p = p_of(family, splitmix(&args));
        std::uint64_t a, b;
        if ((w & 0x18) == 0) {
          a = static_cast<std::uint32_t>(old_build.bino32(count, p));
          b = static_cast<std::uint32_t>(new_build.bino32(count, p));
        } else {
          a = old_build.bino(static_cast<std::uint64_t>(count), p);
          b = new_build.bino(static_cast<std::uint64_t>(count), p);
        }
        different += a != b;
        sum += static_cast<double>(b);
      }
      std::int64_t k0, c0, w0, k1, c1, w1;
      old_build.get_seed(&k0, &c0, &w0);
      new_build.get_seed(&k1, &c1, &w1);
      const bool same = different == 0 && k0 == k1 && c0 == c1 && w0 == w1;
      all_same = all_same && same;
      std::printf("%5d  %-18s %12lld %12" PRId64 " %10lld  %.6f%s\n", count, kFamily[family], draws, w1, different,
                  sum / static_cast<double>(draws), w0 == w1 ? "" : "  (the builds used different numbers of words)");
      std::fflush(stdout);
    }
  }
  std::printf("%s\n", all_same ? "same draws and words in both builds" : "THE BUILDS DIFFER");
  return all_same ? 0 : 1;
}
