/* The platform's maths functions as the Windows modules bind them, evaluated
 * for tests/win64/maths_ulp.cpp: reads lines "<function> <argument bits in
 * hex>" from the file named first and writes the bits of each result, one a
 * line, to the file named second. */
#include <inttypes.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

typedef double function(double);

static function* by_name(const char* name) {
  static const struct { const char* name; function* f; } table[] = {
      {"log", log}, {"exp", exp}, {"floor", floor}, {"sin", sin}, {"cos", cos}, {"tan", tan}};
  for (size_t i = 0; i < sizeof table / sizeof table[0]; ++i)
    if (strcmp(table[i].name, name) == 0) return table[i].f;
  return NULL;
}

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  FILE* in = fopen(argv[1], "r");
  FILE* out = fopen(argv[2], "w");
  if (!in || !out) return 2;
  char name[16];
  uint64_t bits;
  while (fscanf(in, "%15s %" SCNx64, name, &bits) == 2) {
    function* f = by_name(name);
    if (!f) return 2;
    double x, y;
    memcpy(&x, &bits, sizeof x);
    y = f(x);
    memcpy(&bits, &y, sizeof bits);
    fprintf(out, "%016" PRIx64 "\n", bits);
  }
  return fclose(out) == 0 ? 0 : 2;
}
