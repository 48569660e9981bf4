#include "platform/platform.h"

namespace media {

namespace {

// The shared object's load and unload stand for process attach and detach. A static object's
// constructor and destructor keep the order of a DLL: the module state, first used inside attach,
// is destroyed after detach.
struct LoadHooks {
    LoadHooks() { media_process_attach(); }
    ~LoadHooks() { media_process_detach(); }
} load_hooks;

}  // namespace

}  // namespace media
