/* The block and string functions of the macOS runtime's <string.h>, as
 * declarations of what libSystem exports on x86-64 under the standard names
 * (the ones libc++'s <cstring> re-exports, with const overloads for the
 * searching ones). Debian has no Darwin C library headers; this file stands
 * in for the one the modules are built against on a Mac. */
#ifndef TOOLBOX_DARWIN_STRING_H
#define TOOLBOX_DARWIN_STRING_H

#define __need_size_t
#define __need_NULL
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void* memchr(const void*, int, size_t);
int memcmp(const void*, const void*, size_t);
void* memcpy(void*, const void*, size_t);
void* memmove(void*, const void*, size_t);
void* memset(void*, int, size_t);
char* strchr(const char*, int);
int strcmp(const char*, const char*);
size_t strlen(const char*);
int strncmp(const char*, const char*, size_t);
char* strpbrk(const char*, const char*);
char* strrchr(const char*, int);
char* strstr(const char*, const char*);

#ifdef __cplusplus
}
#endif

#endif
