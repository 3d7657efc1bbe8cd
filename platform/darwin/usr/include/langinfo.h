/* The item type of the macOS runtime's <langinfo.h>, which libc++ 23's
 * locale support includes (nl_langinfo_l, with an explicit locale, is in
 * <xlocale.h>). Debian has no Darwin C library headers; this file stands in
 * for the one the modules are built against on a Mac. */
#ifndef TOOLBOX_DARWIN_LANGINFO_H
#define TOOLBOX_DARWIN_LANGINFO_H

typedef int nl_item;

#ifdef __cplusplus
extern "C" {
#endif

char* nl_langinfo(nl_item);

#ifdef __cplusplus
}
#endif

#endif
