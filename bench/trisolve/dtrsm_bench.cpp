// dtrsm_ of the 64-bit OpenBLAS called directly on an m-by-m lower triangle
// with n right-hand sides: the solve alone (the right-hand sides are restored
// outside the timed region); the copy of b into x followed by the solve; and
// the same into a freshly allocated, cleared x, which is the work fwdsubst
// does inside a host that creates its result.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

extern "C" void dtrsm_(const char* side, const char* uplo, const char* transa, const char* diag,
                       const std::int64_t* m, const std::int64_t* n, const double* alpha, const double* a,
                       const std::int64_t* lda, double* b, const std::int64_t* ldb);

namespace {

struct System {
  std::int64_t m, n;
  std::vector<double> T, b, x;
};

// A lower triangle of uniform (0,1) values with m added to the diagonal, and
// uniform (0,1) right-hand sides, as bench_trisolve.m makes them.
System make_system(std::int64_t m, std::int64_t n) {
  System s{m, n, std::vector<double>(m * m, 0.0), std::vector<double>(m * n), std::vector<double>(m * n)};
  std::mt19937_64 rng(2000);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (std::int64_t j = 0; j < m; ++j)
    for (std::int64_t i = j; i < m; ++i) s.T[i + j * m] = u(rng) + (i == j ? m : 0);
  for (double& v : s.b) v = u(rng);
  return s;
}

void solve(const System& s, double* x) {
  const char side = 'L', uplo = 'L', transa = 'N', diag = 'N';
  const double alpha = 1.0;
  dtrsm_(&side, &uplo, &transa, &diag, &s.m, &s.n, &alpha, s.T.data(), &s.m, x, &s.m);
}

void BM_dtrsm_direct(benchmark::State& state) {
  System s = make_system(state.range(0), state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(s.x.data(), s.b.data(), s.b.size() * sizeof(double));
    state.ResumeTiming();
    solve(s, s.x.data());
    benchmark::DoNotOptimize(s.x.data());
  }
}

void BM_copy_and_dtrsm(benchmark::State& state) {
  System s = make_system(state.range(0), state.range(1));
  for (auto _ : state) {
    std::memcpy(s.x.data(), s.b.data(), s.b.size() * sizeof(double));
    solve(s, s.x.data());
    benchmark::DoNotOptimize(s.x.data());
  }
}

void BM_fresh_copy_and_dtrsm(benchmark::State& state) {
  System s = make_system(state.range(0), state.range(1));
  for (auto _ : state) {
    double* x = static_cast<double*>(std::calloc(s.b.size(), sizeof(double)));
    std::memcpy(x, s.b.data(), s.b.size() * sizeof(double));
    solve(s, x);
    benchmark::DoNotOptimize(x);
    std::free(x);
  }
}

}  // namespace

// The median of five single solves, as bench_trisolve.m takes them.
BENCHMARK(BM_dtrsm_direct)->Args({2000, 2000})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_copy_and_dtrsm)->Args({2000, 2000})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_fresh_copy_and_dtrsm)->Args({2000, 2000})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
