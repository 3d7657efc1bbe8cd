// stream_difference A B [--draws N] [--seed K]...
// How many draws differ between two builds of libvarigen, stream by stream
// (two_builds.h), from the seed (K, 0, 0) (K = 1 unless given; each --seed
// adds a run), N draws each (10^7 unless given). Prints one table per seed.
//
// A draw differs when its value or the words it used differ. After a draw that
// used other words in one build, both go on from the later of the two
// positions, so that every difference is counted once and the draws after it
// are compared again; a column counts those draws. For draws that are doubles,
// the last column counts the differing draws of which either value is 2^-1022
// or more (a normal double).
#include "bench/streams/two_builds.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using two_builds::Library;
using two_builds::Stream;

struct Count {
  long differ = 0;
  long other_words = 0;
  long normal = 0;
};

bool normal(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return !(x < 0x1.0p-1022);
}

std::int64_t position(const Library& l) {
  std::int64_t k, c, w;
  l.GetSeed(&k, &c, &w);
  return w;
}

Count compare(const Stream& s, const Library& a, const Library& b, std::int64_t key, long draws) {
  a.SetSeed(key, 0, 0);
  b.SetSeed(key, 0, 0);
  Count n;
  for (long i = 0; i < draws; ++i) {
    const std::uint64_t x = s.draw(a, i), y = s.draw(b, i);
    const std::int64_t wa = position(a), wb = position(b);
    if (x == y && wa == wb) continue;
    ++n.differ;
    if (s.doubles && (normal(x) || normal(y))) ++n.normal;
    if (wa != wb) {
      ++n.other_words;
      const std::int64_t w = wa > wb ? wa : wb;
      a.SetSeed(key, 0, w);
      b.SetSeed(key, 0, w);
    }
  }
  return n;
}

[[noreturn]] void usage() {
  std::fprintf(stderr, "usage: stream_difference A B [--draws N] [--seed K]...\n"
                       "  A, B: libvarigen.so of each build, or a folder that holds it\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> builds;
  std::vector<std::int64_t> seeds;
  long draws = 10000000;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--draws") && i + 1 < argc)
      draws = std::atol(argv[++i]);
    else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
      seeds.push_back(std::atoll(argv[++i]));
    else if (argv[i][0] == '-')
      usage();
    else
      builds.push_back(argv[i]);
  }
  if (builds.size() != 2 || draws <= 0) usage();
  if (seeds.empty()) seeds.push_back(1);
  Library a, b;
  two_builds::load_both(builds[0], builds[1], &a, &b);
  std::printf("A: %s\nB: %s\n", a.path.c_str(), b.path.c_str());
  for (std::int64_t key : seeds) {
    std::printf("\n%ld draws per stream from the seed (%" PRId64 ", 0, 0)\n", draws, key);
    std::printf("%-26s %12s %14s %18s\n", "stream", "draws differ", "of which words", "of which >= 2^-1022");
    for (const Stream& s : two_builds::streams()) {
      const Count n = compare(s, a, b, key, draws);
      std::printf("%-26s %12ld %14ld", s.what.c_str(), n.differ, n.other_words);
      if (s.doubles)
        std::printf(" %18ld\n", n.normal);
      else
        std::printf(" %18s\n", "-");
    }
  }
  return 0;
}
