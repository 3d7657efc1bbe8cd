// The element loops of the trigamma, tetragamma and logfact commands against
// the routines behind Octave's psi (1, x), psi (2, x) and gammaln and against
// glibc's lgamma, and the library's logarithm against glibc's log, on the same
// 10^7 doubles in preallocated buffers: the computation alone, without the
// host's creation and handover of the result.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include <octave/oct.h>
#if __has_include(<octave/oct-specfun.h>)  // Octave 11 on; lo-specfun.h is deprecated there
#include <octave/oct-specfun.h>
#else
#include <octave/lo-specfun.h>
#endif

#include "special/special.h"

namespace {

constexpr std::size_t kCount = 10000000;

// Set 0: uniform in (0, 100); set 1: log-uniform in (1e-10, 1e10).
const std::vector<double>& arguments(int set) {
  static std::vector<double> sets[2];
  std::vector<double>& v = sets[set];
  if (v.empty()) {
    std::mt19937_64 bits(20261220);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    v.resize(kCount);
    for (double& x : v) x = set == 0 ? 100.0 * u(bits) : std::pow(10.0, 20.0 * u(bits) - 10.0);
  }
  return v;
}

template <class F>
void run(benchmark::State& state, F f) {
  const std::vector<double>& x = arguments(static_cast<int>(state.range(0)));
  std::vector<double> y(x.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < x.size(); ++i) y[i] = f(x[i]);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
}

// One of the library's element loops over the whole buffer, as the commands call it.
template <class Loop>
void run_loop(benchmark::State& state, Loop loop) {
  const std::vector<double>& x = arguments(static_cast<int>(state.range(0)));
  std::vector<double> y(x.size());
  for (auto _ : state) {
    loop(x.data(), y.data(), x.size());
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
}

void ours_trigamma(benchmark::State& s) { run_loop(s, trigamma_each); }
void octave_psi1(benchmark::State& s) { run(s, [](double v) { return octave::math::psi(1, v); }); }
void ours_tetragamma(benchmark::State& s) { run_loop(s, tetragamma_each); }
void octave_psi2(benchmark::State& s) { run(s, [](double v) { return octave::math::psi(2, v); }); }
void ours_logfact(benchmark::State& s) { run_loop(s, logfact_each); }
void ours_scalarlogfact(benchmark::State& s) { run(s, [](double v) { return logfact(v); }); }
void octave_gammaln(benchmark::State& s) { run(s, [](double v) { return octave::math::lgamma(v); }); }
void glibc_lgamma(benchmark::State& s) { run(s, [](double v) { return std::lgamma(v); }); }
void ours_log(benchmark::State& s) {
  run_loop(s, [](const double* n, double* x, std::uint64_t count) { log_each(n, x, count); });
}
void glibc_log(benchmark::State& s) { run(s, [](double v) { return std::log(v); }); }

#define LOOP(f) BENCHMARK(f)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(0.3)
LOOP(ours_trigamma);
LOOP(octave_psi1);
LOOP(ours_tetragamma);
LOOP(octave_psi2);
LOOP(ours_logfact);
LOOP(ours_scalarlogfact);
LOOP(octave_gammaln);
LOOP(glibc_lgamma);
LOOP(ours_log);
LOOP(glibc_log);

}  // namespace

BENCHMARK_MAIN();
