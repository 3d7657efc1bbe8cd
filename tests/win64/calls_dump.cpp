// One table of calls of every command through the stand-in host, each
// result written as its bits: built for Linux and for Windows, so that
// compare_calls.py can hold the two platforms' results against each other.
// Every line is "<maths> <call>: <class> <dims> <bytes in hex>", where <maths>
// names the platform maths functions whose results may differ between the
// platforms and that the call's result depends on ("none" where it depends on
// none; floor is exact on both). Beside the table, the special functions run
// over sweeps of 10^6 arguments each.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "host/harness.h"

using namespace standin;

namespace {

std::string hex_bytes(const void* p, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  const auto* b = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i) s += {digits[b[i] >> 4], digits[b[i] & 15]};
  return s;
}

std::string describe(const mxArray* a) {
  if (!a) return "none";
  std::string s = std::to_string(mxGetClassID(a));
  for (std::size_t d : dims(a)) s += "x" + std::to_string(d);
  const std::size_t n = mxIsSparse(a) ? mxGetJc(a)[mxGetN(a)] : mxGetNumberOfElements(a);
  const std::size_t bytes = n * mxGetElementSize(a);
  s += " " + hex_bytes(mxGetData(a), bytes);
  if (mxGetImagData(a)) s += " i" + hex_bytes(mxGetImagData(a), bytes);
  if (mxIsSparse(a))
    s += " ir" + hex_bytes(mxGetIr(a), n * sizeof(std::size_t)) + " jc" +
         hex_bytes(mxGetJc(a), (mxGetN(a) + 1) * sizeof(std::size_t));
  return s;
}

// The arguments of the calls as a line of their own, which must match
// between the platforms like every result.
void show(const std::string& name, const mxArray* a) {
  std::printf("none arguments %s: %s\n", name.c_str(), describe(a).c_str());
}

void dump(const char* maths, const std::string& call, const char* command, int nlhs,
          const std::vector<const mxArray*>& args) {
  static std::vector<std::pair<std::string, Module*>> loaded;
  Module* m = nullptr;
  for (auto& l : loaded)
    if (l.first == command) m = l.second;
  if (!m) {
    m = new Module(module_path(command));  // kept for the run, with its state
    loaded.emplace_back(command, m);
  }
  CallResult r = m->call(nlhs, args);
  std::string line = std::string(maths) + " " + call + ":";
  if (!r.ok()) line += " error " + r.error;
  for (const Array& o : r.out) line += " " + describe(o.get());
  std::printf("%s\n", line.c_str());
}

// A double spread over the binades 2^-34 to 2^34 (about 1e-10 to 1e10),
// uniform within each, made by exact operations alone, so that both platforms
// draw the same bits (their exp and log differ).
double spread(std::mt19937_64& rng) {
  std::uniform_int_distribution<int> binade(-34, 33);
  std::uniform_real_distribution<double> mantissa(1.0, 2.0);
  const int e = binade(rng);
  return std::ldexp(mantissa(rng), e);
}

// The arguments of the special functions: every region of their algorithms.
std::vector<double> special_arguments() {
  std::vector<double> x = {0.0, -0.0, 1.0, 2.0, 0.5, 1e-300, 4.9e-324, 1e-5, 1e-4, 0.0001000001, 7.999, 8.0,
                           1e15, 1e300, 1.7976931348623157e308, -0.5, -1.5, -2.5, -1e-10, -100.25, -1e10 - 0.5,
                           INFINITY, -INFINITY, NAN, -1.0, -2.0};
  std::mt19937_64 rng(23);
  std::uniform_real_distribution<double> u(0.0, 100.0);
  for (int i = 0; i < 200; ++i) x.push_back(u(rng));
  for (int i = 0; i < 200; ++i) x.push_back(spread(rng));
  for (int i = 0; i < 100; ++i) x.push_back(-u(rng));
  for (int i = 0; i < 60; ++i) x.push_back(-spread(rng));
  return x;
}

// A sweep of count arguments of one sign: half uniform in (0, 100), half
// spread over the binades from 2^-34 to 2^34, from a seed of its own.
std::vector<double> sweep(std::size_t count, double sign) {
  std::mt19937_64 rng(count + (sign < 0));
  std::uniform_real_distribution<double> u(0.0, 100.0);
  std::vector<double> x(count);
  for (std::size_t i = 0; i < count; ++i) x[i] = sign * (i % 2 ? spread(rng) : u(rng));
  return x;
}

}  // namespace

