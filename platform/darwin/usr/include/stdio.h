/* The parts of the macOS runtime's <stdio.h> that libc++'s headers need: the
 * opaque stream type, EOF, the formatting that libc++'s money facets call, and
 * the file-name operations whose names libc++'s <cstdio> brings into std
 * beside <algorithm>'s remove. Debian has no Darwin C
 * library headers; this file stands in for the one the modules are built
 * against on a Mac. */
#ifndef TOOLBOX_DARWIN_STDIO_H
#define TOOLBOX_DARWIN_STDIO_H

#define __need_size_t
#define __need_NULL
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct __sFILE FILE;
#define EOF (-1)

int snprintf(char*, size_t, const char*, ...);
int sscanf(const char*, const char*, ...);
int remove(const char*);
int rename(const char*, const char*);

#ifdef __cplusplus
}
#endif

#endif
