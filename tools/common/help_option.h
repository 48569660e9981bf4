#pragma once
// The words that ask any of the tools for its usage: the Unix ones and the Windows one.

#include <string>

namespace media {

inline bool is_help_option(const std::string& word) { return word == "-h" || word == "--help" || word == "/?"; }

}  // namespace media
