/*
 * Takes the library from not loaded to ready and back. The caller's NlApi holds all the state.
 * Names are bound before the initialisation because that call itself goes through the table.
 */
#include "fieldbus/nl_api.h"
#include "fieldbus/nl_call.h"

#include "platform/platform.h"

namespace media {

namespace {

void unload(NlApi& api) {
    platform::free_library(api.library);
    // This clears the library handle too, so loaded() turns false and NLStartSimple can load
    // again.
    api = NlApi{};
}

}  // namespace

bool LoadNlLibrary(NlApi& api, int use_init_memory) {
    platform::LibraryHandle library = platform::load_library(nl_library_file_name);
    if (!library) return false;
    api.library = library;
    for (std::size_t i = 0; i < nl_function_count; ++i)
        api.entries[i] = platform::find_symbol(library, nl_function_names[i]);

    NlAnswer result = 0;
    const bool called = use_init_memory ? nl_call<NlFunction::NLInitMemory>(api, result)
                                        : nl_call<NlFunction::NLInitMemoryInternal>(api, result);
    // A library without the initialisation cannot be made ready.
    if (called && result == 0) return true;
    unload(api);
    return false;
}

NlStatus NLStartSimple(NlApi& api) {
    if (api.loaded()) return nl_already_loaded;
    return LoadNlLibrary(api, 1) ? nl_ok : nl_start_failed;
}

NlStatus NLStop(NlApi& api, std::uint32_t instance) {
    if (instance == 0) return nl_handle_zero;
    if (!api.loaded()) return nl_not_loaded;
    NlStatus ignored = 0;
    // Both calls must precede unload, which empties the entries they go through and releases the
    // library's code.
    nl_call<NlFunction::NLCallbackInstFree>(api, ignored, instance);
    nl_call<NlFunction::NLFreeMemory>(api, ignored);
    unload(api);
    return nl_ok;
}

}  // namespace media
