// Binomial and gamma draws of varigen, one library call per variate as the
// sampling commands make them, beside GSL's gsl_ran_binomial / gsl_ran_gamma
// (on its default generator, MT19937) and std::binomial_distribution /
// std::gamma_distribution on std::mt19937_64, with each peer's set-up made
// once. After the run the ratios are printed: the peer's time per draw over
// ours, so a ratio above 1 means varigen is faster.
#include "gateway/varigen.h"

#include <benchmark/benchmark.h>
#include <gsl/gsl_randist.h>
#include <gsl/gsl_rng.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Times single random draws under three implementations and turns the results into a table of
// ratios. register_all gives each combination of distribution, implementation and parameter point
// a name; ratio_reporter stores the time per draw under that name while the benchmarks run, and
// print_ratios looks the names up again afterwards. The names are therefore the link between the
// stages, and a spelling changed in one place must be changed in the other. Each timed iteration
// makes exactly one draw, so time per iteration is time per draw.
constexpr double kP = 0.3;
// The last count, 2^40, does not fit GSL's 32-bit count, so register_all leaves GSL out at that
// point.
const std::vector<std::uint64_t> kCounts = {5, 100, 1000000, std::uint64_t{1} << 40};
const std::vector<double> kShapes = {0.5, 2.5, 100};

// One generator serves all the GSL benchmarks and lives until the program ends. It is not reseeded
// between them, so each continues the stream where the previous one stopped.
gsl_rng* gsl_generator() {
  static gsl_rng* r = gsl_rng_alloc(gsl_rng_mt19937);
  return r;
}

// Resetting the seed before the loop starts each run from the same generator state, whatever ran
// before it.
void binomial_varigen(benchmark::State& state, std::uint64_t n) {
  ResetSeed();
  for (auto _ : state) benchmark::DoNotOptimize(BinoRand(n, kP));
  state.SetItemsProcessed(state.iterations());
}

// n must be at most 2^32 - 1, since the cast keeps just the low 32 bits: 2^40 would become 0.
// register_all checks this before registering.
void binomial_gsl(benchmark::State& state, std::uint64_t n) {
  gsl_rng* r = gsl_generator();
  const unsigned int count = static_cast<unsigned int>(n);  // GSL's count is an unsigned int
  for (auto _ : state) benchmark::DoNotOptimize(gsl_ran_binomial(r, kP, count));
  state.SetItemsProcessed(state.iterations());
}

void binomial_std(benchmark::State& state, std::uint64_t n) {
  std::mt19937_64 engine(1);
  // The distribution is built outside the loop, so the constants it derives from n and kP are not
  // part of the measured time.
  std::binomial_distribution<std::uint64_t> dist(n, kP);
  for (auto _ : state) benchmark::DoNotOptimize(dist(engine));
  state.SetItemsProcessed(state.iterations());
}

// Parameters that change with every draw, as the commands meet them: a
// probability uniform in [0.2, 0.4], a count uniform in [50, 150], a shape
// uniform in [2, 3], from a fixed list of 4096 (the peers draw from the same).
constexpr std::size_t kVarying = 4096;
// Each list is filled on the first request for its bounds and reused after that, and the fixed
// engine seed makes it the same in every process. References to map elements survive later
// insertions, so a caller may keep the result. Callers fetch it before their timed loop, which
// keeps the filling out of the measurement.
const std::vector<double>& varying(double lo, double hi) {
  static std::map<std::pair<double, double>, std::vector<double>> lists;
  std::vector<double>& v = lists[{lo, hi}];
  if (v.empty()) {
    std::mt19937_64 engine(7);
    std::uniform_real_distribution<double> u(lo, hi);
    for (std::size_t i = 0; i < kVarying; ++i) v.push_back(u(engine));
  }
  return v;
}

