// SHA-256 (FIPS 180-4), for the fingerprints a recipe keeps of the face
// file, the character list and the game's font entry: a file's bytes can be
// fed a piece at a time, so a large face is never held twice.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "support/bytes.h"
#include "support/status.h"

using Sha256Digest = std::array<std::uint8_t, 32>;

class Sha256 {
  public:
    Sha256();
    void Update(ByteSpan data);
    // The digest of everything fed so far; the object is spent afterwards.
    Sha256Digest Finish();

  private:
    void Block(const std::uint8_t* block);
    std::array<std::uint32_t, 8> m_state;
    std::array<std::uint8_t, 64> m_buffer{};
    std::size_t m_nBuffered = 0;
    std::uint64_t m_nLength = 0;  // bytes fed
};

Sha256Digest Sha256Of(ByteSpan data);
// 64 lower-case hex digits.
std::string Sha256Hex(const Sha256Digest& digest);
inline std::string Sha256HexOf(ByteSpan data) {
    return Sha256Hex(Sha256Of(data));
}
// Whether `text` is 64 lower-case hex digits, the form Sha256Hex writes.
bool IsSha256Hex(const std::string& text);

// The digest and size of the file at `path` (UTF-8), read a piece at a time.
Status Sha256OfFile(const std::string& path, Sha256Digest& digest, std::uint64_t& size);
