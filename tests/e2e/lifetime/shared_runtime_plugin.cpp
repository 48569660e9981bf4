// A plug-in built with the toolchain's default, shared runtime, as another vendor's may be: a
// host that loads it holds libgcc_s_dw2-1.dll, loaded at run time (so that the loader counts its
// loads), before the module comes.

#include <stdexcept>

extern "C" __declspec(dllexport) int plugin_catches_its_exception() {
    try {
        throw std::runtime_error("the plug-in's own");
    } catch (const std::exception&) {
        return 1;
    }
}
