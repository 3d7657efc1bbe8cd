/* The time types of the macOS runtime's <time.h> (64-bit time_t and a
 * 64-bit clock_t on x86-64, the broken-down time with its zone fields), which
 * libc++'s <chrono> and time facets name. Debian has no
 * Darwin C library headers; this file stands in for the one the modules are
 * built against on a Mac. */
#ifndef TOOLBOX_DARWIN_TIME_H
#define TOOLBOX_DARWIN_TIME_H

typedef long time_t;
typedef unsigned long clock_t;

struct tm {
  int tm_sec;
  int tm_min;
  int tm_hour;
  int tm_mday;
  int tm_mon;
  int tm_year;
  int tm_wday;
  int tm_yday;
  int tm_isdst;
  long tm_gmtoff;
  char* tm_zone;
};

struct timespec {
  time_t tv_sec;
  long tv_nsec;
};

#endif
