#pragma once
// The module's six exports, as a host calls them. The first argument is never used.

#include "platform/export.h"

// The Windows build exports through media.def, under the decorated names that hosts look up.
#if defined(_WIN32)
#define MEDIA_EXPORT
#else
#define MEDIA_EXPORT MEDIA_DLL_EXPORT
#endif

MEDIA_EXPORT int OpenMedia(long& unused);
MEDIA_EXPORT int CloseMedia(long& unused);
// 0 when the fieldbus is up, -1 on any failure.
MEDIA_EXPORT int StartMedia(long& unused);
MEDIA_EXPORT int StopMedia(long& unused);
// Stores the 231-byte request; length is set to 231.
MEDIA_EXPORT int WriteMedia(long& unused, char* request, int size, int& length);
// Carries out the stored request and answers status and value; length is 226 or 0.
MEDIA_EXPORT int ReadMedia(long& unused, char* answer, int size, int& length);
