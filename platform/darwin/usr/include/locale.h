/* The locale categories of the macOS runtime's <locale.h>, and its numeric
 * and monetary conventions (struct lconv, in libSystem's layout), which
 * libc++ 23's locale support names. Debian has no Darwin C library headers;
 * this file stands in for the one the modules are built against on a Mac. */
#ifndef TOOLBOX_DARWIN_LOCALE_H
#define TOOLBOX_DARWIN_LOCALE_H

#define LC_ALL 0
#define LC_COLLATE 1
#define LC_CTYPE 2
#define LC_MONETARY 3
#define LC_NUMERIC 4
#define LC_TIME 5
#define LC_MESSAGES 6

struct lconv {
  char* decimal_point;
  char* thousands_sep;
  char* grouping;
  char* int_curr_symbol;
  char* currency_symbol;
  char* mon_decimal_point;
  char* mon_thousands_sep;
  char* mon_grouping;
  char* positive_sign;
  char* negative_sign;
  char int_frac_digits;
  char frac_digits;
  char p_cs_precedes;
  char p_sep_by_space;
  char n_cs_precedes;
  char n_sep_by_space;
  char p_sign_posn;
  char n_sign_posn;
  char int_p_cs_precedes;
  char int_n_cs_precedes;
  char int_p_sep_by_space;
  char int_n_sep_by_space;
  char int_p_sign_posn;
  char int_n_sign_posn;
};

#ifdef __cplusplus
extern "C" {
#endif

char* setlocale(int, const char*);
struct lconv* localeconv(void);

#ifdef __cplusplus
}
#endif

#endif
