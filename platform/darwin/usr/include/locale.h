/* The locale categories of the macOS runtime's <locale.h>. Debian has no
 * Darwin C library headers; this file stands in for the one the modules are
 * built against on a Mac. */
#ifndef TOOLBOX_DARWIN_LOCALE_H
#define TOOLBOX_DARWIN_LOCALE_H

#define LC_ALL 0
#define LC_COLLATE 1
#define LC_CTYPE 2
#define LC_MONETARY 3
#define LC_NUMERIC 4
#define LC_TIME 5
#define LC_MESSAGES 6

#endif
