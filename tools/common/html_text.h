#pragma once
// What the tools' self-contained HTML pages share: escaping of text, and the page's head with its
// style, so that every page looks alike and loads nothing from elsewhere.

#include <ostream>
#include <string>

namespace media {

// The text with the five characters of markup escaped and control bytes shown as U+FFFD.
std::string html_escaped(const std::string& text);

// From the doctype to the opening of the body: title, charset, an empty icon and the style.
void write_html_head(std::ostream& out, const std::string& title);

}  // namespace media
