#pragma once
// The pause after a write that the library answered busy (200): 50 to 149 ms on the host's thread.
// platform::sleep_ms; tests and fuzzers may put a pause of their own so that they stay fast.

namespace media {

using RetryPause = void (*)(unsigned milliseconds);
extern RetryPause write_retry_pause;

}  // namespace media
