// The host interface: the one header through which module code reaches the host.
//
// Module code calls the plain names (mxGetDimensions, mxCreateNumericArray, ...).
// This header maps each onto the form the build imports:
//
//   TOOLBOX_HOST_STANDIN    our stand-in host, 64-bit sizes: the size-carrying
//                           operations are imported under their _730 names.
//   TOOLBOX_HOST_STANDIN32  our stand-in host, 32-bit dimensions (the Linux build
//                           of pairstore): mxGetDimensions is mxGetDimensions_700.
//   TOOLBOX_HOST_OCTAVE     GNU Octave's own MEX interface.
//
// mwSize and mwIndex are the host's size types: unsigned 64-bit in the stand-in,
// signed 64-bit in Octave. Code that must work in every flavour converts them to
// std::uint64_t (toolbox::size_of and friends below) before doing arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>

// The refusal of a size that does not fit in 64 bits, or in the host's own
// size type.
inline constexpr char kArrayTooLarge[] = "Requested array exceeds the maximum possible variable size.";

#if defined(TOOLBOX_HOST_OCTAVE)

// Octave's own interface, and the creation of large results as Octave values.
#include "gateway/octave_create.h"

// Octave has the plain forms of the two calls that the platform host offers
// "with object"; they take and give the same arrays.
inline mxArray* mexCallMATLABWithObject(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[],
                                        const char* name) {
  mexCallMATLAB(nlhs, plhs, nrhs, prhs, name);
  return nullptr;
}
// Octave's mexGetVariable gives an array over the variable's own storage, which
// Octave shares with every value that holds the same data (a constant of the
// calling code included), so a write into it would change them all. The
// platform host gives the module a copy of its own; so does this.
//
// A real dense double variable is copied as an Octave value over storage of
// its own, held by the call (gateway/octave_create.h), which mexPutVariable
// stores back as it is. An array that the module made itself (by
// mxDuplicateArray) would do for every Octave but 11, which stores a real
// array of more than one element over storage that the call frees when it
// ends, so that the variable would lose its data.
inline mxArray* mexGetVariableWithObject(const char* workspace, const char* name) {
  const mxArray* shared = mexGetVariablePtr(workspace, name);
  if (!shared) return nullptr;
  if (shared->is_octave_value() && mxIsDouble(shared) && !mxIsComplex(shared) && !mxIsSparse(shared)) {
    NDArray own = mxArray::as_octave_value(shared).array_value();
    own.make_unique();
    void* storage = nullptr;
    if (mxArray* copy = toolbox_octave::held_if_as_asked(octave_value(own), mxDOUBLE_CLASS, false, false, own.dims(),
                                                         &storage))
      return copy;
  }
  return mxDuplicateArray(shared);
}

// Large real results are made as Octave values, which Octave takes back
// without a copy (see gateway/octave_create.h).
#define mxCreateNumericArray toolbox_octave::create_numeric_array
#define mxCreateNumericMatrix toolbox_octave::create_numeric_matrix
#define mxCreateDoubleMatrix toolbox_octave::create_double_matrix

#define TOOLBOX_EXPORT __attribute__((visibility("default")))

#else  // the stand-in host

#if !defined(TOOLBOX_HOST_STANDIN) && !defined(TOOLBOX_HOST_STANDIN32) && !defined(TOOLBOX_HOST_IMPL)
#error "define TOOLBOX_HOST_STANDIN, TOOLBOX_HOST_STANDIN32 or TOOLBOX_HOST_OCTAVE"
#endif

#if defined(TOOLBOX_HOST_IMPL)
#define TOOLBOX_HOST_API __attribute__((visibility("default")))
#else
#define TOOLBOX_HOST_API
#endif
#define TOOLBOX_EXPORT __attribute__((visibility("default")))

typedef struct mxArray_tag mxArray;
typedef std::size_t mwSize;
typedef std::size_t mwIndex;
typedef std::ptrdiff_t mwSignedIndex;
typedef bool mxLogical;
typedef char16_t mxChar;

typedef enum {
  mxUNKNOWN_CLASS = 0,
  mxCELL_CLASS,
  mxSTRUCT_CLASS,
  mxLOGICAL_CLASS,
  mxCHAR_CLASS,
  mxVOID_CLASS,
  mxDOUBLE_CLASS,  // 6
  mxSINGLE_CLASS,
  mxINT8_CLASS,
  mxUINT8_CLASS,
  mxINT16_CLASS,
  mxUINT16_CLASS,
  mxINT32_CLASS,
  mxUINT32_CLASS,
  mxINT64_CLASS,
  mxUINT64_CLASS,  // 15
  mxFUNCTION_CLASS
} mxClassID;

typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;

extern "C" {

// Class and kind.
TOOLBOX_HOST_API mxClassID mxGetClassID(const mxArray* a);
TOOLBOX_HOST_API const char* mxGetClassName(const mxArray* a);
TOOLBOX_HOST_API bool mxIsDouble(const mxArray* a);
TOOLBOX_HOST_API bool mxIsSingle(const mxArray* a);
TOOLBOX_HOST_API bool mxIsNumeric(const mxArray* a);
TOOLBOX_HOST_API bool mxIsLogical(const mxArray* a);
TOOLBOX_HOST_API bool mxIsChar(const mxArray* a);
TOOLBOX_HOST_API bool mxIsSparse(const mxArray* a);
TOOLBOX_HOST_API bool mxIsComplex(const mxArray* a);
TOOLBOX_HOST_API bool mxIsCell(const mxArray* a);
TOOLBOX_HOST_API bool mxIsStruct(const mxArray* a);
TOOLBOX_HOST_API bool mxIsEmpty(const mxArray* a);
TOOLBOX_HOST_API bool mxIsClass(const mxArray* a, const char* name);

// Shape.
TOOLBOX_HOST_API std::size_t mxGetNumberOfDimensions_730(const mxArray* a);
TOOLBOX_HOST_API const std::size_t* mxGetDimensions_730(const mxArray* a);
TOOLBOX_HOST_API const int* mxGetDimensions_700(const mxArray* a);
TOOLBOX_HOST_API std::size_t mxGetM(const mxArray* a);
TOOLBOX_HOST_API std::size_t mxGetN(const mxArray* a);
TOOLBOX_HOST_API std::size_t mxGetNumberOfElements(const mxArray* a);
TOOLBOX_HOST_API std::size_t mxGetElementSize(const mxArray* a);

// Data.
TOOLBOX_HOST_API double* mxGetPr(const mxArray* a);
TOOLBOX_HOST_API double* mxGetPi(const mxArray* a);
TOOLBOX_HOST_API void* mxGetData(const mxArray* a);
TOOLBOX_HOST_API void* mxGetImagData(const mxArray* a);
TOOLBOX_HOST_API double mxGetScalar(const mxArray* a);
TOOLBOX_HOST_API std::size_t* mxGetIr_730(const mxArray* a);
TOOLBOX_HOST_API std::size_t* mxGetJc_730(const mxArray* a);
TOOLBOX_HOST_API std::size_t mxGetNzmax_730(const mxArray* a);
TOOLBOX_HOST_API mxLogical* mxGetLogicals(const mxArray* a);
TOOLBOX_HOST_API mxChar* mxGetChars(const mxArray* a);

// Creation. Every new array is cleared.
TOOLBOX_HOST_API mxArray* mxCreateDoubleMatrix_730(std::size_t m, std::size_t n, mxComplexity c);
TOOLBOX_HOST_API mxArray* mxCreateDoubleScalar(double v);
TOOLBOX_HOST_API mxArray* mxCreateNumericMatrix_730(std::size_t m, std::size_t n, mxClassID cls,
                                                    mxComplexity c);
TOOLBOX_HOST_API mxArray* mxCreateNumericArray_730(std::size_t ndim, const std::size_t* dims,
                                                   mxClassID cls, mxComplexity c);
TOOLBOX_HOST_API mxArray* mxCreateSparse_730(std::size_t m, std::size_t n, std::size_t nzmax,
                                             mxComplexity c);
TOOLBOX_HOST_API mxArray* mxCreateSparseLogicalMatrix_730(std::size_t m, std::size_t n,
                                                          std::size_t nzmax);
TOOLBOX_HOST_API mxArray* mxCreateLogicalArray_730(std::size_t ndim, const std::size_t* dims);
TOOLBOX_HOST_API mxArray* mxCreateCharArray_730(std::size_t ndim, const std::size_t* dims);
TOOLBOX_HOST_API mxArray* mxCreateString(const char* s);
TOOLBOX_HOST_API mxArray* mxCreateCellArray_730(std::size_t ndim, const std::size_t* dims);
TOOLBOX_HOST_API mxArray* mxCreateStructArray_730(std::size_t ndim, const std::size_t* dims,
                                                  int nfields, const char** names);
TOOLBOX_HOST_API mxArray* mxDuplicateArray(const mxArray* a);
TOOLBOX_HOST_API void mxDestroyArray(mxArray* a);

// Cells and structs.
TOOLBOX_HOST_API mxArray* mxGetCell_730(const mxArray* a, std::size_t i);
TOOLBOX_HOST_API void mxSetCell_730(mxArray* a, std::size_t i, mxArray* v);
TOOLBOX_HOST_API int mxGetNumberOfFields(const mxArray* a);
TOOLBOX_HOST_API const char* mxGetFieldNameByNumber(const mxArray* a, int k);
TOOLBOX_HOST_API mxArray* mxGetField_730(const mxArray* a, std::size_t i, const char* name);
TOOLBOX_HOST_API void mxSetField_730(mxArray* a, std::size_t i, const char* name, mxArray* v);

// Reshaping and buffers. The array takes ownership of a buffer it is given,
// which must come from the host's allocators.
TOOLBOX_HOST_API int mxSetDimensions_730(mxArray* a, const std::size_t* dims, std::size_t ndim);
TOOLBOX_HOST_API void mxSetM_730(mxArray* a, std::size_t m);
TOOLBOX_HOST_API void mxSetN_730(mxArray* a, std::size_t n);
TOOLBOX_HOST_API void mxSetData(mxArray* a, void* p);
TOOLBOX_HOST_API void mxSetPr(mxArray* a, double* p);
TOOLBOX_HOST_API void mxSetPi(mxArray* a, double* p);
TOOLBOX_HOST_API void mxSetImagData(mxArray* a, void* p);

// Allocators. What a call does not free is released when the call ends.
TOOLBOX_HOST_API void* mxMalloc(std::size_t n);
TOOLBOX_HOST_API void* mxCalloc(std::size_t n, std::size_t size);
TOOLBOX_HOST_API void* mxRealloc(void* p, std::size_t n);
TOOLBOX_HOST_API void mxFree(void* p);

// The extension interface (libmex).
[[noreturn]] TOOLBOX_HOST_API void mexErrMsgTxt(const char* message);
[[noreturn]] TOOLBOX_HOST_API void mexErrMsgIdAndTxt(const char* id, const char* message);
TOOLBOX_HOST_API void mexWarnMsgTxt(const char* message);
TOOLBOX_HOST_API int mexPrintf(const char* format, ...);
TOOLBOX_HOST_API mxArray* mexCallMATLABWithObject(int nlhs, mxArray* plhs[], int nrhs,
                                                  mxArray* prhs[], const char* name);
TOOLBOX_HOST_API mxArray* mexGetVariableWithObject(const char* workspace, const char* name);
TOOLBOX_HOST_API int mexPutVariable(const char* workspace, const char* name, const mxArray* a);

}  // extern "C"

