/* errno as the macOS runtime defines it (each thread's value behind
 * libSystem's __error), with the codes that libc++'s number parsing tests.
 * Debian has no Darwin C library headers; this file stands in for the one the
 * modules are built against on a Mac. */
#ifndef TOOLBOX_DARWIN_ERRNO_H
#define TOOLBOX_DARWIN_ERRNO_H

#ifdef __cplusplus
extern "C" {
#endif

int* __error(void);
#define errno (*__error())

#define EINVAL 22
#define ERANGE 34

#ifdef __cplusplus
}
#endif

#endif
