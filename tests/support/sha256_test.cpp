/*
 * Checks the SHA-256 code against known digests, both in one call through Sha256HexOf and in
 * pieces through Update, Finish and Sha256Hex. The two routes together cover the padding and the
 * carrying of partial blocks between updates. The last test covers the check for a digest's
 * written form, which accepts lower case only.
 */
#include "support/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ByteSpan SpanOf(const std::string& text) {
    return ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

}  // namespace

// The standard's own examples and the messages around the padding's edges
// (55, 56 and 64 bytes: one block, two blocks, a block of padding alone).
TEST(Sha256, StandardVectors) {
    // Padding adds at least 9 bytes, a marker and an 8-byte length: 55 + 9 = 64 fills one block,
    // while 56 + 9 = 65 spills into a second.
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopq"
         "rlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sha256HexOf(SpanOf(c.message)), c.digest) << c.message.size() << " bytes";
}

// A million 'a's fed in pieces of every awkward length give the standard's digest.
TEST(Sha256, MillionAsInPieces) {
    const std::string million(1000000, 'a');
    Sha256 hash;
    std::size_t at = 0;
    // Lengths run 1, 2, ... 131 and start again at 1, so pieces shorter and longer than a 64-byte
    // block begin at shifting offsets within it.
    for (std::size_t piece = 1; at < million.size(); piece = piece % 131 + 1) {
        // Clips the last piece to what is left: here 39 bytes where 107 were due.
        const std::size_t n = std::min(piece, million.size() - at);
        // The temporary from substr lives until the end of this statement, so its bytes stay valid
        // throughout Update.
        hash.Update(SpanOf(million.substr(at, n)));
        at += n;
    }
    EXPECT_EQ(Sha256Hex(hash.Finish()),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, HexFormIsStrict) {
    EXPECT_TRUE(IsSha256Hex(std::string(64, 'f')));
    EXPECT_FALSE(IsSha256Hex(std::string(64, 'F')));
    EXPECT_FALSE(IsSha256Hex(std::string(63, '0')));
    // The length is right at 64, so only the 'g' can cause the refusal.
    EXPECT_FALSE(IsSha256Hex(std::string(63, '0') + "g"));
}
