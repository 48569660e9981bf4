#include "nl_api.h"

bool LoadNlLibrary(NlApi&, int) { return false; }
NlStatus NLStartSimple(NlApi& api) { return api.loaded() ? nl_already_loaded : nl_start_failed; }
NlStatus NLStop(NlApi& api, std::uint32_t instance) { return instance == 0 ? nl_handle_zero : nl_not_loaded; }
