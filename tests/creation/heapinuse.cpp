// bytes = heapinuse(): the bytes the C library's allocator holds for Octave
// right now, mapped blocks included. A test-only module: a call that leaves
// memory behind shows as growth over many calls.
#include <malloc.h>

#include <mex.h>

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray* plhs[], int, const mxArray*[]) {
  const struct mallinfo2 m = mallinfo2();
  plhs[0] = mxCreateDoubleScalar(static_cast<double>(m.uordblks + m.hblkhd));
}
