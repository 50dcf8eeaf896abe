/*
 * Computes SHA-256 over bytes that arrive in pieces of any size. Update passes whole 64-byte
 * blocks to Block, which mixes them into m_state, and keeps the remainder in m_buffer for the next
 * call. Finish sends the padding through Update too, then writes the state out as big-endian
 * bytes. The remaining functions hash a buffer or a file in one call and convert a digest to hex
 * or check such text.
 */
#include "support/sha256.h"

#include <algorithm>
#include <vector>

#include "platform/native_file.h"
#include "support/sys_status.h"

namespace {

constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// n must be from 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit
// value.
inline std::uint32_t Rotr(std::uint32_t x, int n) {
    return (x >> n) | (x << (32 - n));
}

}  // namespace

Sha256::Sha256()
    : m_state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::Block(const std::uint8_t* block) {
    std::uint32_t w[64];
    for (int i = 0; i < 16; ++i)
        w[i] = std::uint32_t(block[4 * i]) << 24 | std::uint32_t(block[4 * i + 1]) << 16 |
               std::uint32_t(block[4 * i + 2]) << 8 | std::uint32_t(block[4 * i + 3]);
    // Each word depends on words up to 16 places back, so the schedule has to be filled in rising
    // order.
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    std::uint32_t e = m_state[4], f = m_state[5], g = m_state[6], h = m_state[7];
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t s1 = Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25);
        const std::uint32_t choice = (e & f) ^ (~e & g);
        const std::uint32_t t1 = h + s1 + choice + kRound[i] + w[i];
        const std::uint32_t s0 = Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22);
        const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const std::uint32_t t2 = s0 + majority;
        // The shift runs from h up to a so that each variable takes its neighbour's old value; e
        // must be set from d before d is overwritten.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Adds the block's result to the state it started from; unsigned addition wraps modulo 2^32,
    // as the algorithm requires.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
    m_state[5] += f;
    m_state[6] += g;
    m_state[7] += h;
}

// Between calls m_nBuffered stays below 64. With 60 bytes held and 100 fed, 4 complete the first
// block, 64 are hashed straight from the input, and 32 are kept.
void Sha256::Update(ByteSpan data) {
    m_nLength += data.size();
    std::size_t i = 0;
    if (m_nBuffered > 0) {
        while (i < data.size() && m_nBuffered < 64) m_buffer[m_nBuffered++] = data[i++];
        // The input ran out before the block was full, so there is nothing to hash yet.
        if (m_nBuffered < 64) return;
        Block(m_buffer.data());
        m_nBuffered = 0;
    }
    for (; data.size() - i >= 64; i += 64) Block(data.data() + i);
    while (i < data.size()) m_buffer[m_nBuffered++] = data[i++];
}

Sha256Digest Sha256::Finish() {
    // Taken before the padding goes through Update, which would add it to m_nLength.
    const std::uint64_t bits = m_nLength * 8;
    // 72 bytes is the largest padding: with 56 bytes buffered, padLength is 64 and the length
    // takes 8 more. With 3 buffered it is 53 + 8 = 61, filling one block; with 60 it is 60 + 8 =
    // 68, filling two.
    std::uint8_t pad[72] = {0x80};
    // One 0x80, zeros up to 56 bytes modulo 64, then the length in bits.
    const std::size_t padLength = (m_nBuffered < 56 ? 56 : 120) - m_nBuffered;
    for (int i = 0; i < 8; ++i) pad[padLength + i] = std::uint8_t(bits >> (56 - 8 * i));
    const std::uint64_t length = m_nLength;
    Update(ByteSpan(pad, padLength + 8));
    // Puts back the count of bytes really fed. The state has still absorbed the padding, so
    // feeding more would not continue the same message.
    m_nLength = length;
    Sha256Digest digest;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = std::uint8_t(m_state[i] >> (24 - 8 * j));
    return digest;
}

Sha256Digest Sha256Of(ByteSpan data) {
    Sha256 hash;
    hash.Update(data);
    return hash.Finish();
}

std::string Sha256Hex(const Sha256Digest& digest) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(64);
    for (std::uint8_t b : digest) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 15]);
    }
    return text;
}

bool IsSha256Hex(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// `size` is filled before the contents are read, so a failed read can leave it set while `digest`
// is untouched. An empty file skips the loop and gives the digest of no bytes.
Status Sha256OfFile(const std::string& path, Sha256Digest& digest, std::uint64_t& size) {
    NativeFile file;
    SysResult opened = NativeFile::Open(path, OpenMode::kRead, file);
    if (!opened.ok()) return StatusOf(opened, "无法打开文件", path);
    SysResult sized = file.Size(size);
    if (!sized.ok()) return StatusOf(sized, "无法读取文件", path);
    Sha256 hash;
    std::vector<std::uint8_t> piece(1 << 20);
    for (std::uint64_t at = 0; at < size;) {
        // The minimum is taken in 64 bits before narrowing, so a large remainder is not cut off
        // where size_t is smaller. A file of 2.5 MiB is read as 1, 1 and 0.5 MiB.
        const std::size_t n = std::size_t(std::min<std::uint64_t>(piece.size(), size - at));
        SysResult read = file.ReadAt(at, std::span<std::uint8_t>(piece.data(), n));
        if (!read.ok()) return StatusOf(read, "无法读取文件", path);
        hash.Update(ByteSpan(piece.data(), n));
        at += n;
    }
    digest = hash.Finish();
    return Status::Success();
}
