#pragma once
// The recorder's settings file, "nlrecorder.ini" beside it: lines of key=value, a line beginning
// with ';' or '#' is a comment, blanks around a key or value do not count.
//   library=PATH     the real library; a bare file name is taken beside the recorder, any path
//                    with a folder as given (default NL210_32.real.DLL beside the recorder)
//   record=on|off    whether calls are recorded (default on; off also when the file is missing)
//   max_size=MB      the size cap of the recording in megabytes, 0 to 4095 (default 16)
// Read with fixed buffers and no allocation: the recorder works the same when memory is short.

#include <cstddef>
#include <cstdint>

namespace media {

inline constexpr char recorder_settings_file[] = "nlrecorder.ini";
inline constexpr char recorder_recording_file[] = "nlrecorder.nlr";
inline constexpr char recorder_default_library[] = "NL210_32.real.DLL";
constexpr std::uint32_t recorder_default_max_mb = 16;
constexpr std::size_t recorder_path_capacity = 260;

struct RecorderSettings {
    char library[recorder_path_capacity] = {};
    bool record = false;
    std::uint64_t max_bytes = std::uint64_t(recorder_default_max_mb) << 20;
    // The first line that was not understood (1-based), or 0; the recording names it.
    unsigned bad_line = 0;
};

// The settings of the file's text (size bytes); without a file, call it with no text: recording
// off, the default library.
RecorderSettings parse_recorder_settings(const char* text, std::size_t size);

}  // namespace media
