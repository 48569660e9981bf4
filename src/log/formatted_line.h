#pragma once
// One line of the log, formatted once into a fixed buffer before it is handed to the logger: its
// items one after the other, each remembered by where it ends, so that the logger can apply its
// gate before each item (the size cap cuts a line where a chain of single writes would cut it)
// and still store the whole line with one copy and one write. Nothing here takes memory from the
// heap. A line that does not fit is marked so, and its writer falls back to single writes.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace media {

class FormattedLine {
public:
    static constexpr std::size_t capacity = 512;
    static constexpr std::size_t max_items = 8;

    // A text item, up to its first NUL.
    void text(const char* text);
    // A text item of this many bytes, written as they are.
    void text(const char* text, std::size_t count);
    // A text item known to hold no newline (a fixed text of the catalogue, a number's digits):
    // a line made of such items needs no look for one. Inline, as item and base are: a fixed
    // text's length is then known where it is copied, and a line's path runs cold after each
    // write call, where every call is one more code line to fetch.
    void fixed(const char* text, std::size_t count) {
        char* at = item(count);
        if (at && count > 0) std::memcpy(at, text, count);
    }
    void number(unsigned value);
    void number(int value);
    // An item that writes no byte: the number base switched to this one, as the hex dump does.
    void base(int base) {
        if (item(0)) bases_[count_ - 1] = static_cast<unsigned char>(base);
    }
    // Room for an item of this many bytes, to be filled by the caller; null when it does not fit.
    char* item(std::size_t count) {
        if (overflowed_ || count_ == max_items || count > capacity - size_) {
            overflowed_ = true;
            return nullptr;
        }
        char* at = text_ + size_;
        size_ += count;
        bases_[count_] = 0;
        ends_[count_++] = static_cast<std::uint16_t>(size_);
        return at;
    }

    bool fits() const { return !overflowed_; }
    // Whether a text item may hold a '\n', which a log with CR LF line ends stores as two bytes.
    // Only those logs look for one; elsewhere this is always false.
    bool may_hold_newline() const { return newline_; }
    std::size_t item_count() const { return count_; }
    // Where item i ends in data(); item i begins where item i - 1 ends.
    std::size_t item_end(std::size_t i) const { return ends_[i]; }
    // The base that item i switches to, or 0 for an item with bytes.
    int item_base(std::size_t i) const { return bases_[i]; }
    const char* data() const { return text_; }
    std::size_t size() const { return size_; }

private:
    char text_[capacity];
    std::uint16_t ends_[max_items];
    unsigned char bases_[max_items];
    std::size_t size_ = 0;
    std::size_t count_ = 0;
    bool overflowed_ = false;
    bool newline_ = false;
};

}  // namespace media
