#pragma once
// The program's operator new and delete are replaced so that they count: a load tells what the
// gate table keeps. Kept in a file of its own so that no caller sees through them.

namespace media {

// Bytes asked of operator new and not yet given back. The benchmark runs on one thread.
long long live_heap_bytes();

}  // namespace media
