/* The message catalogues of the macOS runtime's <nl_types.h>, which
 * libc++'s <locale> includes on Apple platforms. Debian has no Darwin C
 * library headers; this file stands in for the one the modules are built
 * against on a Mac. */
#ifndef TOOLBOX_DARWIN_NL_TYPES_H
#define TOOLBOX_DARWIN_NL_TYPES_H

#define NL_CAT_LOCALE 1

typedef struct __nl_cat_d* nl_catd;

#ifdef __cplusplus
extern "C" {
#endif

nl_catd catopen(const char*, int);
char* catgets(nl_catd, int, int, const char*);
int catclose(nl_catd);

#ifdef __cplusplus
}
#endif

#endif
