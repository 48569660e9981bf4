#pragma once
// How a DLL or shared object exports a function (or a variable) to the process that loads it.

#if defined(_WIN32)
#define MEDIA_DLL_EXPORT __declspec(dllexport)
#else
#define MEDIA_DLL_EXPORT __attribute__((visibility("default")))
#endif

// Exported under its plain C name, as NL210_32.DLL exports its functions.
#define MEDIA_C_EXPORT extern "C" MEDIA_DLL_EXPORT
