#pragma once
// Where the module looks for its configuration: "lwconfig.lwc" in the directory of the host's
// executable, the directory being the path up to and including its last backslash.

namespace media {

constexpr const char* config_file_name = "lwconfig.lwc";

// The configuration file's path for the host executable's full path, in narrow or wide
// characters; the bare file name when the path holds no backslash (npos + 1 is 0).
template <class Path>
Path config_path_for(const Path& executable_path) {
    Path path = executable_path.substr(0, executable_path.rfind(typename Path::value_type('\\')) + 1);
    for (const char* c = config_file_name; *c != '\0'; ++c) path += typename Path::value_type(*c);
    return path;
}

}  // namespace media
