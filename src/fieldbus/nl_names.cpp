#include "fieldbus/nl_api.h"

namespace media {

const char* const nl_function_names[nl_function_count] = {
#define NL_NAME_ENTRY(name) #name,
    NL_FUNCTION_LIST(NL_NAME_ENTRY)
#undef NL_NAME_ENTRY
};

}  // namespace media
