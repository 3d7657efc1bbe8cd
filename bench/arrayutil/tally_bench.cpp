// valuetally's counting alone: the module's entry called inside a call scope
// of the stand-in host (the row's creation included), against a plain loop
// that converts, checks and counts each element straight into a preallocated
// row. Run by run.sh, beside numpy's bincount, not by CTest.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "bench/module_calls.h"
#include "host/harness.h"

namespace {

constexpr std::size_t kCount = 10000000;

// Cases: 0 doubles in 1..1000, 1 the same with n = 1000, 2 int32 in 1..1000,
// 3 doubles in 1..10^6.
unsigned top_of(std::int64_t c) { return c == 3 ? 1000000 : 1000; }

template <class T>
const std::vector<T>& values(unsigned top) {
  static std::vector<T> x;
  static unsigned made = 0;
  if (made != top) {
    std::mt19937_64 rng(12);
    std::uniform_int_distribution<unsigned> pick(1, top);
    x.resize(kCount);
    for (T& e : x) e = static_cast<T>(pick(rng));
    made = top;
  }
  return x;
}

void module_tally(benchmark::State& state) {
  static standin::Module valuetally(standin::module_path("valuetally"));
  const std::int64_t c = state.range(0);
  const unsigned top = top_of(c);
  standin::Array x = c == 2 ? standin::numeric<std::int32_t>({kCount, 1}, values<std::int32_t>(top))
                            : standin::numeric<double>({kCount, 1}, values<double>(top));
  standin::Array n = standin::scalar(top);
  std::vector<const mxArray*> args{x.get()};
  if (c == 1) args.push_back(n.get());
  bench::time_module_calls(state, valuetally, args, kCount);
}

template <class T>
void count_plainly(const std::vector<T>& x, std::vector<double>& h) {
  std::memset(h.data(), 0, h.size() * sizeof(double));
  for (T e : x) {
    const std::uint64_t slot = static_cast<std::uint64_t>(e) - 1;
    if (slot >= h.size()) std::abort();
    h[slot] += 1.0;
  }
}

void plain_tally(benchmark::State& state) {
  const std::int64_t c = state.range(0);
  const unsigned top = top_of(c);
  std::vector<double> h(top);
  for (auto _ : state) {
    if (c == 2) {
      count_plainly(values<std::int32_t>(top), h);
    } else {
      count_plainly(values<double>(top), h);
    }
    benchmark::DoNotOptimize(h.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

}  // namespace

BENCHMARK(module_tally)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(plain_tally)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
