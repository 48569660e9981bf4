/*
 * Writes text and page heads for HTML. html_escaped replaces markup characters in one pass, and
 * write_html_head uses it for the title; the body is left open for the caller to fill and close.
 */
#include "tools/common/html_text.h"

namespace media {

std::string html_escaped(const std::string& text) {
    std::string out;
    // Bytes of 0x80 and above pass unchanged, so UTF-8 text stays whole; without the unsigned cast
    // below they could count as negative and be taken for control bytes.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default:
            // Control bytes have no place in XML: shown as the replacement character.
            out += static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r'
                       ? std::string("\xEF\xBF\xBD")
                       : std::string(1, c);
        }
    }
    return out;
}

void write_html_head(std::ostream& out, const std::string& title) {
    // The "data:," icon keeps a browser from requesting a favicon from elsewhere.
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<link rel=\"icon\" href=\"data:,\">\n<title>"
        << html_escaped(title)
        << "</title>\n<style>\n"
           "body { font-family: sans-serif; margin: 1.5em; color: #212121; }\n"
           "svg text { font-family: sans-serif; font-size: 12px; fill: #212121; }\n"
           "svg text.counts { fill: #616161; }\n"
           ".legend span { margin-right: 1.2em; }\n"
           ".legend i { display: inline-block; width: 0.9em; height: 0.9em; margin-right: 0.3em; vertical-align: middle; }\n"
           "pre { background: #f5f5f5; padding: 1em; overflow-x: auto; }\n"
           "</style>\n</head>\n<body>\n";
}

}  // namespace media
