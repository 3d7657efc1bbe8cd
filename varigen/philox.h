// Random123's philox4x32, without the stream object that its array.h brings
// in: array.h includes <iostream> for its operators << and >>, and with
// libstdc++ before 13 every unit that includes <iostream> constructs the
// standard streams when the library loads. <istream> and <ostream> declare
// all that those operators need; libvarigen runs no code of its own at load.
#pragma once

#include <istream>
#include <ostream>
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
#define _GLIBCXX_IOSTREAM 1
#define VARIGEN_IOSTREAM_HELD_BACK
#endif

#include <Random123/philox.h>

#if defined(VARIGEN_IOSTREAM_HELD_BACK)
#undef _GLIBCXX_IOSTREAM
#undef VARIGEN_IOSTREAM_HELD_BACK
#endif
