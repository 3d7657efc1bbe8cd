// The special-function library: log-gamma and friends, digamma, trigamma and
// tetragamma, log-Pochhammer functions with their caches, and a membership
// test between two sorted lists.
//
// Every module that needs these compiles the library's sources (special/*.cpp)
// in, so each module holds its own private copy, caches included. Nothing here
// is exported from a module (the modules are built with hidden visibility and
// a version script). Where each routine lives:
//
//   log_gamma.cpp    logfact, logfact2, logSum
//   polygamma.cpp    digamma, trigamma, tetragamma
//   pochhammer.cpp   the log-Pochhammer functions and their caches
//   membership.cpp   ismember_sorted
//   lanes.cpp        the element loops (trigamma_each, tetragamma_each,
//                    logfact_each), four lanes at a time where the processor has AVX
//   log_lanes.cpp    the library's own four-lane logarithm (log_each,
//                    log_parts_each) and logfact's loop on it; its table in log_table.h
//   steps.h          the arithmetic that the scalar routines and the lanes share
//
// Arithmetic is reproduced bit for bit: IEEE-754 doubles, round to nearest,
// one rounded operation per step in a fixed order, no fused multiply-add, no
// reassociation, running values kept running (the whole tree builds with
// -ffp-contract=off). log, exp, floor, sin, cos and tan are the platform
// libm's. No routine reports an error: domain problems show as the default
// quiet NaN (bits 0x7FF8000000000000) or an infinity.
#pragma once

#include <cstdint>

// log Gamma(x) for x > 0 by a six-term Lanczos series (shift 5.5). Below about
// 2.3e-307, where the series' quotient s / x overflows, log s - log x stands
// for log(s / x), so that the result stays finite (about -log x).
// Negative x (also -Inf, also negative integers): NaN. +0 and -0: +Inf.
// NaN and +Inf are returned unchanged.
double logfact(double x);

// x[i] = logfact(n[i]) for i < count, bit for bit the values of one call per
// element; on machines with AVX, the arithmetic of finite arguments from
// 1e-306 up runs four side by side, and on machines with AVX2 and FMA so do
// its logarithms (log_each below: the platform's log, bit for bit). x must not
// overlap n: lanes that the side-by-side steps cannot finish are read again
// from n after x has been written, so x == n gives wrong values.
void logfact_each(const double* __restrict n, double* __restrict x, std::uint64_t count);

// x[i] = std::log(n[i]) for i < count, bit for bit. On machines with AVX2 and
// FMA the library's own logarithm takes four at a time, and hands the lanes
// whose rounding it cannot be sure of (and zero, negative, subnormal,
// infinite and NaN arguments) to std::log. Returns how many elements took
// std::log.
std::uint64_t log_each(const double* n, double* x, std::uint64_t count);

// The library's own logarithm before its final rounding, for positive normal
// finite n[i]: log(n[i]) = hi[i] + lo[i] within 2^-9.4 ulp(hi[i]), |lo[i]| at
// most half an ulp. On machines without AVX2 and FMA nothing is written and the
// result is false. (For the tests of the bound that log_each rests on.)
bool log_parts_each(const double* n, double* hi, double* lo, std::uint64_t count);

// Multivariate log-gamma of dimension d:
//   d(d-1)/4 * log(pi) + sum over j = 0, 1, ... while j < d of logfact(x - j/2).
// A fractional d adds one term more than its integer part (d = 2.5 adds three),
// d <= 0 or NaN adds none (the result is the constant term alone).
// The terms are counted by a 32-bit counter, so d is limited to 2^31 - 1: for
// a larger d, and for d = +Inf, the result is NaN, at once, without summing.
// The sum ends as soon as no later term can change its bits: once it is NaN,
// and once it is +Inf with no negative argument to come. Otherwise a call
// costs its ceil(d) terms.
double logfact2(double x, double d);

// log(exp(a) + exp(b)) without overflow. When either argument is NaN, a is
// taken as the larger one: logSum(3, NaN) is 3, logSum(NaN, 3) is NaN.
double logSum(double a, double b);

// psi(x), psi'(x) and psi''(x) for every real x. Poles (+0, -0, the negative
// integers, every negative double of magnitude 2^52 or more) give the limit
// from above: digamma -Inf, trigamma +Inf, tetragamma -Inf. -Inf and NaN give
// NaN. A negative non-integer x is reflected onto 1 - x.
double digamma(double x);
double trigamma(double x);
double tetragamma(double x);

// x[i] = trigamma(n[i]) (tetragamma(n[i])) for i < count, bit for bit the
// values of one call per element; on machines with AVX, arguments above the
// small-argument bound are computed four side by side. x must not overlap n
// (the other lanes of a group are read again from n after x has been written).
void trigamma_each(const double* __restrict n, double* __restrict x, std::uint64_t count);
void tetragamma_each(const double* __restrict n, double* __restrict x, std::uint64_t count);

// Log-Pochhammer functions for a count n >= 0:
//   pochhammer(x, n)     = log(x (x+1) ... (x+n-1))     = logGamma(x+n) - logGamma(x)
//   di_pochhammer(x, n)  =  sum_{k<n} 1/(x+k)           = psi(x+n) - psi(x)
//   tri_pochhammer(x, n) = -sum_{k<n} 1/(x+k)^2         = psi'(x+n) - psi'(x)
// n = 0 gives +0.0.
//
// The three without prefix keep, each for itself, the partial sums for the most
// recent x with 1 <= n <= 200 (statics cache_x, cache_v[200], max_cached): a
// call with the cached x reads its entry, or computes only the entries missing
// up to n. The bits of a result can therefore depend on the earlier calls with
// the same x (each extension restarts its running argument at (m + x) - 1).
// n >= 201 uses gamma-function differences and does not touch the cache; for
// x >= 10000 n the pochhammer family instead takes log x + (n-1) log(x + n/2),
// n/2 rounded down, which is off by about (n-1)/(2x) for an odd n.
// A negative n lies outside the domain: the result is NaN, and the cache is
// neither read nor changed.
//
// The slow_ functions compute every call afresh, by terms up to n = 20 and by
// gamma-function differences from n = 21 on; a negative n is treated like
// n = 1 (the first term alone). slow_pochhammer takes one logarithm of the
// product, so it is finite for a negative x with a positive product, and
// overflows to +Inf where the product does.
double pochhammer(double x, std::int32_t n);
double slow_pochhammer(double x, std::int32_t n);
double di_pochhammer(double x, std::int32_t n);
double slow_di_pochhammer(double x, std::int32_t n);
double tri_pochhammer(double x, std::int32_t n);
double slow_tri_pochhammer(double x, std::int32_t n);

// Marks which of the na ascending values occur in the ns ascending set, in one
// merge-like pass: element i of the result is 1 when values[i] occurs, else 0.
// The result holds na elements and comes from the host's mxCalloc; the caller
// releases it with mxFree or leaves it to the host, which reclaims it when the
// current call ends. Unsorted input is not detected (a value smaller than an
// earlier one is looked for only from where the earlier one left the walk); a
// NaN value is marked 0, and a NaN in the set ends the walk there.
std::int32_t* ismember_sorted(const double* values, std::uint32_t na, const double* set,
                              std::uint32_t ns);
