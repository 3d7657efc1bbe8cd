/* assert as the macOS runtime defines it: a failed assertion calls
 * libSystem's __assert_rtn with the function, file, line and expression.
 * Debian has no Darwin C library headers; this file stands in for the one the
 * modules are built against on a Mac. Like every <assert.h>, it has no
 * include guard: each inclusion follows the NDEBUG of that point. */
#undef assert

#ifdef NDEBUG
#define assert(e) ((void)0)
#else
#ifdef __cplusplus
extern "C"
#endif
void __assert_rtn(const char*, const char*, int, const char*) __attribute__((__noreturn__));
#define assert(e) (__builtin_expect(!(e), 0) ? __assert_rtn(__func__, __FILE__, __LINE__, #e) : (void)0)
#endif
