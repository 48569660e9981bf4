#pragma once
// Text for a console of a given width: long lines wrapped at blanks, or cut. A width of 0 (no
// console: a file or a pipe) leaves every line whole, so that scripts and editors read them as
// they are.

#include <cstddef>
#include <string>

namespace media {

// Each line longer than `width` broken at its blanks, the continuations indented by four blanks.
std::string wrapped_lines(const std::string& text, std::size_t width);

// Each line longer than `width` cut, ending in "...".
std::string shortened_lines(const std::string& text, std::size_t width);

}  // namespace media
