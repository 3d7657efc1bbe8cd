// The sampling modules against the library calls they make, per element: the
// module's entry called inside a call scope of the stand-in host (creation of
// the result included), against a plain loop of the same library calls into
// a preallocated buffer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "gateway/varigen.h"
#include "bench/module_calls.h"
#include "host/harness.h"

namespace {

// Sets the module calls beside plain loops over the same library draws, on equal item counts, so
// that the gap in items per second shows what a module call adds. A module_ function builds its
// argument arrays before timing and passes them through call to the shared timing helper; its
// direct_ partner gives loop a lambda that makes one item. Partners are registered with the same
// arguments, which keeps their rows comparable.
constexpr std::size_t kCount = 1 << 20;
constexpr std::size_t kColumns = 1 << 16;

// The first call loads all three modules, whichever name it asks for; as function statics they
// outlive every benchmark, so the reference stays valid. A name other than the first two gives
// urncounts.
const standin::Module& module(const char* name) {
  static standin::Module successdraw(standin::module_path("successdraw"));
  static standin::Module shapedraw(standin::module_path("shapedraw"));
  static standin::Module urncounts(standin::module_path("urncounts"));
  const std::string n(name);
  return n == "successdraw" ? successdraw : n == "shapedraw" ? shapedraw : urncounts;
}

// args holds borrowed pointers: the Array objects in the calling function own the data and must
// outlive this call.
void call(benchmark::State& state, const char* name, std::vector<const mxArray*> args, std::size_t items) {
  bench::time_module_calls(state, module(name), args, items);
}

template <class F>
void loop(benchmark::State& state, std::size_t items, F draw) {
  std::vector<double> out(items);
  for (auto _ : state) {
    for (std::size_t i = 0; i < items; ++i) out[i] = draw();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * items));
}

void module_binomial(benchmark::State& state) {
  standin::Array p = standin::matrix({1, kCount}, std::vector<double>(kCount, 0.3));
  standin::Array n = standin::scalar(static_cast<double>(state.range(0)));
  call(state, "successdraw", {p.get(), n.get()}, kCount);
}
void direct_binomial(benchmark::State& state) {
  const std::uint64_t n = static_cast<std::uint64_t>(state.range(0));
  loop(state, kCount, [n] { return static_cast<double>(BinoRand(n, 0.3)); });
}

void module_binomial32(benchmark::State& state) {
  standin::Array p = standin::matrix({1, kCount}, std::vector<double>(kCount, 0.3));
  standin::Array n = standin::scalar_of<std::int32_t>(static_cast<std::int32_t>(state.range(0)));
  call(state, "successdraw", {p.get(), n.get()}, kCount);
}
void direct_binomial32(benchmark::State& state) {
  const std::int32_t n = static_cast<std::int32_t>(state.range(0));
  loop(state, kCount, [n] { return static_cast<double>(BinoRand32(n, 0.3)); });
}

void module_gamma(benchmark::State& state) {
  // Benchmark arguments are integers, so the shape comes in tenths: 5 means 0.5 and 25 means 2.5.
  standin::Array a = standin::matrix({1, kCount}, std::vector<double>(kCount, state.range(0) / 10.0));
  call(state, "shapedraw", {a.get()}, kCount);
}
void direct_gamma(benchmark::State& state) {
  const double a = state.range(0) / 10.0;
  loop(state, kCount, [a] { return GammaRand(a); });
}

// Three categories, 0.2 0.3 0.5, of 100 trials: two draws a column.
void module_multinomial(benchmark::State& state) {
  std::vector<double> p;
  for (std::size_t j = 0; j < kColumns; ++j) p.insert(p.end(), {0.2, 0.3, 0.5});
  standin::Array columns = standin::matrix({3, kColumns}, p);
  standin::Array n = standin::scalar(100);
  // The item count is columns, not draws or matrix elements, to match the one value per column of
  // direct_multinomial.
  call(state, "urncounts", {columns.get(), n.get()}, kColumns);
}
void direct_multinomial(benchmark::State& state) {
  // The second count is drawn given the first: 0.3 / 0.8 = 0.375 of the remaining trials. With x =
  // 20 that is a draw over 80 trials with mean 30; the third count is what is left and needs no
  // draw.
  const double second = 0.3 / (1.0 - 0.2);
  loop(state, kColumns, [second] {
    const std::uint64_t x = BinoRand(100, 0.2);
    return static_cast<double>(x + BinoRand(100 - x, second));
  });
}

}  // namespace

BENCHMARK(module_binomial)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(direct_binomial)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(module_binomial32)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(direct_binomial32)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(module_gamma)->Arg(5)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(direct_gamma)->Arg(5)->Arg(25)->Unit(benchmark::kMillisecond);
BENCHMARK(module_multinomial)->Unit(benchmark::kMillisecond);
BENCHMARK(direct_multinomial)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
