/*
 * Runs each way of copying a request and clearing a value against blocks at all 16 offsets from
 * the start of their buffers, since wide moves can go wrong at odd addresses or at the tail. The
 * block sits between guard bytes in a larger buffer. After each call the whole buffer is compared,
 * so both a missed byte and a stray write show.
 */
#include "host/exchange_blocks.h"
#include "host/host_protocol.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <vector>

namespace media {

namespace {

using Copy = void (*)(unsigned char*, const unsigned char*);
using Clear = void (*)(unsigned char*);

struct CopyWay {
    const char* name;
    Copy copy;
    Clear clear;
};

// The module's way, and on 32-bit x86 the loop of words and the SSE way as well (when the
// processor has it), whichever the module picked.
std::vector<CopyWay> ways() {
    std::vector<CopyWay> all{{"picked", copy_request, clear_value}};
#if defined(__i386__)
    all.push_back({"words", copy_request_words, clear_value_words});
    // Calling the SSE way on a processor without it would stop the test with an illegal
    // instruction.
    if (processor_has_sse()) all.push_back({"sse", copy_request_sse, clear_value_sse});
#endif
    return all;
}

// A block placed at every offset within 16 bytes, guarded on both sides by bytes that must stay.
constexpr std::size_t guard = 32;
// Not zero, so that a clear running past the value shows.
constexpr unsigned char guard_byte = 0xA5;

std::vector<unsigned char> random_bytes(std::size_t count, std::mt19937& random) {
    std::vector<unsigned char> bytes(count);
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random());
    return bytes;
}

TEST(ExchangeBlocks, CopyMovesEveryByteOfTheRequestAndNoOtherAtEveryAlignment) {
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(231);
    for (const CopyWay& way : ways()) {
        for (std::size_t to_at = 0; to_at < 16; ++to_at) {
            for (std::size_t from_at = 0; from_at < 16; ++from_at) {
                SCOPED_TRACE(testing::Message() << way.name << ": to +" << to_at << ", from +" << from_at);
                // The source ends exactly where the request does, so a memory checker can catch a
                // read past it.
                const std::vector<unsigned char> from = random_bytes(from_at + request_size, random);
                std::vector<unsigned char> to(guard + to_at + request_size + guard, guard_byte);
                way.copy(to.data() + guard + to_at, from.data() + from_at);
                for (std::size_t i = 0; i < to.size(); ++i) {
                    const bool inside = i >= guard + to_at && i < guard + to_at + request_size;
                    // With to_at 3 and from_at 5, the block starts at index 35, which must equal
                    // from[5].
                    ASSERT_EQ(to[i], inside ? from[i - guard - to_at + from_at] : guard_byte) << "byte " << i;
                }
            }
        }
    }
}

TEST(ExchangeBlocks, ClearZeroesEveryByteOfTheValueAndNoOtherAtEveryAlignment) {
    for (const CopyWay& way : ways()) {
        for (std::size_t at = 0; at < 16; ++at) {
            SCOPED_TRACE(testing::Message() << way.name << ": +" << at);
            std::vector<unsigned char> value(guard + at + gate_value_size + guard, guard_byte);
            way.clear(value.data() + guard + at);
            for (std::size_t i = 0; i < value.size(); ++i) {
                const bool inside = i >= guard + at && i < guard + at + gate_value_size;
                ASSERT_EQ(value[i], inside ? 0 : guard_byte) << "byte " << i;
            }
        }
    }
}

}  // namespace

}  // namespace media
