/*
 * Fits text to a console width, counted in bytes, line by line. each_line splits the text at its
 * line feeds, passes the pieces to a wrapping or cutting function and puts the line feeds back, so
 * a text without a final line feed does not gain one. Widths too small for the marks leave the
 * text whole.
 */
#include "tools/common/console_text.h"

#include <functional>

namespace media {

namespace {

constexpr const char* continuation = "    ";
constexpr std::size_t continuation_width = 4;
constexpr const char* cut_mark = "...";
constexpr std::size_t cut_mark_width = 3;

// Calls `fit` on each line of the text (without its line feed) and joins what it gives.
std::string each_line(const std::string& text, const std::function<std::string(const std::string&)>& fit) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool ended = end != std::string::npos;
        if (!ended) end = text.size();
        out += fit(text.substr(start, end - start));
        if (ended) out += '\n';
        start = end + 1;
    }
    return out;
}

std::string wrap_line(const std::string& line, std::size_t width) {
    // Above this limit a continuation has room for at least two characters: width 6 leaves 6 - 4 =
    // 2. Without it the subtraction below could reach zero or wrap.
    if (width <= continuation_width + 1 || line.size() <= width) return line;
    std::string out;
    std::size_t start = 0;
    std::size_t room = width;
    while (line.size() - start > room) {
        // The last blank that lets the piece fit; a word longer than the room is cut inside.
        std::size_t cut = line.rfind(' ', start + room);
        // The search begins one past the room, as a blank there need not fit. At width 10, "hello
        // world foo" is cut at 5 and, with room 6 from then on, at 11.
        if (cut == std::string::npos || cut <= start) cut = start + room;
        out.append(line, start, cut - start);
        out += '\n';
        out += continuation;
        start = cut < line.size() && line[cut] == ' ' ? cut + 1 : cut;
        room = width - continuation_width;
    }
    out.append(line, start, std::string::npos);
    return out;
}

}  // namespace

std::string wrapped_lines(const std::string& text, std::size_t width) {
    if (width == 0) return text;
    return each_line(text, [width](const std::string& line) { return wrap_line(line, width); });
}

std::string shortened_lines(const std::string& text, std::size_t width) {
    if (width <= cut_mark_width) return text;
    return each_line(text, [width](const std::string& line) {
        return line.size() <= width ? line : line.substr(0, width - cut_mark_width) + cut_mark;
    });
}

}  // namespace media
