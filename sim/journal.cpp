/*
 * Builds one journal line piece by piece in a fixed buffer and writes it out in finish(). The
 * constructor settles whether the line is kept, and the later pieces do nothing when it is not.
 * Text arguments stay with the caller: only the position where they belong is noted, and finish()
 * weaves them in between the buffered stretches.
 */
#include "sim/journal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

void JournalLine::append(const char* text, std::size_t count) {
    // size_ never exceeds capacity, so the subtraction cannot wrap. After one piece fails, later
    // shorter ones are refused too, or the line would have a hole in it.
    if (overflowed_ || count > capacity - size_) {
        overflowed_ = true;
        return;
    }
    std::memcpy(line_ + size_, text, count);
    size_ += count;
}

JournalLine::JournalLine(const char* function) : on_(journal_read_at_load) {
    if (on_) append(function, std::strlen(function));
}

JournalLine& JournalLine::text(const char* s) {
    if (!on_) return *this;
    if (!s) {
        append(" null", 5);
        return *this;
    }
    append(" \"", 2);
    // For NLGateWrite the opening quote ends at byte 13, so the name is noted with after = 13 and
    // finish() writes 13 bytes, the name, then the closing quote onwards.
    if (borrowed_count_ < max_borrowed)
        borrowed_[borrowed_count_++] = {size_, s};
    else
        overflowed_ = true;
    append("\"", 1);
    return *this;
}

JournalLine& JournalLine::number(std::uint32_t n) {
    if (!on_) return *this;
    // A space, at most ten digits and the ending null take 12 bytes, so snprintf never cuts and
    // count is the true length.
    char digits[16];
    const int count = std::snprintf(digits, sizeof digits, " %lu", static_cast<unsigned long>(n));
    append(digits, static_cast<std::size_t>(count));
    return *this;
}

JournalLine& JournalLine::bytes(const unsigned char* b, std::size_t count) {
    if (!on_) return *this;
    if (!b) {
        append(" null", 5);
        return *this;
    }
    static const char digits[] = "0123456789abcdef";
    append(" ", 1);
    for (std::size_t i = 0; i < count; ++i) {
        const char pair[2] = {digits[b[i] >> 4], digits[b[i] & 0xF]};
        append(pair, 2);
    }
    return *this;
}

JournalLine& JournalLine::output(const unsigned char* b) {
    if (on_) append(b ? " out" : " null", b ? 4 : 5);
    return *this;
}

NlStatus JournalLine::finish(NlStatus result) {
    if (!on_) return result;
    char end[24];
    const int count = std::snprintf(end, sizeof end, " -> %u\n", static_cast<unsigned>(result));
    append(end, static_cast<std::size_t>(count));
    if (overflowed_) return result;
    // Opened per line: the journal survives the library being unloaded and loaded again.
    std::FILE* file = std::fopen(journal_path().c_str(), "ab");
    if (!file) return result;
    std::size_t written = 0;
    for (std::size_t i = 0; i < borrowed_count_; ++i) {
        std::fwrite(line_ + written, 1, borrowed_[i].after - written, file);
        std::fputs(borrowed_[i].text, file);
        written = borrowed_[i].after;
    }
    std::fwrite(line_ + written, 1, size_ - written, file);
    std::fclose(file);
    return result;
}

}  // namespace media
