// The accuracy of the maths functions that the special-function and
// random-variate code take from the platform: the Windows build's (as
// tests/win64/maths_eval.c evaluates them under Wine) and glibc's, each
// against MPFR, over the arguments the library gives them.
//
//   maths_ulp <work folder> <command that runs a Windows program...> <maths_eval.exe>
//
// Prints the largest error in ulps of each function on each platform and how
// many results differ between them; fails when a Windows result is more than
// 1 ulp from the exact value, or differs from the correctly rounded one where
// that is not finite.
#include <mpfr.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kPerSet = 50000;

struct Function {
  const char* name;
  double (*platform)(double);
  int (*exact)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
  std::vector<double> arguments;
};

double from_bits(std::uint64_t b) {
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}
std::uint64_t to_bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

// Arguments in sets of kPerSet, each drawn from a fixed seed.
std::mt19937_64 rng(20261221);
void uniform(std::vector<double>& out, double lo, double hi) {
  std::uniform_real_distribution<double> u(lo, hi);
  for (int i = 0; i < kPerSet; ++i) out.push_back(u(rng));
}
void log_uniform(std::vector<double>& out, double lo, double hi, double sign) {
  std::uniform_real_distribution<double> u(std::log(lo), std::log(hi));
  for (int i = 0; i < kPerSet; ++i) out.push_back(sign * std::exp(u(rng)));
}
void any_bits(std::vector<double>& out, bool positive) {
  for (int i = 0; i < kPerSet; ++i) {
    std::uint64_t b = rng();
    if (positive) b &= ~(std::uint64_t{1} << 63);
    if (std::isfinite(from_bits(b))) out.push_back(from_bits(b));
  }
}
// The angles of the reflections: -pi x, x pi and x -pi for negative x.
void angles(std::vector<double>& out, double scale) {
  std::vector<double> x;
  uniform(x, -100.0, 0.0);
  log_uniform(x, 1e-10, 1e10, -1.0);
  for (double v : x) out.push_back(v * scale);
}

std::vector<Function> functions() {
  const double inf = INFINITY, nan = NAN;
  std::vector<Function> f = {{"log", std::log, mpfr_log, {}},     {"exp", std::exp, mpfr_exp, {}},
                             {"floor", std::floor, mpfr_rint_floor, {}}, {"sin", std::sin, mpfr_sin, {}},
                             {"cos", std::cos, mpfr_cos, {}},     {"tan", std::tan, mpfr_tan, {}}};
  // log: every positive double, 5.5 + x and x of the Lanczos sum, the
  // arguments near 1 of the sums of logarithms.
  any_bits(f[0].arguments, true);
  uniform(f[0].arguments, 0.0, 100.0);
  uniform(f[0].arguments, 5.5, 105.5);
  uniform(f[0].arguments, 0.5, 2.0);
  log_uniform(f[0].arguments, 1e-10, 1e10, 1.0);
  f[0].arguments.insert(f[0].arguments.end(), {0.0, -0.0, 1.0, -1.0, inf, nan, 4.9e-324});
  // exp: lo - hi of the sum of logarithms, -E/a of the gamma draws of small
  // shapes (to far below the smallest result), and the whole finite range.
  uniform(f[1].arguments, -745.2, 0.0);
  uniform(f[1].arguments, -2000.0, 0.0);
  uniform(f[1].arguments, -745.2, 709.8);
  uniform(f[1].arguments, -1.0, 1.0);
  f[1].arguments.insert(f[1].arguments.end(), {-inf, inf, nan, -1024.0, -1e5, 710.0, -745.2, 0.0});
  // floor: every double, and halves.
  any_bits(f[2].arguments, false);
  uniform(f[2].arguments, -1e6, 1e6);
  for (int i = -1000; i <= 1000; ++i) f[2].arguments.push_back(i * 0.5);
  // sin and cos: the reflections' angles; tan: digamma's.
  angles(f[3].arguments, -kPi);
  angles(f[3].arguments, kPi);
  angles(f[4].arguments, kPi);
  angles(f[5].arguments, -kPi);
  return f;
}

