// The out-of-line parts of the request exchange: the logged runs.

#include "host/request_sequences.h"

namespace media {

namespace exchange_steps {

void store_request_logged(ModuleState& state, ModuleTrace trace, const char* request, int size, int& length) {
    store_request(state, trace, request, size, length);
}

void answer_request_logged(ModuleState& state, ModuleTrace trace, char* answer, int size, int& length) {
    answer_request(state, trace, answer, size, length);
}

}  // namespace exchange_steps

}  // namespace media
