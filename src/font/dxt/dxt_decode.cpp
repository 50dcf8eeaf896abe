/*
 * Expands one compressed block into 16 pixels. DecodeDxtBlock sends DXT1's 8 bytes straight to the
 * colour decoder; in the 16-byte variants alpha comes first and colour second. The colour step
 * writes all four bytes of each pixel, so the alpha step has to run after it and replace the
 * fourth.
 */
#include "font/dxt/dxt_decode.h"

#include "font/dxt/internal/dxt_alpha.h"

namespace {

void Expand565(std::uint16_t v, int rgb[3]) {
    int r = v >> 11 & 31, g = v >> 5 & 63, b = v & 31;
    // Repeating the top bits reaches both ends of the range: 31 gives 248 | 7 = 255, and 0 stays
    // 0.
    rgb[0] = r << 3 | r >> 2;
    rgb[1] = g << 2 | g >> 4;
    rgb[2] = b << 3 | b >> 2;
}

void DecodeColour(const std::uint8_t* block, bool dxt1, std::uint8_t bgra[64]) {
    std::uint16_t a = std::uint16_t(block[0] | block[1] << 8);
    std::uint16_t b = std::uint16_t(block[2] | block[3] << 8);
    int codes[4][4];  // entry, then red, green, blue, alpha
    Expand565(a, codes[0]);
    Expand565(b, codes[1]);
    codes[0][3] = codes[1][3] = 255;
    // The order of the packed endpoints selects the mode, and equal ones count as three-colour.
    // DXT3 and DXT5 colour ignores the order.
    bool three = dxt1 && a <= b;
    for (int c = 0; c < 3; ++c) {
        if (three) {
            codes[2][c] = (codes[0][c] + codes[1][c]) / 2;
            codes[3][c] = 0;
        } else {
            codes[2][c] = (2 * codes[0][c] + codes[1][c]) / 3;
            codes[3][c] = (codes[0][c] + 2 * codes[1][c]) / 3;
        }
    }
    codes[2][3] = 255;
    codes[3][3] = three ? 0 : 255;
    for (int i = 0; i < 16; ++i) {
        // One byte per row, leftmost pixel in the lowest two bits: pixel 5 is byte 5, shifted by
        // 2.
        int index = block[4 + i / 4] >> (2 * (i % 4)) & 3;
        bgra[4 * i + 0] = std::uint8_t(codes[index][2]);
        bgra[4 * i + 1] = std::uint8_t(codes[index][1]);
        bgra[4 * i + 2] = std::uint8_t(codes[index][0]);
        bgra[4 * i + 3] = std::uint8_t(codes[index][3]);
    }
}

void DecodeExplicitAlpha(const std::uint8_t* block, std::uint8_t bgra[64]) {
    for (int i = 0; i < 16; ++i) {
        int q = block[i / 2] >> (4 * (i % 2)) & 15;
        bgra[4 * i + 3] = std::uint8_t(q | q << 4);
    }
}

void DecodeInterpolatedAlpha(const std::uint8_t* block, std::uint8_t bgra[64]) {
    int codes[8];
    Dxt5AlphaCodes(block[0], block[1], codes);
    std::uint64_t bits = 0;
    // Indices are 3 bits wide and can straddle bytes (pixel 2 takes bits 6 to 8), so all 48 bits
    // are joined first.
    for (int k = 0; k < 6; ++k) bits |= std::uint64_t(block[2 + k]) << (8 * k);
    for (int i = 0; i < 16; ++i) bgra[4 * i + 3] = std::uint8_t(codes[bits >> (3 * i) & 7]);
}

}  // namespace

void DecodeDxtBlock(const std::uint8_t* block, int variant, std::uint8_t bgra[64]) {
    if (variant == 1) {
        DecodeColour(block, true, bgra);
        return;
    }
    DecodeColour(block + 8, false, bgra);
    if (variant == 3) {
        DecodeExplicitAlpha(block, bgra);
    } else {
        DecodeInterpolatedAlpha(block, bgra);
    }
}
