// x = trigamma(n) and x = tetragamma(n): one gateway built twice. Each build
// sets the function applied to every element of n (POLYGAMMA_FUNCTION), its
// loop over a double array (POLYGAMMA_EACH) and the message for a wrong
// argument count (POLYGAMMA_USAGE).
#include "gateway/elementwise.h"
#include "gateway/mexapi.h"
#include "gateway/numeric.h"
#include "special/special.h"

#if !defined(POLYGAMMA_FUNCTION) || !defined(POLYGAMMA_EACH) || !defined(POLYGAMMA_USAGE)
#error "define POLYGAMMA_FUNCTION, POLYGAMMA_EACH and POLYGAMMA_USAGE"
#endif

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nlhs > 1 || nrhs != 1) mexErrMsgTxt(POLYGAMMA_USAGE);
  const mxArray* n = prhs[0];
  if (!toolbox::is_numeric_class(mxGetClassID(n))) mexErrMsgTxt("n must be a numeric array.");
  mxArray* x = toolbox::create_elementwise_result(n, plhs);
  toolbox::apply_to_each(n, mxGetPr(x), [](double v) { return POLYGAMMA_FUNCTION(v); }, POLYGAMMA_EACH);
}