void binomial_varigen_p(benchmark::State& state, std::uint64_t n) {
  ResetSeed();
  const std::vector<double>& p = varying(0.2, 0.4);
  std::size_t i = 0;
  // The index wraps after 4096 draws and the list starts over. As kVarying is a power of two, the
  // remainder is a cheap bit mask, and binomial_gsl_p pays the same cost.
  for (auto _ : state) benchmark::DoNotOptimize(BinoRand(n, p[i++ % kVarying]));
  state.SetItemsProcessed(state.iterations());
}

void binomial_gsl_p(benchmark::State& state, std::uint64_t n) {
  gsl_rng* r = gsl_generator();
  const std::vector<double>& p = varying(0.2, 0.4);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(gsl_ran_binomial(r, p[i++ % kVarying], static_cast<unsigned int>(n)));
  state.SetItemsProcessed(state.iterations());
}

// Adding 0.5 to a value in [49.5, 150.5) and truncating gives the integers 50 to 150 with equal
// weight: 49.5 becomes 50, and 150.4 becomes 150.9 and then 150. Bounds of 50 and 150 without the
// shift would almost never give 150.
void binomial_varigen_n(benchmark::State& state) {
  ResetSeed();
  const std::vector<double>& n = varying(49.5, 150.5);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(BinoRand(static_cast<std::uint64_t>(n[i++ % kVarying] + 0.5), kP));
  state.SetItemsProcessed(state.iterations());
}

void binomial_gsl_n(benchmark::State& state) {
  gsl_rng* r = gsl_generator();
  const std::vector<double>& n = varying(49.5, 150.5);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(gsl_ran_binomial(r, kP, static_cast<unsigned int>(n[i++ % kVarying] + 0.5)));
  state.SetItemsProcessed(state.iterations());
}

void gamma_varigen_a(benchmark::State& state) {
  ResetSeed();
  const std::vector<double>& a = varying(2, 3);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(GammaRand(a[i++ % kVarying]));
  state.SetItemsProcessed(state.iterations());
}

void gamma_gsl_a(benchmark::State& state) {
  gsl_rng* r = gsl_generator();
  const std::vector<double>& a = varying(2, 3);
  std::size_t i = 0;
  // The last argument is the scale; 1.0 matches the default scale of std::gamma_distribution in
  // gamma_std.
  for (auto _ : state) benchmark::DoNotOptimize(gsl_ran_gamma(r, a[i++ % kVarying], 1.0));
  state.SetItemsProcessed(state.iterations());
}

void gamma_varigen(benchmark::State& state, double a) {
  ResetSeed();
  for (auto _ : state) benchmark::DoNotOptimize(GammaRand(a));
  state.SetItemsProcessed(state.iterations());
}

void gamma_gsl(benchmark::State& state, double a) {
  gsl_rng* r = gsl_generator();
  for (auto _ : state) benchmark::DoNotOptimize(gsl_ran_gamma(r, a, 1.0));
  state.SetItemsProcessed(state.iterations());
}

void gamma_std(benchmark::State& state, double a) {
  std::mt19937_64 engine(1);
  std::gamma_distribution<double> dist(a);
  for (auto _ : state) benchmark::DoNotOptimize(dist(engine));
  state.SetItemsProcessed(state.iterations());
}

// Benchmark names are "<distribution>/<implementation>/<point>".
std::string point_name(std::uint64_t n) {
  // print_ratios calls the same overloads as register_all, so both build identical keys from a
  // count or a shape.
  return n == (std::uint64_t{1} << 40) ? "2^40" : std::to_string(n);
}
std::string point_name(double a) {
  char s[32];
  std::snprintf(s, sizeof s, "%g", a);
  return s;
}

