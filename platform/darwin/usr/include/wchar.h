/* The parts of the macOS runtime's <wchar.h> that libc++'s headers need: the
 * conversion state (128 bytes, as libSystem has it) and the wide search
 * and block functions that libc++'s char traits and const overloads use. As
 * on a Mac, it brings in <stdio.h> and <time.h>: libc++'s <cwchar> names FILE
 * and struct tm from here, and newer libc++ refuses a name that one of its
 * headers finds and another does not. Debian has no Darwin C library headers;
 * this file stands in for the one the modules are built against on a Mac. */
#ifndef TOOLBOX_DARWIN_WCHAR_H
#define TOOLBOX_DARWIN_WCHAR_H

#define __need_size_t
#define __need_wchar_t
#define __need_NULL
#include <stddef.h>
#include <stdio.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef union {
  char __mbstate8[128];
  long long _mbstateL;
} mbstate_t;
typedef int wint_t;
#define WEOF ((wint_t)-1)

wchar_t* wcschr(const wchar_t*, wchar_t);
wchar_t* wcspbrk(const wchar_t*, const wchar_t*);
wchar_t* wcsrchr(const wchar_t*, wchar_t);
wchar_t* wcsstr(const wchar_t*, const wchar_t*);
wchar_t* wmemchr(const wchar_t*, wchar_t, size_t);
size_t wcslen(const wchar_t*);
int wmemcmp(const wchar_t*, const wchar_t*, size_t);
wchar_t* wmemcpy(wchar_t*, const wchar_t*, size_t);
wchar_t* wmemmove(wchar_t*, const wchar_t*, size_t);
wchar_t* wmemset(wchar_t*, wchar_t, size_t);

#ifdef __cplusplus
}
#endif

#endif
