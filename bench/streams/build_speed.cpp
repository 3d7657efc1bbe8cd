// build_speed A B [--draws N] [--rounds R]
// The time per draw of build B over build A's, stream by stream
// (two_builds.h), measured in one process: R rounds (9 unless given) of N
// draws (10^6 unless given) per build, the two taking turns (A B, then B A),
// and the median of the rounds' ratios. Below 1, B is faster.
#include "bench/streams/two_builds.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using two_builds::Library;
using two_builds::Stream;

double seconds_for(const Stream& s, const Library& l, long draws) {
  l.SetSeed(5, 0, 0);
  std::uint64_t sink = 0;
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < draws; ++i) sink += s.draw(l, i);
  const std::chrono::duration<double> t = std::chrono::steady_clock::now() - start;
  if (sink == 42) std::printf(" ");  // keeps the draws
  return t.count();
}

[[noreturn]] void usage() {
  std::fprintf(stderr, "usage: build_speed A B [--draws N] [--rounds R]\n"
                       "  A, B: libvarigen.so of each build, or a folder that holds it\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> builds;
  long draws = 1000000;
  int rounds = 9;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--draws") && i + 1 < argc)
      draws = std::atol(argv[++i]);
    else if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
      rounds = std::atoi(argv[++i]);
    else if (argv[i][0] == '-')
      usage();
    else
      builds.push_back(argv[i]);
  }
  if (builds.size() != 2 || draws <= 0 || rounds <= 0) usage();
  Library a, b;
  two_builds::load_both(builds[0], builds[1], &a, &b);
  std::printf("A: %s\nB: %s\n%d rounds of %ld draws per build, taking turns\n", a.path.c_str(), b.path.c_str(),
              rounds, draws);
  std::printf("%-26s %10s %10s %10s\n", "stream", "A ns", "B ns", "B / A");
  for (const Stream& s : two_builds::streams()) {
    seconds_for(s, a, draws / 10);  // set-ups made, caches warm
    seconds_for(s, b, draws / 10);
    std::vector<double> ratio, ta, tb;
    for (int r = 0; r < rounds; ++r) {
      double x, y;
      if (r % 2 == 0) {
        x = seconds_for(s, a, draws);
        y = seconds_for(s, b, draws);
      } else {
        y = seconds_for(s, b, draws);
        x = seconds_for(s, a, draws);
      }
      ta.push_back(x);
      tb.push_back(y);
      ratio.push_back(y / x);
    }
    auto median = [](std::vector<double> v) {
      std::sort(v.begin(), v.end());
      return v[v.size() / 2];
    };
    std::printf("%-26s %10.2f %10.2f %10.3f\n", s.what.c_str(), median(ta) / draws * 1e9, median(tb) / draws * 1e9,
                median(ratio));
  }
  return 0;
}
