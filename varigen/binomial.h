// The pieces of BTRD that the draws are made of, internal to the library and
// open to its tests: the set-up, Stirling's correction, the log ratio of the
// final acceptance and the squeeze.
#pragma once

#include <cmath>
#include <cstdint>

namespace varigen {

// Set-up of BTRD (Hoermann 1993) for count n and p <= 0.5, with the paper's
// names; the mode m is exact and the draws are offsets j from it.
struct btrd_setup {
  std::uint64_t m;   // floor((n + 1) p)
  double r;          // p / q
  double nr;         // (n + 1) r
  double npq;        // n p q
  double spq;        // sqrt(npq)
  double npq_inv;    // 1 / npq
  double b, a;       // the hat's parameters
  double c_m;        // c - m, c = n p + 0.5: the hat's centre from the mode
  double alpha;      // the hat's scale
  double v_r;        // the box's height, D / b (made with the hat)
  double v_r_inv;    // 1 / v_r = b / D
  double big_d;      // D = 0.92 b - 4.2 = b v_r: the box in units of 1 / b
  double half_d;     // D / 2
  double box_n;      // 0.43 D: N = V b - 0.43 D is in the box for N <= 0.43 D
  double strip_n;    // 0.57 D: below it (V < v_r) the strip of the hat beside the box
  double two_a;      // 2 a
  double delta;      // (n + 1) p - m, in [0, 1)
  double m1;         // m + 1 (A in the acceptance test)
  double nm1;        // n - m + 1 (B in the acceptance test)
  double fc_m;       // fc(m) + fc(n - m)
  std::int64_t j_lowest, j_highest;  // offsets that keep m + j in [0, n]
  bool hat_ready;    // r, nr, npq_inv and alpha are made
  bool ratio_ready;  // m1, nm1 and fc_m are made
};

// The set-up in three parts, each made when the draws first need it: the box
// (every draw), the hat beyond it, and the exact ratio of the final acceptance.
void prepare_btrd_box(std::uint64_t n, double p, btrd_setup* s);
void prepare_btrd_hat(std::uint64_t n, double p, btrd_setup* s);
void prepare_btrd_ratio(std::uint64_t n, btrd_setup* s);
// All three at once.
void prepare_btrd(std::uint64_t n, double p, btrd_setup* s);

// Stirling's correction fc(k) = log k! - ((k + 1/2) log(k + 1) - (k + 1) + log(2 pi) / 2).
double stirling_correction(double k);

// log(f(m + j) / f(m)) for the binomial probabilities f of (n, p), exact to a
// few units in the last place of its terms for every n; m + j in [0, n].
double log_ratio_to_mode(const btrd_setup& s, std::uint64_t n, double p, std::int64_t j);

// Step 3.2 of BTRD: bounds on log(f(m + j) / f(m)) for km = |j| > 15; a V
// below lower is accepted, above upper rejected, without the exact ratio.
// False, with no bounds, from km = n p q / 2 on, where the lower one may fail.
bool btrd_squeeze(const btrd_setup& s, std::uint64_t km, double* lower, double* upper);

// floor(x) for |x| < 2^63, by truncation and a correction: cheaper than
// std::floor followed by a conversion on processors without SSE4.1.
inline std::int64_t floor_to_int(double x) {
  const std::int64_t t = static_cast<std::int64_t>(x);
  return t - (x < static_cast<double>(t));
}

// Step 1 of BTRD, the quick acceptance inside the box, V / v_r <= 0.86, read
// as N = V b - 0.43 D <= 0.43 D. There U = N / D and the draw is
//   floor((2 a / (0.5 - |U|) + b) U + c) = m + floor(2 a N / (D / 2 - |N|) + N b / D + c - m),
// two divisions side by side; m + j when j keeps it within [0, n] (always,
// for n p >= 10).
inline double btrd_box_offset(const btrd_setup& s, double V) { return V * s.b - s.box_n; }

inline bool btrd_box(const btrd_setup& s, double N, std::uint64_t* k) {
  const std::int64_t j = floor_to_int(s.two_a * N / (s.half_d - std::fabs(N)) + N * s.v_r_inv + s.c_m);
  *k = s.m + static_cast<std::uint64_t>(j);
  return j >= s.j_lowest && j <= s.j_highest;
}

}  // namespace varigen
