/*
 * Expands the function list into name strings, so that index i matches NlFunction value i.
 */
#include "fieldbus/nl_api.h"

namespace media {

const char* const nl_function_names[nl_function_count] = {
#define NL_NAME_BOUND(name) nl_name::name,
#define NL_NAME_CALLED(name, type) nl_name::name,
    NL_FUNCTION_LIST(NL_NAME_BOUND, NL_NAME_CALLED)
#undef NL_NAME_BOUND
#undef NL_NAME_CALLED
};

}  // namespace media
