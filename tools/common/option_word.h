#pragma once
// An option as the tools take it: "--name value" or "--name=value".

#include <string>

namespace media {

struct OptionWord {
    std::string name;  // the whole word when it is no option with "="
    bool has_value = false;
    std::string value;  // what follows the "="
};

inline OptionWord option_word(const std::string& word) {
    OptionWord option;
    const std::size_t equals = word.find('=');
    if (word.compare(0, 2, "--") != 0 || equals == std::string::npos) {
        option.name = word;
        return option;
    }
    option.name = word.substr(0, equals);
    option.has_value = true;
    option.value = word.substr(equals + 1);
    return option;
}

}  // namespace media
