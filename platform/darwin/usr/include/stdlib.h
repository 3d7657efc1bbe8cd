/* The parts of the macOS runtime's <stdlib.h> that libc++'s headers need,
 * as declarations of functions that libSystem exports on x86-64 under their
 * standard names. Debian has no Darwin C library headers; this file stands
 * in for the one the modules are built against on a Mac. */
#ifndef TOOLBOX_DARWIN_STDLIB_H
#define TOOLBOX_DARWIN_STDLIB_H

#define __need_size_t
#define __need_wchar_t
#define __need_NULL
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct { int quot; int rem; } div_t;
typedef struct { long quot; long rem; } ldiv_t;
typedef struct { long long quot; long long rem; } lldiv_t;

#define EXIT_FAILURE 1
#define EXIT_SUCCESS 0
#define RAND_MAX 0x7fffffff

void* malloc(size_t);
void* calloc(size_t, size_t);
void* realloc(void*, size_t);
void free(void*);
int posix_memalign(void**, size_t, size_t);
void abort(void) __attribute__((__noreturn__));
int abs(int);
long labs(long);
long long llabs(long long);
div_t div(int, int);
ldiv_t ldiv(long, long);
lldiv_t lldiv(long long, long long);

#ifdef __cplusplus
}
#endif

#endif
