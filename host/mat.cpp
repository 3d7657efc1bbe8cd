// libmat of the stand-in host. The Linux build of pairstore links the host's
// MAT-file library without calling it; the stand-in offers the library and
// refuses every file, since the toolbox reads no files.
#include "host/standin.h"

typedef struct MATFile_tag MATFile;

extern "C" {
__attribute__((visibility("default"))) MATFile* matOpen(const char*, const char*) { return nullptr; }
__attribute__((visibility("default"))) int matClose(MATFile*) { return 0; }
}
