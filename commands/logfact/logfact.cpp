// x = logfact(n) and x = logfact(n, d): log-gamma, or the multivariate
// log-gamma of dimension d, of every element of n.
#include "gateway/elementwise.h"
#include "gateway/mexapi.h"
#include "gateway/numeric.h"
#include "special/special.h"

namespace {

// logfact2 counts its terms in 32 bits; a larger d could never finish.
constexpr double kLargestDimension = 2147483647.0;

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nlhs > 1 || nrhs < 1 || nrhs > 2) mexErrMsgTxt("Usage: x = logfact(n) or logfact(n,d)");
  const mxArray* n = prhs[0];
  if (!toolbox::is_numeric_class(mxGetClassID(n))) mexErrMsgTxt("n must be a numeric array.");
  mxArray* x = toolbox::create_elementwise_result(n, plhs);
  double* out = mxGetPr(x);

  if (nrhs == 1) {
    toolbox::apply_to_each(n, out, [](double v) { return logfact(v); }, logfact_each);
    return;
  }

  const mxArray* dim = prhs[1];
  if (toolbox::element_count(dim) != 1) mexErrMsgTxt("d is not scalar.");
  if (toolbox::element_count(n) == 0) return;
  if (!toolbox::is_numeric_class(mxGetClassID(dim))) mexErrMsgTxt("d must be numeric.");
  const double d = toolbox::first_element_as_double(dim);
  if (d > kLargestDimension) mexErrMsgTxt("d must be at most 2147483647.");
  toolbox::apply_to_each(n, out, [d](double v) { return logfact2(v, d); });
}
