/*
 * Checks the SHA-1 function against known digests, compared as lower-case hex text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/cli/Sha1.h"

namespace vtl::cli {
namespace {

std::string hex(const Sha1Digest& digest) {
    std::string text;
    for (const std::uint8_t byte : digest) {
        // Two digits and the terminating NUL. The padding in %02x matters: byte 0x09 must give
        // "09", not "9".
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// The million-byte message fills exactly 15,625 blocks of 64 bytes, so its padding needs a block
// of its own.
TEST(Sha1Test, PublishedVectors) {
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        // 56 bytes: the length no longer fits the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1'000'000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const auto& c : cases) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.message.data());
        EXPECT_EQ(hex(sha1(bytes, c.message.size())), c.digest) << c.message.size() << " bytes";
    }
}

}  // namespace
}  // namespace vtl::cli