void register_all() {
  for (std::uint64_t n : kCounts) {
    const std::string p = point_name(n);
    benchmark::RegisterBenchmark(("binomial/varigen/" + p).c_str(), binomial_varigen, n);
    if (n <= 0xffffffffu) benchmark::RegisterBenchmark(("binomial/gsl/" + p).c_str(), binomial_gsl, n);
    benchmark::RegisterBenchmark(("binomial/std/" + p).c_str(), binomial_std, n);
  }
  // With a varying probability there is no std entry, because std::binomial_distribution does its
  // set-up for each new parameter; these points compare varigen with GSL alone.
  for (std::uint64_t n : {std::uint64_t{1000000}, std::uint64_t{100}}) {
    const std::string p = point_name(n) + ",p=0.2:0.4";
    benchmark::RegisterBenchmark(("binomial/varigen/" + p).c_str(), binomial_varigen_p, n);
    benchmark::RegisterBenchmark(("binomial/gsl/" + p).c_str(), binomial_gsl_p, n);
  }
  benchmark::RegisterBenchmark("binomial/varigen/50:150", binomial_varigen_n);
  benchmark::RegisterBenchmark("binomial/gsl/50:150", binomial_gsl_n);
  for (double a : kShapes) {
    const std::string p = point_name(a);
    benchmark::RegisterBenchmark(("gamma/varigen/" + p).c_str(), gamma_varigen, a);
    benchmark::RegisterBenchmark(("gamma/gsl/" + p).c_str(), gamma_gsl, a);
    benchmark::RegisterBenchmark(("gamma/std/" + p).c_str(), gamma_std, a);
  }
  benchmark::RegisterBenchmark("gamma/varigen/2:3", gamma_varigen_a);
  benchmark::RegisterBenchmark("gamma/gsl/2:3", gamma_gsl_a);
}

// Keeps the time per draw of every run, for the table of ratios.
class ratio_reporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns_per_draw;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // Aggregate rows such as means and medians are not single runs, and a run without iterations
      // has no time per draw.
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      // The adjusted time is per iteration in the run's own unit. Dividing by that unit's
      // multiplier gives seconds, and 1e9 turns them into nanoseconds: 0.02 microseconds / 1e6 *
      // 1e9 = 20 ns.
      const double ns = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
      const auto it = ns_per_draw.find(run.benchmark_name());  // the best of repetitions
      if (it == ns_per_draw.end() || ns < it->second) ns_per_draw[run.benchmark_name()] = ns;
    }
    // The base class still prints the usual console table; without this call the run would show
    // just the ratios.
    ConsoleReporter::ReportRuns(runs);
  }
};

void print_ratios(const std::map<std::string, double>& t) {
  std::printf("\nTime per draw of the peer over varigen's (above 1: varigen is faster), p = %g\n", kP);
  std::printf("%-22s %12s %10s %10s\n", "point", "varigen ns", "GSL", "std");
  auto row = [&](const std::string& dist, const std::string& point) {
    const auto ours = t.find(dist + "/varigen/" + point);
    // A point without a varigen time, for instance one excluded by a benchmark filter, gets no
    // row, as there is nothing to divide by.
    if (ours == t.end()) return;
    std::printf("%-22s %12.2f", (dist + " " + point).c_str(), ours->second);
    for (const char* peer : {"gsl", "std"}) {
      const auto other = t.find(dist + "/" + peer + "/" + point);
      // A peer with no stored time prints n/c; this includes std at the varying points. Otherwise
      // 30 ns for the peer against 12 ns for varigen prints 2.50.
      if (other == t.end())
        std::printf(" %10s", "n/c");
      else
        std::printf(" %10.2f", other->second / ours->second);
    }
    std::printf("\n");
  };
  for (std::uint64_t n : kCounts) row("binomial", point_name(n));
  // These literals must equal the point names that register_all composes, or the row silently
  // disappears.
  row("binomial", "1000000,p=0.2:0.4");
  row("binomial", "100,p=0.2:0.4");
  row("binomial", "50:150");
  for (double a : kShapes) row("gamma", point_name(a));
  row("gamma", "2:3");
  std::printf("n/c: not comparable (gsl_ran_binomial takes an unsigned int count)\n");
}

}  // namespace

int main(int argc, char** argv) {
  // Initialize takes the library's own flags out of argv, so whatever remains is unrecognized and
  // ends the program with status 1 before anything is registered.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  register_all();
  ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The ratios need the complete map, so they are printed after the run has returned.
  print_ratios(reporter.ns_per_draw);
  benchmark::Shutdown();
  return 0;
}
