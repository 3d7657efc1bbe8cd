/* What check_elf.py must refuse, compiled with contraction on: code of its own
 * run at load, and (on aarch64) a fused multiply-add. */
static double total;

__attribute__((constructor)) static void at_load(void) { total = 1.0; }

__attribute__((visibility("default"))) double fused(double a, double b, double c) { return a * b + c + total; }