int main() {
  const std::vector<double> xs = special_arguments();
  Array x = row(xs), positive = row(std::vector<double>(xs.begin() + 26, xs.begin() + 426));
  Array three = scalar(3);
  show("x", x.get());
  dump("log", "logfact(x > 0)", "logfact", 1, {positive.get()});
  dump("log", "logfact(x)", "logfact", 1, {x.get()});
  dump("log", "logfact(x > 0, 3)", "logfact", 1, {positive.get(), three.get()});
  dump("none", "trigamma(x > 0)", "trigamma", 1, {positive.get()});
  dump("none", "tetragamma(x > 0)", "tetragamma", 1, {positive.get()});
  dump("sin", "trigamma(x)", "trigamma", 1, {x.get()});
  dump("sin,cos", "tetragamma(x)", "tetragamma", 1, {x.get()});
  // Sweeps of 10^6 arguments per function.
  Array positive_sweep = row(sweep(1000000, 1)), half_positive = row(sweep(500000, 1)),
        half_negative = row(sweep(500000, -1));
  show("10^6 sweep x > 0", positive_sweep.get());
  show("sweep x > 0, 5e5 of 10^6", half_positive.get());
  show("sweep x < 0, 5e5 of 10^6", half_negative.get());
  dump("log", "logfact(10^6 sweep x > 0)", "logfact", 1, {positive_sweep.get()});
  dump("none", "trigamma(sweep x > 0, 5e5 of 10^6)", "trigamma", 1, {half_positive.get()});
  dump("sin", "trigamma(sweep x < 0, 5e5 of 10^6)", "trigamma", 1, {half_negative.get()});
  dump("none", "tetragamma(sweep x > 0, 5e5 of 10^6)", "tetragamma", 1, {half_positive.get()});
  dump("sin,cos", "tetragamma(sweep x < 0, 5e5 of 10^6)", "tetragamma", 1, {half_negative.get()});

  Array A = matrix({2, 3}, {1, -2, 3.5, NAN, 5, -0.0}, {0, 1, 2, 3, 4, 5});
  Array small = numeric<std::int8_t>({1, 3}, {-128, 0, 127});
  Array two = scalar(2);
  dump("none", "tilecopy(complex A, 2, 3)", "tilecopy", 1, {A.get(), two.get(), three.get()});
  dump("none", "tilecopy(int8, 3, 2)", "tilecopy", 1, {small.get(), three.get(), two.get()});
  Array counts = row({1, 3, 3, 7, 2, 1000, 2}), counts_small = row({1, 3, 3, 7, 2}), eight = scalar(8);
  dump("none", "valuetally(x)", "valuetally", 1, {counts.get()});
  dump("none", "valuetally(x(x < 8), 8)", "valuetally", 1, {counts_small.get(), eight.get()});
  Array S = sparse_from_dense(3, 3, {1, 0, 2, 0, 3, 0, 4, 0, 5});
  Array v = row({10, 20, 30, 40, 50});
  dump("none", "refillsparse(S, v)", "refillsparse", 1, {S.get(), v.get()});
  dump("none", "aliascheck(S, S)", "aliascheck", 1, {S.get(), S.get()});

  // Solves small enough that every BLAS takes the same steps.
  Array L = matrix({2, 2}, {2, 1, 0, 1}), U = matrix({2, 2}, {2, 0, 1, 1}), b = column({6, 5});
  dump("none", "fwdsubst(T, b)", "fwdsubst", 1, {L.get(), b.get()});
  dump("none", "backsubst(T, b)", "backsubst", 1, {U.get(), b.get()});

  // Draws from one seed.
  Array seed = row({7, 0, 0}), n = scalar(1000), p = row({0.001, 0.3, 0.5, 0.9}), big = scalar(1e12);
  dump("none", "drawstate([7 0 0])", "drawstate", 0, {seed.get()});
  // The draws take no platform maths function: the same bits everywhere.
  dump("none", "successdraw(p, 1000)", "successdraw", 1, {p.get(), n.get()});
  dump("none", "successdraw(p, 1e12)", "successdraw", 1, {p.get(), big.get()});
  Array probabilities = matrix({3, 2}, {0.2, 0.3, 0.5, 0.1, 0.1, 0.8});
  dump("none", "urncounts(P, 1000)", "urncounts", 1, {probabilities.get(), n.get()});
  Array shapes = row({0.001, 0.5, 1, 2.5, 100});
  dump("none", "shapedraw(a)", "shapedraw", 1, {shapes.get()});
  dump("none", "drawstate", "drawstate", 1, {});
  return 0;
}
