// The replication engine on the tilings of the side-by-side benchmark, against
// memcpy of the same output byte count: once into a destination that is
// already mapped, and once into a fresh allocation per run, as a result
// array is.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "commands/tilecopy/tile.h"

namespace {

struct Tiling {
  std::vector<std::uint64_t> s, r;
  std::uint64_t e;
  bool complex;
};

// Tilings like those that bench_tilecopy.m measures in Octave.
const Tiling kTilings[] = {
    {{1000, 1000}, {4, 4}, 8, false},        // 1000-by-1000 double by [4 4]
    {{4, 1}, {1, 2000000}, 8, false},        // 4-by-1 column by [1 2e6]
    {{100, 100, 100}, {3, 3, 3}, 1, false},  // 3-D int8 by [3 3 3]
    {{500, 500}, {4, 4}, 8, true},           // complex 500-by-500 by [4 4]
};

struct Prepared {
  std::vector<std::uint64_t> S, T;
  std::uint64_t in_bytes, out_bytes;  // per storage
  int storages;
};

Prepared prepare(const Tiling& t) {
  Prepared p;
  std::uint64_t Sj = t.e, Tj = t.e;
  for (std::size_t j = 0; j < t.s.size(); ++j) {
    p.S.push_back(Sj *= t.s[j]);
    p.T.push_back(Tj *= t.s[j] * t.r[j]);
  }
  p.in_bytes = p.S.back();
  p.out_bytes = p.T.back();
  p.storages = t.complex ? 2 : 1;
  return p;
}

void* mapped(std::uint64_t bytes) {
  void* p = std::malloc(bytes);
  std::memset(p, 1, bytes);
  return p;
}

void BM_engine(benchmark::State& state, bool fresh) {
  const Tiling& t = kTilings[state.range(0)];
  const Prepared p = prepare(t);
  std::vector<unsigned char> src(p.in_bytes * p.storages, 3);
  void* dst[2] = {fresh ? nullptr : mapped(p.out_bytes), fresh || p.storages < 2 ? nullptr : mapped(p.out_bytes)};
  for (auto _ : state) {
    for (int k = 0; k < p.storages; ++k) {
      void* d = fresh ? std::malloc(p.out_bytes) : dst[k];
      tilecopy(d, src.data() + k * p.in_bytes, t.s.size(), p.T.data(), p.S.data(), t.s.data(), t.r.data());
      benchmark::DoNotOptimize(d);
      benchmark::ClobberMemory();
      if (fresh) std::free(d);
    }
  }
  std::free(dst[0]);
  std::free(dst[1]);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.out_bytes * p.storages));
}

void BM_memcpy(benchmark::State& state, bool fresh) {
  const Tiling& t = kTilings[state.range(0)];
  const Prepared p = prepare(t);
  void* src = mapped(p.out_bytes);
  void* dst[2] = {fresh ? nullptr : mapped(p.out_bytes), fresh || p.storages < 2 ? nullptr : mapped(p.out_bytes)};
  for (auto _ : state) {
    for (int k = 0; k < p.storages; ++k) {
      void* d = fresh ? std::malloc(p.out_bytes) : dst[k];
      std::memcpy(d, src, p.out_bytes);
      benchmark::DoNotOptimize(d);
      benchmark::ClobberMemory();
      if (fresh) std::free(d);
    }
  }
  std::free(src);
  std::free(dst[0]);
  std::free(dst[1]);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.out_bytes * p.storages));
}

}  // namespace

BENCHMARK_CAPTURE(BM_engine, mapped, false)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_memcpy, mapped, false)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_engine, fresh, true)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_memcpy, fresh, true)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
