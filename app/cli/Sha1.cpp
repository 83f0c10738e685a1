/*
 * Hashes a byte string by padding a copy to a multiple of 64 bytes, folding each block into five
 * 32-bit words and writing those words out as 20 bytes. Blocks must be taken in order, since each
 * one starts from the state the one before it left.
 */
#include "app/cli/Sha1.h"

#include <vector>

namespace vtl::cli {
namespace {

// The count must stay between 1 and 31, because a shift by 32 is undefined; the calls here use 1,
// 5 and 30.
std::uint32_t rotateLeft(std::uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

void compressBlock(const std::uint8_t* block, std::array<std::uint32_t, 5>& state) {
    std::array<std::uint32_t, 80> words{};
    for (std::size_t i = 0; i < 16; ++i) {
        words[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
                   std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
    }
    for (std::size_t i = 16; i < 80; ++i) {
        words[i] = rotateLeft(words[i - 3] ^ words[i - 8] ^ words[i - 14] ^ words[i - 16], 1);
    }
    // These are copies, so the state keeps its value from before the block for the additions at
    // the end, which wrap at 32 bits.
    auto [a, b, c, d, e] = state;
    for (std::size_t i = 0; i < 80; ++i) {
        std::uint32_t mixed = 0;
        std::uint32_t constant = 0;
        if (i < 20) {
            mixed = (b & c) | (~b & d);
            constant = 0x5A827999;
        } else if (i < 40) {
            mixed = b ^ c ^ d;
            constant = 0x6ED9EBA1;
        } else if (i < 60) {
            mixed = (b & c) | (b & d) | (c & d);
            constant = 0x8F1BBCDC;
        } else {
            mixed = b ^ c ^ d;
            constant = 0xCA62C1D6;
        }
        const std::uint32_t next = rotateLeft(a, 5) + mixed + e + constant + words[i];
        e = d;
        d = c;
        c = rotateLeft(b, 30);
        b = a;
        a = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

}  // namespace

Sha1Digest sha1(const std::uint8_t* data, std::size_t size) {
    // The message, a 1 bit, zeros up to 56 bytes past a block boundary, and
    // the message's length in bits, big-endian.
    std::vector<std::uint8_t> padded(data, data + size);
    // A 3-byte message gets this byte, 52 zeros and 8 length bytes, 64 in all. A 56-byte one is
    // already past the mark, so it is filled to 120 and ends at 128, two blocks.
    padded.push_back(0x80);
    while (padded.size() % 64 != 56) padded.push_back(0);
    const std::uint64_t bits = static_cast<std::uint64_t>(size) * 8;
    for (int shift = 56; shift >= 0; shift -= 8) padded.push_back(static_cast<std::uint8_t>(bits >> shift));

    std::array<std::uint32_t, 5> state{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    for (std::size_t offset = 0; offset < padded.size(); offset += 64) compressBlock(padded.data() + offset, state);

    Sha1Digest digest{};
    for (std::size_t i = 0; i < digest.size(); ++i) {
        // Highest byte first: digest byte 5 is state[1] shifted right by 16.
        digest[i] = static_cast<std::uint8_t>(state[i / 4] >> (24 - 8 * (i % 4)));
    }
    return digest;
}

}  // namespace vtl::cli
