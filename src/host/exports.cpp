// The six exports. No exception leaves the module: whatever escapes a sequence (no memory, in
// practice) ends the call with the sequence's failure result.

#include "host/media_module.h"
#include "host/module_state.h"
#include "host/module_trace.h"
#include "host/request_sequences.h"

namespace media {
namespace {

template <class Body>
int guarded(int on_failure, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return on_failure;
    }
}

// OpenMedia and CloseMedia: one empty info line under their own scope.
template <LogText trace>
int trace_only() {
    const ModuleTrace lines(module_state().log());
    LogScope in_scope(lines.logger(), log_message_of(trace).scope);
    lines.line<trace>(level_info);
    return 0;
}

}  // namespace
}  // namespace media

int OpenMedia(long&) {
    return media::guarded(0, [] { return media::trace_only<media::LogText::open_media>(); });
}

int CloseMedia(long&) {
    return media::guarded(0, [] { return media::trace_only<media::LogText::close_media>(); });
}

int StartMedia(long&) {
    return media::guarded(-1, [] { return media::start_media(media::module_state()); });
}

int StopMedia(long&) {
    return media::guarded(0, [] {
        media::stop_media(media::module_state());
        return 0;
    });
}

int WriteMedia(long&, char* request, int size, int& length) {
    return media::guarded(0, [&] {
        media::store_host_request(media::module_state(), request, size, length);
        return 0;
    });
}

int ReadMedia(long&, char* answer, int size, int& length) {
    return media::guarded(0, [&] {
        media::answer_host_request(media::module_state(), answer, size, length);
        return 0;
    });
}
