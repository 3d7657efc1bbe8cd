// Binomial draws: inversion for means below 10, BTRD above, symmetry for
// p > 0.5. The set-up of the last (count, p) is kept between calls; counts
// below 20 with a p other than the last call's draw without one, by the same
// arithmetic and the same words.
#include "varigen/varigen.h"
#include "varigen/generator.h"
#include "varigen/binomial.h"
#include "varigen/fp_mode.h"
#include "varigen/pin.h"
#include "varigen/maths.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace varigen {

namespace {

constexpr double kInversionMeanLimit = 10.0;  // BTRD needs n p >= 10
constexpr int kTableSize = 128;               // cumulative probabilities kept for inversion
constexpr int kShortTable = 8;                // searched whole, without a bound
// The squeeze's lower bound fails in the far lower tail, from km = 0.842 n p q
// on at the earliest (a scan of means 10 to 2000, p from 1e-12 to 0.5: at a
// mean near 19, k = 2), where it accepts points that the exact test rejects,
// of up to 1.1e-5 of the mode's probability: it is used only below
// km = n p q / 2, a margin.
constexpr double kSqueezeReach = 0.5;

// Inversion for count n and p <= 0.5 with n p < 10: cdf[k] = P(X <= k) for
// k < filled, extended by the recurrence as draws reach further; the first
// kShortTable entries beyond filled hold 2, above every uniform.
struct inversion_setup {
  double r;         // p / q
  double pmf_last;  // P(X = filled - 1)
  int filled;
  double cdf[kTableSize];
};

struct binomial_setup {
  std::uint64_t n;
  double p_given;  // the arguments the set-up is for
  bool valid;
  bool flipped;  // p_given > 0.5: the draw counts failures
  double p;      // min(p_given, 1 - p_given)
  bool use_btrd;
  btrd_setup btrd;
  inversion_setup inv;
};

binomial_setup cache{};

// The arguments of the last draw made without a set-up: a second draw with
// the same ones makes the set-up, and the draws after it use the table.
struct {
  std::uint64_t n;
  double p_given;
} last_fresh{0, 0.0};

using maths_detail::power_of_two;

// m = floor((n + 1) p) and delta = (n + 1) p - m, exactly: p is an integer of
// 53 bits times a power of two, so (n + 1) p is a fixed-point number of at most
// 117 bits. p is a normal double (n p >= 10 with n < 2^64), read from its bits.
void mode_and_fraction(std::uint64_t n, double p, std::uint64_t* m, double* delta) {
  std::uint64_t bits;
  std::memcpy(&bits, &p, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);  // p > 0: no sign bit
  const std::uint64_t mant = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int shift = 1075 - biased;  // p = mant 2^-shift, shift >= 53 for p <= 0.5
  const unsigned __int128 product = (static_cast<unsigned __int128>(n) + 1) * mant;
  if (shift >= 128) {
    *m = 0;
    // (not reached while n p >= 10: p > 2^-61 and the shift below 114)
    *delta = static_cast<double>(product) * power_of_two(-shift / 2) * power_of_two(shift / 2 - shift);
    return;
  }
  const unsigned __int128 whole = product >> shift;
  const unsigned __int128 rest = product - (whole << shift);  // below 2^shift
  *m = static_cast<std::uint64_t>(whole);
  // The conversions round alike; the scaling by 2^-shift (a normal double,
  // shift < 128) is exact.
  const double scale = power_of_two(-shift);
  *delta = (shift <= 64 ? static_cast<double>(static_cast<std::uint64_t>(rest)) : static_cast<double>(rest)) * scale;
}

}  // namespace

void prepare_btrd_box(std::uint64_t n, double p, btrd_setup* s) {
  const double q = 1.0 - p;
  const double dn = static_cast<double>(n);
  mode_and_fraction(n, p, &s->m, &s->delta);
  s->npq = dn * p * q;
  s->spq = std::sqrt(s->npq);
  s->b = 1.15 + 2.53 * s->spq;
  s->a = -0.0873 + 0.0248 * s->b + 0.01 * p;
  s->c_m = s->delta + 0.5 - p;  // n p + 0.5 - m, since n p = (n + 1) p - p
  s->two_a = 2 * s->a;
  // The box is read in units of 1 / b, so that no division waits on another:
  // V / v_r = V b / D.
  s->big_d = 0.92 * s->b - 4.2;
  s->half_d = 0.5 * s->big_d;
  s->box_n = 0.43 * s->big_d;
  s->strip_n = 0.57 * s->big_d;
  s->v_r_inv = s->b / s->big_d;
  // m is at most 2^63 and n - m below 2^64: the bounds saturate.
  constexpr std::uint64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
  s->j_lowest = s->m > kInt64Max ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(s->m);
  s->j_highest = n - s->m > kInt64Max ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(n - s->m);
  s->hat_ready = false;
  s->ratio_ready = false;
}

