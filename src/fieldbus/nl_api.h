#pragma once
// Binding of the fieldbus access library NL210_32.DLL: the table of its functions, bound by
// name at run time, the loader's two operations, and typed calls of the functions the module uses.

#include "fieldbus/nl_functions.h"
#include "fieldbus/nl_names.h"

#include <cstddef>
#include <cstdint>

namespace media {

// The library's own codes that the module acts on.
constexpr NlStatus nl_ok = 0;
constexpr NlStatus nl_read_try_on_net = 11;
constexpr NlStatus nl_write_busy = 200;
// The loader's codes.
constexpr NlStatus nl_handle_zero = 22;
constexpr NlStatus nl_start_failed = 900;
constexpr NlStatus nl_already_loaded = 903;
constexpr NlStatus nl_not_loaded = 904;
// The module's own answer for a function that the library does not export.
constexpr NlStatus nl_not_exported = 999;

struct NlApi {
    void* library = nullptr;  // empty: not loaded
    const void* entries[nl_function_count] = {};

    const void* entry(NlFunction f) const { return entries[static_cast<std::size_t>(f)]; }
    bool loaded() const { return library != nullptr; }
};

// Loads "NL210_32.DLL", binds every name (a missing one leaves its entry empty) and initialises
// the library's memory: NLInitMemory when the flag is nonzero, else NLInitMemoryInternal. When
// the initialisation fails (its 8-bit result is nonzero, or its entry is empty), the library is
// unloaded again and every entry emptied.
bool LoadNlLibrary(NlApi& api, int use_init_memory);
// 903 when already loaded; else 0 when LoadNlLibrary succeeds and 900 when it fails.
NlStatus NLStartSimple(NlApi& api);
// 22 for a zero handle (tested first), 904 when not loaded; else calls NLCallbackInstFree and
// NLFreeMemory (results ignored), unloads the library, empties the handle and every entry, 0.
// Emptied entries make a typed call after the stop answer as for a missing name, instead of
// calling into an unloaded library.
NlStatus NLStop(NlApi& api, std::uint32_t instance);

// Typed calls of the library functions that the module uses. They go through
// platform::call_foreign, so the library may use either calling convention. Results are cut as
// the library defines them: a status to 16 bits, a query to its low byte (nonzero = true).
// An empty entry (a name the library does not export, or no library loaded) is never called:
// a status call answers nl_not_exported, which the caller logs like any failure status; a query
// answers false; nl_do_convert does nothing.
NlStatus nl_config_load(const NlApi& api, const char* file_name);
NlStatus nl_gate_mark(const NlApi& api, const char* gate_name, std::uint32_t instance);
void nl_do_convert(const NlApi& api);
NlStatus nl_drv_open(const NlApi& api);
NlStatus nl_backtask_launch(const NlApi& api);
// nl_gate_read, nl_gate_read_on_net and nl_gate_write: nl_gate_calls.h.
bool nl_is_backtask_launched(const NlApi& api);
bool nl_is_drv_opened(const NlApi& api);
bool nl_is_config_loaded(const NlApi& api);
NlStatus nl_backtask_stop(const NlApi& api);
NlStatus nl_drv_close(const NlApi& api);
NlStatus nl_config_unload(const NlApi& api);

}  // namespace media
