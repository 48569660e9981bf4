#pragma once
// How the simulator exports a function: plain C name, visible outside the library, in the
// calling convention this build was configured with (NL_CALLING_CONVENTION, see nl_functions.h).

#include "fieldbus/nl_functions.h"
#include "platform/export.h"

#define NLSIM_EXPORT MEDIA_C_EXPORT
