/*
 * Binds a module's six exports to function pointers after loading it by file name. load either
 * binds them all or undoes the load, leaving null pointers in the binding and a reason in error.
 */
#include "tools/common/media_binding.h"

#include "platform/tool_platform.h"

namespace media {

namespace {

template <class Function>
bool bind(platform::LibraryHandle library, const char* symbol, Function& function, std::string& error) {
    function = reinterpret_cast<Function>(platform::find_symbol(library, symbol));
    if (!function) error = std::string("the module exports no ") + symbol;
    return function != nullptr;
}

}  // namespace

bool MediaBinding::load(const std::string& module_file, std::string& error) {
    library = platform::load_library(module_file.c_str());
    if (!library) {
        error = "cannot load " + module_file + ": " + platform::library_load_error();
        return false;
    }
    // The chain stops at the first missing symbol, so error names that one.
    if (bind(library, open_media_symbol, open, error) && bind(library, close_media_symbol, close, error) &&
        bind(library, start_media_symbol, start, error) && bind(library, stop_media_symbol, stop, error) &&
        bind(library, write_media_symbol, write, error) && bind(library, read_media_symbol, read, error))
        return true;
    unload();
    return false;
}

void MediaBinding::unload() {
    // The library is freed before the reset, because the reset clears the handle.
    if (library) platform::free_library(library);
    *this = MediaBinding{};
}

}  // namespace media
