// The version query of the 64-bit modules: the release that built the module and
// the interface it targets. It reads nothing and keeps no state.
#include "gateway/mexapi.h"

#ifndef TOOLBOX_API_SECOND
#define TOOLBOX_API_SECOND 0x07300000
#endif

extern "C" TOOLBOX_EXPORT void mexfilerequiredapiversion(unsigned int* built_by_rel,
                                                         unsigned int* target_api_ver) {
  *built_by_rel = 0x2017A;  // 131450
  *target_api_ver = TOOLBOX_API_SECOND;
}
