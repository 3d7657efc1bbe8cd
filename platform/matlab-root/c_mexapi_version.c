/* extern/version/c_mexapi_version.c of the stand-in MATLAB root: the version
 * query that CMake's matlab_add_mex compiles into each module. The toolbox
 * builds its own query instead (gateway/version.cpp). */
#ifndef DLL_EXPORT_SYM
#define DLL_EXPORT_SYM
#endif
DLL_EXPORT_SYM void mexfilerequiredapiversion(unsigned int* built_by_rel, unsigned int* target_api_ver) {
  *built_by_rel = 0x2017A;
  *target_api_ver = 0x07300000;
}
