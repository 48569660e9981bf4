#pragma once
// Takes typed values off the front of a fuzzer's input; past its end every value reads as zero,
// so that a target never has to test how much input is left.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace media {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return at_end() ? 0 : data_[next_++]; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
    std::uint32_t u32() { return std::uint32_t(u16()) | std::uint32_t(u16()) << 16; }

    // Copies up to count bytes to out and zero-fills the rest.
    void bytes(void* out, std::size_t count) {
        const std::size_t taken = count < left() ? count : left();
        std::memcpy(out, data_ + next_, taken);
        std::memset(static_cast<std::uint8_t*>(out) + taken, 0, count - taken);
        next_ += taken;
    }
    // Everything not taken yet.
    std::string rest() {
        std::string text(reinterpret_cast<const char*>(data_ + next_), left());
        next_ = size_;
        return text;
    }

    bool at_end() const { return next_ == size_; }
    std::size_t left() const { return size_ - next_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t next_ = 0;
};

}  // namespace media
