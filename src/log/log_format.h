#pragma once
// The shape of a line in "media.log": what the logger writes and what a reader of the log expects.
//
//   created: Thu Dec 04 09:07:03 2003        opening line, written when the logger is made
//   info:    StartMedia: NLStartSimple: ok   level word (9 characters), scope, ": ", the items
//   closed: Thu Dec 04 09:12:44 2003         closing line, appended when the logger is destroyed

#include "log/logger.h"

#include <cstddef>

namespace media {

// The log, in the current directory of the host process.
constexpr const char* log_file_name = "media.log";
constexpr const char* log_opening_prefix = "created: ";
constexpr const char* log_closing_prefix = "closed: ";
constexpr const char* log_scope_separator = ": ";
constexpr std::size_t log_level_word_length = 9;
// Opening and closing lines end in the time text of time_text.h, always this long.
constexpr std::size_t log_time_text_length = 24;

// The word that begins a line of this level; "default: " for a level without a name.
inline const char* log_level_word(int level) {
    switch (level) {
    case level_info: return "info:    ";
    case level_warning: return "warning: ";
    case level_error: return "error:   ";
    default: return "default: ";
    }
}

}  // namespace media
