#include "sim/journal.h"

#include <cstdio>
#include <cstdlib>

namespace media {

namespace {

const std::string& journal_path() {
    static const std::string path = [] {
        const char* named = std::getenv("NLSIM_JOURNAL");
        return std::string(named ? named : "");
    }();
    return path;
}

// Read while the library is being loaded, not on its first call.
const bool journal_read_at_load = !journal_path().empty();

}  // namespace

JournalLine::JournalLine(const char* function) : on_(journal_read_at_load) {
    if (on_) line_ = function;
}

JournalLine& JournalLine::text(const char* s) {
    if (!on_) return *this;
    if (!s) {
        line_ += " null";
        return *this;
    }
    line_ += " \"";
    borrowed_.push_back({line_.size(), s});
    line_ += '"';
    return *this;
}

JournalLine& JournalLine::number(std::uint32_t n) {
    if (!on_) return *this;
    line_ += ' ';
    line_ += std::to_string(n);
    return *this;
}

JournalLine& JournalLine::bytes(const unsigned char* b, std::size_t count) {
    if (!on_) return *this;
    if (!b) {
        line_ += " null";
        return *this;
    }
    static const char digits[] = "0123456789abcdef";
    line_ += ' ';
    for (std::size_t i = 0; i < count; ++i) {
        line_ += digits[b[i] >> 4];
        line_ += digits[b[i] & 0xF];
    }
    return *this;
}

JournalLine& JournalLine::output(const unsigned char* b) {
    if (on_) line_ += b ? " out" : " null";
    return *this;
}

NlStatus JournalLine::finish(NlStatus result) {
    if (!on_) return result;
    line_ += " -> " + std::to_string(result) + "\n";
    // Opened per line: the journal survives the library being unloaded and loaded again.
    std::FILE* file = std::fopen(journal_path().c_str(), "ab");
    if (!file) return result;
    std::size_t written = 0;
    for (const Borrowed& piece : borrowed_) {
        std::fwrite(line_.data() + written, 1, piece.after - written, file);
        std::fputs(piece.text, file);
        written = piece.after;
    }
    std::fwrite(line_.data() + written, 1, line_.size() - written, file);
    std::fclose(file);
    return result;
}

}  // namespace media