void prepare_btrd_hat(std::uint64_t n, double p, btrd_setup* s) {
  const double q = 1.0 - p;
  const double dn = static_cast<double>(n);
  // One division for the three reciprocals 1/q, 1/b and 1/npq.
  const double qb = q * s->b;
  const double w = 1.0 / (qb * s->npq);
  const double b_inv = w * (q * s->npq);
  s->r = p * (w * (s->b * s->npq));
  s->v_r = 0.92 - 4.2 * b_inv;  // D / b
  s->nr = (dn + 1) * s->r;
  s->npq_inv = w * qb;
  s->alpha = (2.83 + 5.1 * b_inv) * s->spq;
  s->hat_ready = true;
}

void prepare_btrd_ratio(std::uint64_t n, btrd_setup* s) {
  s->m1 = static_cast<double>(s->m) + 1;
  s->nm1 = static_cast<double>(n - s->m) + 1;
  s->fc_m = stirling_correction(static_cast<double>(s->m)) + stirling_correction(static_cast<double>(n - s->m));
  s->ratio_ready = true;
}

void prepare_btrd(std::uint64_t n, double p, btrd_setup* s) {
  prepare_btrd_box(n, p, s);
  prepare_btrd_hat(n, p, s);
  prepare_btrd_ratio(n, s);
}

namespace {

// 1/k for k < kTableSize, so that the recurrence's steps within the table
// multiply and never wait on a division.
struct reciprocals {
  double of[kTableSize];
};
constexpr reciprocals make_reciprocals() {
  reciprocals t{};
  for (int k = 1; k < kTableSize; ++k) t.of[k] = 1.0 / k;
  return t;
}
constexpr reciprocals kReciprocal = make_reciprocals();

constexpr std::uint64_t kPowerCountLimit = std::uint64_t{1} << 16;

// q^n = (1 - p)^n for n < 2^16: q = 1 - p is rounded, its error e = (1 - q) - p
// is exact, and (q + e)^n = q^n (1 + n e / q) to far below the rounding; q^n
// by squaring, at most 32 products. Larger counts: exp(n log1p(-p)).
double power_of_q(std::uint64_t n, double p) {
  if (n >= kPowerCountLimit) return exponential(static_cast<double>(n) * log_one_plus(-p));
  const double q = 1.0 - p;
  const double e = (1.0 - q) - p;
  const double correction = 1.0 + static_cast<double>(n) * e / q;
  double result = 1.0, square = q;
  for (std::uint64_t k = n; k != 0; k >>= 1) {
    const double factor[2] = {1.0, square};  // a product by 1 is exact: no branch on the bits of n
    result *= factor[k & 1];
    square *= square;
  }
  return result * correction;
}

// Out of line, so that the draws around it stay short.
__attribute__((noinline)) void prepare_inversion(std::uint64_t n, double p, inversion_setup* s) {
  s->r = p / (1.0 - p);
  s->pmf_last = power_of_q(n, p);
  s->cdf[0] = s->pmf_last;
  for (int k = 1; k < kShortTable; ++k) s->cdf[k] = 2.0;
  s->filled = 1;
}

void prepare(std::uint64_t n, double p_given) {
  cache.n = n;
  cache.p_given = p_given;
  cache.valid = true;
  cache.flipped = p_given > 0.5;
  cache.p = cache.flipped ? 1.0 - p_given : p_given;
  cache.use_btrd = static_cast<double>(n) * cache.p >= kInversionMeanLimit;
  if (cache.use_btrd)
    prepare_btrd_box(n, cache.p, &cache.btrd);
  else
    prepare_inversion(n, cache.p, &cache.inv);
}

}  // namespace

