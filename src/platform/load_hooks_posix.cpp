#include "platform/platform.h"

namespace media {

namespace {

// The shared object's load and unload stand for process attach and detach. Plain functions, not
// a static object, so that no object of this file joins the order of construction and destruction
// across files; nothing that attach uses has a dynamic initialiser, so attach finds the module
// whole whichever file's initialisers ran first. The destructor function runs before the
// destructors registered at run time (the module state's, first used inside attach), as
// DLL_PROCESS_DETACH runs before the runtime of a DLL shuts down.
__attribute__((constructor)) void attach_on_load() { media_process_attach(); }
__attribute__((destructor)) void detach_on_unload() { media_process_detach(); }

}  // namespace

}  // namespace media
