/* The C99 <math.h> of the macOS runtime, as declarations only: the functions
 * that libSystem's libm exports on x86-64 under their standard names, which
 * libc++'s <cmath> re-exports, the constants M_PI and its kin, and the
 * classification macros, here through the compiler's builtins. Debian has no Darwin C library headers; this file
 * stands in for the one the modules are built against on a Mac. */
#ifndef TOOLBOX_DARWIN_MATH_H
#define TOOLBOX_DARWIN_MATH_H

#ifdef __cplusplus
extern "C" {
#endif

/* These match arithmetic done in each operand's own width, as SSE code on x86-64 does it.
   Evaluation in x87 registers would need wider types here. */
typedef float float_t;
typedef double double_t;

#define HUGE_VAL __builtin_huge_val()
#define HUGE_VALF __builtin_huge_valf()
#define HUGE_VALL __builtin_huge_vall()
#define INFINITY __builtin_inff()
#define NAN __builtin_nanf("")

/* The literals carry more digits than a double holds and have no suffix, so the compiler rounds
   them to double, and long double code gains no precision from them. */
#define M_E 2.71828182845904523536028747135266250
#define M_LOG2E 1.44269504088896340735992468100189214
#define M_LOG10E 0.434294481903251827651128918916605082
#define M_LN2 0.693147180559945309417232121458176568
#define M_LN10 2.30258509299404568401799145468436421
#define M_PI 3.14159265358979323846264338327950288
#define M_PI_2 1.57079632679489661923132169163975144
#define M_PI_4 0.785398163397448309615660845819875721
#define M_1_PI 0.318309886183790671537767526745028724
#define M_2_PI 0.636619772367581343075535053490057448
#define M_2_SQRTPI 1.12837916709551257389615890312154517
#define M_SQRT2 1.41421356237309504880168872420969808
#define M_SQRT1_2 0.707106781186547524400844362104849039

#define FP_NAN 1
#define FP_INFINITE 2
#define FP_ZERO 3
#define FP_NORMAL 4
#define FP_SUBNORMAL 5
/* Written as a subtraction because 2147483648 does not fit an int, so a plain -2147483648 would
   have type long. Zero and NaN share this value, so an ilogb result alone cannot tell them apart. */
#define FP_ILOGB0 (-2147483647 - 1)
#define FP_ILOGBNAN (-2147483647 - 1)
#define MATH_ERRNO 1
#define MATH_ERREXCEPT 2
/* Errors show in the floating-point exception flags, not in errno: math_errhandling & MATH_ERRNO
   is 2 & 1, which is 0. */
#define math_errhandling MATH_ERREXCEPT

/* The builtin takes its five results by position, and that order is not the numeric one: 0.0
   selects the last, FP_ZERO, and yields 3. Reordering the arguments would misclassify values
   silently. */
#define fpclassify(x) __builtin_fpclassify(FP_NAN, FP_INFINITE, FP_NORMAL, FP_SUBNORMAL, FP_ZERO, (x))
#define isfinite(x) __builtin_isfinite(x)
#define isinf(x) __builtin_isinf(x)
#define isnan(x) __builtin_isnan(x)
#define isnormal(x) __builtin_isnormal(x)
#define signbit(x) __builtin_signbit(x)
/* Unlike the plain operators < and >, these raise no invalid exception for a quiet NaN. With a NaN
   operand the first five give 0 and isunordered gives 1. */
#define isgreater(x, y) __builtin_isgreater((x), (y))
#define isgreaterequal(x, y) __builtin_isgreaterequal((x), (y))
#define isless(x, y) __builtin_isless((x), (y))
#define islessequal(x, y) __builtin_islessequal((x), (y))
#define islessgreater(x, y) __builtin_islessgreater((x), (y))
#define isunordered(x, y) __builtin_isunordered((x), (y))

/* Each function in its three widths: double, float (f), long double (l). */
#define TOOLBOX_MATH_1(name) double name(double); float name##f(float); long double name##l(long double);
/* Fits only functions whose parameters and result share one type; the mixed signatures are written
   out further down. The expansion ends in a semicolon, so its uses have none. */
#define TOOLBOX_MATH_2(name) \
  double name(double, double); float name##f(float, float); long double name##l(long double, long double);

TOOLBOX_MATH_1(acos) TOOLBOX_MATH_1(asin) TOOLBOX_MATH_1(atan) TOOLBOX_MATH_2(atan2)
TOOLBOX_MATH_1(cos) TOOLBOX_MATH_1(sin) TOOLBOX_MATH_1(tan)
TOOLBOX_MATH_1(acosh) TOOLBOX_MATH_1(asinh) TOOLBOX_MATH_1(atanh)
TOOLBOX_MATH_1(cosh) TOOLBOX_MATH_1(sinh) TOOLBOX_MATH_1(tanh)
TOOLBOX_MATH_1(exp) TOOLBOX_MATH_1(exp2) TOOLBOX_MATH_1(expm1)
TOOLBOX_MATH_1(log) TOOLBOX_MATH_1(log10) TOOLBOX_MATH_1(log2) TOOLBOX_MATH_1(log1p) TOOLBOX_MATH_1(logb)
TOOLBOX_MATH_1(fabs) TOOLBOX_MATH_1(cbrt) TOOLBOX_MATH_2(hypot) TOOLBOX_MATH_2(pow) TOOLBOX_MATH_1(sqrt)
TOOLBOX_MATH_1(erf) TOOLBOX_MATH_1(erfc) TOOLBOX_MATH_1(lgamma) TOOLBOX_MATH_1(tgamma)
TOOLBOX_MATH_1(ceil) TOOLBOX_MATH_1(floor) TOOLBOX_MATH_1(nearbyint) TOOLBOX_MATH_1(rint)
TOOLBOX_MATH_1(round) TOOLBOX_MATH_1(trunc)
TOOLBOX_MATH_2(fmod) TOOLBOX_MATH_2(remainder) TOOLBOX_MATH_2(copysign) TOOLBOX_MATH_2(nextafter)
TOOLBOX_MATH_2(fdim) TOOLBOX_MATH_2(fmax) TOOLBOX_MATH_2(fmin)

#undef TOOLBOX_MATH_1
#undef TOOLBOX_MATH_2

double frexp(double, int*); float frexpf(float, int*); long double frexpl(long double, int*);
double ldexp(double, int); float ldexpf(float, int); long double ldexpl(long double, int);
double modf(double, double*); float modff(float, float*); long double modfl(long double, long double*);
double scalbn(double, int); float scalbnf(float, int); long double scalbnl(long double, int);
double scalbln(double, long); float scalblnf(float, long); long double scalblnl(long double, long);
int ilogb(double); int ilogbf(float); int ilogbl(long double);
/* lrint follows the current rounding mode, lround takes halves away from zero: in the default mode
   2.5 gives 2 and 3. */
long lrint(double); long lrintf(float); long lrintl(long double);
long long llrint(double); long long llrintf(float); long long llrintl(long double);
long lround(double); long lroundf(float); long lroundl(long double);
long long llround(double); long long llroundf(float); long long llroundl(long double);
/* Returns the remainder and stores the low bits of the rounded quotient: for 7 and 2, 3.5 rounds
   to the even 4, leaving -1. */
double remquo(double, double, int*); float remquof(float, float, int*);
long double remquol(long double, long double, int*);
double fma(double, double, double); float fmaf(float, float, float);
long double fmal(long double, long double, long double);
/* The target stays long double in each width, so nexttowardf can step from 1 towards a value that
   would round to 1 as a float. */
double nexttoward(double, long double); float nexttowardf(float, long double);
long double nexttowardl(long double, long double);
double nan(const char*); float nanf(const char*); long double nanl(const char*);

#ifdef __cplusplus
}
#endif

#endif