#if !defined(TOOLBOX_HOST_IMPL)
#if defined(TOOLBOX_HOST_STANDIN32)
#define mxGetDimensions mxGetDimensions_700
#else
#define mxGetNumberOfDimensions mxGetNumberOfDimensions_730
#define mxGetDimensions mxGetDimensions_730
#define mxGetIr mxGetIr_730
#define mxGetJc mxGetJc_730
#define mxGetNzmax mxGetNzmax_730
#define mxCreateDoubleMatrix mxCreateDoubleMatrix_730
#define mxCreateNumericMatrix mxCreateNumericMatrix_730
#define mxCreateNumericArray mxCreateNumericArray_730
#define mxCreateSparse mxCreateSparse_730
#define mxCreateSparseLogicalMatrix mxCreateSparseLogicalMatrix_730
#define mxCreateLogicalArray mxCreateLogicalArray_730
#define mxCreateCharArray mxCreateCharArray_730
#define mxCreateCellArray mxCreateCellArray_730
#define mxCreateStructArray mxCreateStructArray_730
#define mxGetCell mxGetCell_730
#define mxSetCell mxSetCell_730
#define mxGetField mxGetField_730
#define mxSetField mxSetField_730
#define mxSetDimensions mxSetDimensions_730
#define mxSetM mxSetM_730
#define mxSetN mxSetN_730
#endif
#endif

#endif  // stand-in host

// Every module's entry.
extern "C" TOOLBOX_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