// The error of y in ulps of the exact value of f at x (a result that is not
// finite, or whose exact value is not, counts 0 when it is the correctly
// rounded double and 1e9 otherwise).
double ulp_error(const Function& f, double x, double y) {
  mpfr_t ex, exact, diff;
  mpfr_inits2(256, ex, exact, diff, (mpfr_ptr)0);
  mpfr_set_d(ex, x, MPFR_RNDN);
  f.exact(exact, ex, MPFR_RNDN);
  double error;
  // The correctly rounded double, with the range and subnormals of doubles.
  mpfr_t rounded;
  mpfr_init2(rounded, 53);
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(-1073);
  mpfr_set_emax(1024);
  int t = mpfr_set(rounded, exact, MPFR_RNDN);
  t = mpfr_check_range(rounded, t, MPFR_RNDN);
  mpfr_subnormalize(rounded, t, MPFR_RNDN);
  const double correct = mpfr_get_d(rounded, MPFR_RNDN);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  if (!std::isfinite(correct) || !std::isfinite(y) || mpfr_zero_p(exact)) {
    error = (to_bits(correct) == to_bits(y) || (std::isnan(correct) && std::isnan(y)) || correct == y) ? 0.0 : 1e9;
  } else {
    mpfr_sub_d(diff, exact, y, MPFR_RNDN);
    mpfr_abs(diff, diff, MPFR_RNDN);
    // one ulp of doubles in the binade of the exact value
    const long e = std::max<long>(mpfr_get_exp(exact) - 53, -1074);
    mpfr_mul_2si(diff, diff, -e, MPFR_RNDN);
    error = mpfr_get_d(diff, MPFR_RNDN);
  }
  mpfr_clears(ex, exact, diff, rounded, (mpfr_ptr)0);
  return error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: maths_ulp <work folder> <runner...> <maths_eval.exe>\n");
    return 2;
  }
  const std::string work = argv[1], in = work + "/maths_arguments.txt", out = work + "/maths_results.txt";
  std::string command;
  for (int i = 2; i < argc; ++i) command += std::string("'") + argv[i] + "' ";
  command += "'Z:" + in + "' 'Z:" + out + "'";

  std::vector<Function> fs = functions();
  {
    std::ofstream args(in);
    for (const Function& f : fs)
      for (double x : f.arguments) args << f.name << ' ' << std::hex << to_bits(x) << '\n';
  }
  const int status = std::system(command.c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return 77;  // the runner said why
  if (status != 0) {
    std::printf("FAILED: the Windows evaluator did not run (%s)\n", command.c_str());
    return 1;
  }
  std::ifstream results(out);
  bool failed = false;
  std::printf("%-6s %9s %14s %14s %16s\n", "", "arguments", "Windows (ulp)", "glibc (ulp)", "results differ");
  for (const Function& f : fs) {
    double worst_windows = 0, worst_glibc = 0, worst_x = 0;
    std::size_t differ = 0;
    for (double x : f.arguments) {
      std::string line;
      if (!std::getline(results, line)) {
        std::printf("FAILED: the Windows evaluator wrote fewer results than arguments\n");
        return 1;
      }
      const double windows = from_bits(std::strtoull(line.c_str(), nullptr, 16));
      const double glibc = f.platform(x);
      if (to_bits(windows) != to_bits(glibc) && !(std::isnan(windows) && std::isnan(glibc))) ++differ;
      const double ew = ulp_error(f, x, windows), eg = ulp_error(f, x, glibc);
      if (ew > worst_windows) worst_windows = ew, worst_x = x;
      worst_glibc = std::max(worst_glibc, eg);
    }
    std::printf("%-6s %9zu %14.3f %14.3f %16zu\n", f.name, f.arguments.size(), worst_windows, worst_glibc, differ);
    if (worst_windows > 1.0) {
      std::printf("FAILED: Windows %s is %.4g ulp off at %a\n", f.name, worst_windows, worst_x);
      failed = true;
    }
  }
  return failed ? 1 : 0;
}
