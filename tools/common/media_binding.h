#pragma once
// Loads a media module the way a host does: by file name, its six exports bound by symbol.

#include "host/export_symbols.h"
#include "platform/platform.h"

#include <string>

namespace media {

struct MediaBinding {
    platform::LibraryHandle library = nullptr;
    MediaControlFunction open = nullptr;
    MediaControlFunction close = nullptr;
    MediaControlFunction start = nullptr;
    MediaControlFunction stop = nullptr;
    MediaExchangeFunction write = nullptr;
    MediaExchangeFunction read = nullptr;

    // Loads the module (which attaches it) and binds all six exports; on failure says why.
    bool load(const std::string& module_file, std::string& error);
    // Unloads the module, which detaches it.
    void unload();
};

}  // namespace media
