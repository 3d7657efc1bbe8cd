/* A DLL that runs code of its own at load, which check_pe.py must refuse. */
volatile int loaded;

__attribute__((constructor)) void at_load(void) { loaded = 1; }