// Stirling's correction fc(k) = log k! - ((k + 1/2) log(k + 1) - (k + 1) + log(2 pi) / 2).
double stirling_correction(double k) {
  static const double fc[] = {0.08106146679532726, 0.04134069595540929, 0.02767792568499834,
                              0.02079067210376509, 0.01664469118982119, 0.01387612882307075,
                              0.01189670994589177, 0.01041126526197209, 0.009255462182712733,
                              0.008330563433362871};
  if (k < 10) return fc[static_cast<int>(k)];
  const double z = k + 1;
  const double z2 = z * z;
  return (1.0 / 12 - (1.0 / 360 - (1.0 / 1260 - 1.0 / (1680 * z2)) / z2) / z2) / z;
}

// log(f(m + j) / f(m)) by Stirling's formula written around the mode,
// A = m + 1, B = n - m + 1:
//   j / 2A - j / 2B - (A - 1/2) L(j / A) - (B - 1/2) L(-j / B) - j log1p(eps)
//   - fc(m + j) - fc(n - m - j) + fc(m) + fc(n - m),
// L(x) = log(1 + x) - x and eps = (j + 1 - p - delta) / (p (B - j)). Every
// term is of the size of the result, so nothing cancels even for n near 2^64.
double log_ratio_to_mode(const btrd_setup& s, std::uint64_t n, double p, std::int64_t j) {
  const double dj = static_cast<double>(j);
  const std::uint64_t k = s.m + static_cast<std::uint64_t>(j);
  const double nk = static_cast<double>(n - k) + 1;  // B - j
  const double eps = (dj + 1 - p - s.delta) / (p * nk);
  return dj / (2 * s.m1) - dj / (2 * s.nm1) - (s.m1 - 0.5) * log1pmx(dj / s.m1) -
         (s.nm1 - 0.5) * log1pmx(-dj / s.nm1) - dj * log_one_plus(eps) -
         stirling_correction(static_cast<double>(k)) - stirling_correction(static_cast<double>(n - k)) + s.fc_m;
}

bool btrd_squeeze(const btrd_setup& s, std::uint64_t km, double* lower, double* upper) {
  const double dkm = static_cast<double>(km);
  if (!(dkm < kSqueezeReach * s.npq)) return false;
  const double rho = (dkm * s.npq_inv) * (((dkm * (1.0 / 3) + 0.625) * dkm + 1.0 / 6) * s.npq_inv + 0.5);
  const double t = -dkm * dkm * (0.5 * s.npq_inv);
  *lower = t - rho;
  *upper = t + rho;
  return true;
}

