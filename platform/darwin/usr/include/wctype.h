/* The wide-character class type of the macOS runtime's <wctype.h>, which
 * libc++ 23's locale support includes (the classifications with an explicit
 * locale are in <xlocale.h>). Debian has no Darwin C library headers; this
 * file stands in for the one the modules are built against on a Mac. */
#ifndef TOOLBOX_DARWIN_WCTYPE_H
#define TOOLBOX_DARWIN_WCTYPE_H

#include <wchar.h>

typedef unsigned int wctype_t;
typedef int wctrans_t;

#endif
