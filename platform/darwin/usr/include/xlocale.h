/* The per-thread locale objects of the macOS runtime's <xlocale.h>, which
 * libc++ includes on Apple platforms: the opaque locale type, the category
 * masks that std::locale's categories take as values, and the conversions
 * with an explicit locale that libc++'s <locale> calls. Debian has no Darwin C
 * library headers; this file stands in for the one the modules are built
 * against on a Mac. */
#ifndef TOOLBOX_DARWIN_XLOCALE_H
#define TOOLBOX_DARWIN_XLOCALE_H

#include <locale.h>

#define __need_size_t
#include <stddef.h>

typedef struct _xlocale* locale_t;

#define LC_COLLATE_MASK (1 << 0)
#define LC_CTYPE_MASK (1 << 1)
#define LC_MESSAGES_MASK (1 << 2)
#define LC_MONETARY_MASK (1 << 3)
#define LC_NUMERIC_MASK (1 << 4)
#define LC_TIME_MASK (1 << 5)
#define LC_ALL_MASK \
  (LC_COLLATE_MASK | LC_CTYPE_MASK | LC_MESSAGES_MASK | LC_MONETARY_MASK | LC_NUMERIC_MASK | LC_TIME_MASK)

#ifdef __cplusplus
extern "C" {
#endif

int isdigit_l(int, locale_t);
int isxdigit_l(int, locale_t);
double strtod_l(const char*, char**, locale_t);
float strtof_l(const char*, char**, locale_t);
long double strtold_l(const char*, char**, locale_t);
long long strtoll_l(const char*, char**, int, locale_t);
unsigned long long strtoull_l(const char*, char**, int, locale_t);
int snprintf_l(char*, size_t, locale_t, const char*, ...);
int asprintf_l(char**, locale_t, const char*, ...);
int sscanf_l(const char*, locale_t, const char*, ...);

#ifdef __cplusplus
}
#endif

#endif