namespace {

// Steps 2 and 3 of BTRD, for a V beyond the box, and every draw after a
// rejection; kept out of line so that the box path stays short. The hat's
// constants are made on the first draw of a set-up that comes here, those of
// the exact ratio on the first that needs it.
__attribute__((noinline)) std::uint64_t btrd_beyond_the_box(btrd_setup& s, std::uint64_t n, double p, double V) {
  if (!s.hat_ready) prepare_btrd_hat(n, p, &s);
  for (;; V = uniform()) {
    std::uint64_t k;
    const double N = btrd_box_offset(s, V);
    if (N <= s.box_n) {
      if (btrd_box(s, N, &k)) return k;
      continue;
    }
    double U;
    if (N >= s.strip_n) {  // 2: a point of the hat outside the box (V >= v_r)
      U = uniform() - 0.5;
    } else {
      U = V * s.v_r_inv - 0.93;
      U = std::copysign(0.5, U) - U;
      V = uniform() * s.v_r;
    }
    const double us = 0.5 - std::fabs(U);  // 3.0
    const double x = (2 * s.a / us + s.b) * U + s.c_m;  // U near +-0.5 can put x far out
    if (!(x >= -9.2e18 && x <= 9.2e18)) continue;
    const std::int64_t j = floor_to_int(x);
    if (j < s.j_lowest || j > s.j_highest) continue;
    k = s.m + static_cast<std::uint64_t>(j);
    const double us2 = us * us;
    V = V * s.alpha * us2 / (s.a + s.b * us2);  // V alpha / (a / us^2 + b)
    const std::uint64_t km = j < 0 ? static_cast<std::uint64_t>(-j) : static_cast<std::uint64_t>(j);
    if (km <= 15) {  // 3.1: f(k) / f(m) by the recurrence
      double f = 1.0;
      if (j > 0) {
        for (std::uint64_t i = s.m + 1; i <= k; ++i) f *= s.nr / static_cast<double>(i) - s.r;
      } else if (j < 0) {
        for (std::uint64_t i = k + 1; i <= s.m; ++i) V *= s.nr / static_cast<double>(i) - s.r;
      }
      if (V <= f) return k;
      continue;
    }
    V = logarithm(V);
    double lower, upper;
    if (btrd_squeeze(s, km, &lower, &upper)) {  // 3.2
      if (V < lower) return k;
      if (V > upper) continue;
    }
    if (!s.ratio_ready) prepare_btrd_ratio(n, &s);
    if (V <= log_ratio_to_mode(s, n, p, j)) return k;  // 3.3, 3.4
  }
}

// Hoermann's BTRD; returns the draw for p <= 0.5, n p >= 10.
inline std::uint64_t binomial_btrd(btrd_setup& s, std::uint64_t n, double p) {
  const double V = uniform();
  const double N = btrd_box_offset(s, V);
  std::uint64_t k;
  if (N <= s.box_n && btrd_box(s, N, &k)) return k;
  return btrd_beyond_the_box(s, n, p, V);
}

// Inversion by sequential search of the cumulative probabilities; the table
// grows with the draws, and a uniform beyond the last one that rounding lets
// the sum reach is drawn again.
std::uint64_t binomial_inversion(inversion_setup& s, std::uint64_t n) {
  for (;;) {
    const double u = uniform();
    int x = 0;
    if (s.filled <= kShortTable) {
      for (int k = 0; k < kShortTable; ++k) x += s.cdf[k] <= u;
    } else {
      for (int k = 0; k < s.filled; ++k) x += s.cdf[k] <= u;
    }
    if (x < s.filled) return static_cast<std::uint64_t>(x);
    std::uint64_t k = static_cast<std::uint64_t>(s.filled);  // extend beyond the table
    double pmf = s.pmf_last;
    double cdf = s.cdf[s.filled - 1];
    for (; k <= n; ++k) {
      const double step = s.r * static_cast<double>(n - k + 1);
      pmf *= k < kTableSize ? step * kReciprocal.of[k] : step / static_cast<double>(k);
      const double next = cdf + pmf;
      if (!(next > cdf)) break;  // the rest of the mass is below rounding
      cdf = next;
      if (k == static_cast<std::uint64_t>(s.filled) && s.filled < kTableSize) {
        s.cdf[s.filled++] = cdf;
        s.pmf_last = pmf;
      }
      if (u < cdf) return k;
    }
  }
}

// Counts below 20 take inversion for every p: n min(p, 1 - p) <= 9.5.
constexpr std::uint64_t kSmallCountLimit = 20;

constexpr unsigned kEntriesPerStep = 4;  // probabilities made between two looks at the uniform

// The cumulative probabilities of a count n below kSmallCountLimit and
// p <= 0.5, made as prepare_inversion and the extension of
// binomial_inversion make them: q^n as power_of_q forms it, then the same
// recurrence in the same order. Entries from reach on are beyond the point
// where the sum stops growing, which the search never passes.
template <unsigned n>
struct small_inversion_table {
  double cdf[n + 1];
  unsigned reach;

  // Makes the entries in order, kEntriesPerStep at a time, and stops early
  // with the draw for u in *x when u is below the last entry made while the
  // sum still grows: the entries after it are above u and change nothing.
  // True when stopped so; otherwise every entry is made. u = 2 makes them all.
  bool fill(double p, double u, unsigned* x) {
    static_assert(n >= 1 && n < kSmallCountLimit, "a small count");
    assert(p > 0 && p <= 0.5);
    const double q = 1.0 - p;
    const double e = (1.0 - q) - p;
    const double correction = 1.0 + static_cast<double>(n) * e / q;
    double power = 1.0, square = q;
    for (unsigned k = n; k != 0; k >>= 1) {
      if (k & 1) power *= square;  // the products by 1 of power_of_q are exact
      square *= square;
    }
    double pmf = power * correction;
    const double r = p / (1.0 - p);
    cdf[0] = pmf;
    reach = 1;
    bool growing = true;
    for (unsigned k = 1; k <= n; ++k) {
      pmf *= r * static_cast<double>(n - k + 1) * kReciprocal.of[k];
      cdf[k] = cdf[k - 1] + pmf;
      growing = growing && cdf[k] > cdf[k - 1];
      reach += growing;
      if (k % kEntriesPerStep == kEntriesPerStep - 1 && k < n && growing && u < cdf[k]) {
        unsigned below = 0;
        for (unsigned j = 0; j < k; ++j) below += cdf[j] <= u;
        *x = below;
        return true;
      }
    }
    return false;
  }

