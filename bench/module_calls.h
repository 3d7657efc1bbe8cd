// Whole calls of a module through the stand-in host, as the host makes them
// (a call scope around each, the result discarded with it), for the Google
// Benchmark programs of bench/.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/harness.h"

namespace bench {

inline void time_module_calls(benchmark::State& state, const standin::Module& module,
                              const std::vector<const mxArray*>& args, std::size_t items) {
  using Entry = void (*)(int, mxArray**, int, const mxArray**);
  const Entry entry = reinterpret_cast<Entry>(module.symbol("mexFunction"));
  for (auto _ : state) {
    standin::begin_call();
    mxArray* out[1] = {nullptr};
    entry(1, out, static_cast<int>(args.size()), const_cast<const mxArray**>(args.data()));
    benchmark::DoNotOptimize(out[0]);
    standin::end_call(nullptr, 0);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * items));
}

}  // namespace bench
