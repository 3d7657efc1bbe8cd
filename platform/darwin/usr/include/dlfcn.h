/* The dynamic loader's functions of the macOS runtime's <dlfcn.h> that
 * libvarigen calls to keep itself loaded (varigen/pin.cpp): dladdr, dlopen and
 * the mode bits with macOS's values, as libSystem exports them. Debian has no
 * Darwin C library headers; this file stands in for the one the library is
 * built against on a Mac. */
#ifndef TOOLBOX_DARWIN_DLFCN_H
#define TOOLBOX_DARWIN_DLFCN_H

#ifdef __cplusplus
extern "C" {
#endif

#define RTLD_LAZY 0x1
#define RTLD_NOW 0x2
#define RTLD_LOCAL 0x4
#define RTLD_GLOBAL 0x8
#define RTLD_NOLOAD 0x10
#define RTLD_NODELETE 0x80

typedef struct dl_info {
  const char* dli_fname; /* the file of the image that holds the address */
  void* dli_fbase;
  const char* dli_sname;
  void* dli_saddr;
} Dl_info;

int dladdr(const void*, Dl_info*);
void* dlopen(const char*, int);

#ifdef __cplusplus
}
#endif

#endif