  // The draw for the uniform u, or reach when u is beyond every entry (the
  // uniform is drawn again); no branch on u.
  unsigned search(double u) const {
    unsigned x = 0;
    for (unsigned k = 0; k <= n; ++k) x += (k < reach) & (cdf[k] <= u);
    return x;
  }
};

template <unsigned n>
std::uint64_t small_inversion(double p, double u) {
  small_inversion_table<n> table;
  unsigned x;
  if (table.fill(p, u, &x)) return x;
  for (;; u = uniform()) {
    x = table.search(u);
    if (x < table.reach) return x;
  }
}

// One trial, without a division in all but a few cases in 2^44: the exact
// probability of 0 is q (1 + e / q) rounded, within 2^-51 of q, and that of
// at most 1 is within 2^-48 of 1, so a uniform further than 2^-46 from q and
// below 1 - 2^-45 is decided by q alone. Inline: the draw around it is a few
// instructions.
__attribute__((noinline)) std::uint64_t single_trial_exactly(double p, double u) { return small_inversion<1>(p, u); }

template <unsigned n>
small_inversion_table<n> whole_table(double p) {
  small_inversion_table<n> table;
  unsigned x;
  (void)table.fill(p, 2.0, &x);
  return table;
}

inline std::uint64_t single_trial(double p) {
  const double q = 1.0 - p;
  const double u = uniform();
  if (std::fabs(u - q) > 0x1.0p-46 && u < 1.0 - 0x1.0p-45) {
    const std::uint64_t x = u >= q;
    assert(x == whole_table<1>(p).search(u));
    return x;
  }
  return single_trial_exactly(p, u);
}

// Each count its own function, with a frame of its own size.
template <unsigned n>
__attribute__((noinline)) std::uint64_t small_draw(double p) {
  return small_inversion<n>(p, uniform());
}

// A draw for a count from 2 to 19 and p <= 0.5, without a set-up: the same
// result and the same words as inversion from a set-up made for it.
using small_count_draw = std::uint64_t (*)(double p);
template <unsigned... n>
constexpr std::array<small_count_draw, kSmallCountLimit> small_count_draws(std::integer_sequence<unsigned, n...>) {
  return {nullptr, nullptr, small_draw<n + 2>...};  // one trial: single_trial
}
constexpr std::array<small_count_draw, kSmallCountLimit> kSmallCountDraw =
    small_count_draws(std::make_integer_sequence<unsigned, kSmallCountLimit - 2>());

// One word used by a call whose result is certain.
inline void skip_word() { (void)random_word(); }

}  // namespace

std::uint64_t binomial(std::uint64_t n, double p) {
  if (!(p > 0) || n == 0) {
    skip_word();
    return 0;
  }
  if (p >= 1) {
    skip_word();
    return n;
  }
  if (!cache.valid || cache.n != n || cache.p_given != p) {
    // A small count with arguments other than the last call's draws without
    // a set-up; the same arguments again make one (the draws are the same
    // either way: the set-up saves work on repeated arguments).
    if (n < kSmallCountLimit && (last_fresh.n != n || last_fresh.p_given != p)) {
      last_fresh.n = n;
      last_fresh.p_given = p;
      // The mirror for p > 0.5 without a branch, which p drawn afresh would
      // mispredict: 1 - p (exact) is below p exactly when p > 0.5, and the
      // draw x becomes n - x = (x ^ ~0) + n + 1.
      const std::uint64_t mirror = 0 - static_cast<std::uint64_t>(p > 0.5);
      const double p_mirror = 1.0 - p;
      const double p_low = p_mirror < p ? p_mirror : p;
      const std::uint64_t x = n == 1 ? single_trial(p_low) : kSmallCountDraw[n](p_low);
      return (x ^ mirror) + ((n + 1) & mirror);
    }
    prepare(n, p);
  }
  const std::uint64_t x =
      cache.use_btrd ? binomial_btrd(cache.btrd, n, cache.p) : binomial_inversion(cache.inv, n);
  return cache.flipped ? n - x : x;
}

}  // namespace varigen

extern "C" {

std::uint64_t BinoRand(std::uint64_t count, double p) {
  varigen::stay_loaded();
  return varigen::in_draw_mode<varigen::binomial>(count, p);
}

std::int32_t BinoRand32(std::int32_t count, double p) {
  varigen::stay_loaded();
  if (count < 0) {
    (void)varigen::random_word();
    return count;
  }
  return static_cast<std::int32_t>(varigen::in_draw_mode<varigen::binomial>(static_cast<std::uint64_t>(count), p));
}

}  // extern "C"
