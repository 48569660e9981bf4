#pragma once
// A number as the tools take it on their command lines: decimal, or hex after "0x"; no sign.

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace media {

inline bool parse_unsigned_word(const std::string& word, unsigned long long limit, unsigned long long& value) {
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const std::string digits = hex ? word.substr(2) : word;
    if (digits.empty() || !std::isxdigit(static_cast<unsigned char>(digits[0]))) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoull(digits.c_str(), &end, hex ? 16 : 10);
    return errno == 0 && *end == '\0' && value <= limit;
}

}  // namespace media
