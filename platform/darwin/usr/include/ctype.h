/* The character-class bits of the macOS runtime's <ctype.h>, which libc++'s
 * std::ctype_base takes as its masks on Apple platforms, and the classifying
 * functions that libSystem exports, which libc++ overloads for locales. Debian has no Darwin
 * C library headers; this file stands in for the one the modules are built
 * against on a Mac. */
#ifndef TOOLBOX_DARWIN_CTYPE_H
#define TOOLBOX_DARWIN_CTYPE_H

typedef unsigned int __uint32_t;

#define _CTYPE_A 0x00000100L /* alpha */
#define _CTYPE_C 0x00000200L /* control */
#define _CTYPE_D 0x00000400L /* digit */
#define _CTYPE_G 0x00000800L /* graph */
#define _CTYPE_L 0x00001000L /* lower */
#define _CTYPE_P 0x00002000L /* punct */
#define _CTYPE_S 0x00004000L /* space */
#define _CTYPE_U 0x00008000L /* upper */
#define _CTYPE_X 0x00010000L /* hexadecimal digit */
#define _CTYPE_B 0x00020000L /* blank */
#define _CTYPE_R 0x00040000L /* print */

#ifdef __cplusplus
extern "C" {
#endif

int isalnum(int);
int isalpha(int);
int isascii(int);
int isblank(int);
int iscntrl(int);
int isdigit(int);
int isgraph(int);
int islower(int);
int isprint(int);
int ispunct(int);
int isspace(int);
int isupper(int);
int isxdigit(int);
int tolower(int);
int toupper(int);

#ifdef __cplusplus
}
#endif

#endif
