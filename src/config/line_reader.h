#pragma once
// Reading "lwconfig.lwc" line by line. The file is opened in binary mode in every build, so that
// all builds see the same bytes (a Ctrl-Z is data); the reader itself drops a CR before the LF.

#include <istream>
#include <string>

namespace media {

// Reads up to and including the next line feed into `line`, without the LF and a CR just before it.
// True only when a line feed ended the line; false at end of input (what was collected before it
// is left in `line`, a CR included) or on a failed read.
bool read_line(std::istream& in, std::string& line);

}  // namespace media
