#pragma once
// How the simulator exports a function: plain C name, visible outside the library, in the
// calling convention this build was configured with (NL_CALLING_CONVENTION, see nl_functions.h).

#include "fieldbus/nl_functions.h"

namespace media {

#ifdef _WIN32
#define NLSIM_EXPORT extern "C" __declspec(dllexport)
#else
#define NLSIM_EXPORT extern "C" __attribute__((visibility("default")))
#endif

}  // namespace media
