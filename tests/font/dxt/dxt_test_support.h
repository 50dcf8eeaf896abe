// Independent checks for the DXT encoder: libsquish decodes, an exhaustive
// alpha search serves as reference, and a few synthetic images.
#pragma once

#include <squish.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "support/bytes.h"

// Decodes one level (width x height, blocks laid out row by row) to RGBA.
inline Bytes DecodeDxtLevel(const std::uint8_t* blocks, std::uint32_t width, std::uint32_t height,
                            int variant) {
    const int flags = variant == 1 ? squish::kDxt1 : variant == 3 ? squish::kDxt3 : squish::kDxt5;
    const std::size_t blockBytes = variant == 1 ? 8 : 16;
    Bytes rgba(std::size_t(width) * height * 4);
    std::uint8_t decoded[64];
    for (std::uint32_t by = 0; by < (height + 3) / 4; ++by) {
        for (std::uint32_t bx = 0; bx < (width + 3) / 4; ++bx) {
            squish::Decompress(decoded, blocks + (by * ((width + 3) / 4) + bx) * blockBytes, flags);
            for (std::uint32_t i = 0; i < 16; ++i) {
                std::uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                if (x < width && y < height) {
                    std::copy(decoded + 4 * i, decoded + 4 * i + 4,
                              rgba.begin() + (std::size_t(y) * width + x) * 4);
                }
            }
        }
    }
    return rgba;
}

inline double Psnr(double sumSquares, double count) {
    if (sumSquares == 0) return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 * count / sumSquares);
}

// Alpha PSNR of decoded RGBA against source BGRA.
inline double AlphaPsnr(const Bytes& bgra, const Bytes& rgba) {
    double sum = 0;
    for (std::size_t i = 3; i < bgra.size(); i += 4) {
        double d = double(bgra[i]) - rgba[i];
        sum += d * d;
    }
    return Psnr(sum, double(bgra.size() / 4));
}

// Colour PSNR of decoded RGBA against source BGRA over all pixels.
inline double ColourPsnr(const Bytes& bgra, const Bytes& rgba) {
    double sum = 0;
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            double d = double(bgra[i + 2 - c]) - rgba[i + c];
            sum += d * d;
        }
    }
    return Psnr(sum, double(bgra.size() / 4 * 3));
}

// The eight codes libsquish's decoder gives for each endpoint pair (index
// a0 * 256 + a1), read back by decoding a block with indices 0..7.
inline const std::vector<std::array<std::uint8_t, 8>>& DecoderAlphaCodes() {
    static const std::vector<std::array<std::uint8_t, 8>> table = [] {
        std::vector<std::array<std::uint8_t, 8>> codes(65536);
        std::uint8_t block[16] = {};
        std::uint64_t bits = 0;
        for (int k = 0; k < 8; ++k) bits |= std::uint64_t(k) << (3 * k);
        for (int b = 0; b < 6; ++b) block[2 + b] = std::uint8_t(bits >> (8 * b));
        std::uint8_t rgba[64];
        for (int pair = 0; pair < 65536; ++pair) {
            block[0] = std::uint8_t(pair >> 8);
            block[1] = std::uint8_t(pair);
            squish::Decompress(rgba, block, squish::kDxt5);
            for (int k = 0; k < 8; ++k) codes[pair][k] = rgba[4 * k + 3];
        }
        return codes;
    }();
    return table;
}

// The least squared error any DXT5 alpha endpoint pair reaches on 16 values,
// by trying all 65536 pairs.
inline int ExhaustiveDxt5AlphaError(const std::uint8_t alpha[16]) {
    int values[16], weights[16], count = 0;
    for (int i = 0; i < 16; ++i) {
        int j = 0;
        while (j < count && values[j] != alpha[i]) ++j;
        if (j == count) {
            values[count] = alpha[i];
            weights[count++] = 0;
        }
        ++weights[j];
    }
    int best = INT_MAX;
    for (const auto& codes : DecoderAlphaCodes()) {
        int error = 0;
        for (int j = 0; j < count && error < best; ++j) {
            int e = INT_MAX;
            for (int c : codes) e = std::min(e, (values[j] - c) * (values[j] - c));
            error += weights[j] * e;
        }
        best = std::min(best, error);
    }
    return best;
}

// Smooth gradients with noise in every channel, alpha included: stands for
// arbitrary images.
inline Bytes GradientNoiseImage(std::uint32_t width, std::uint32_t height, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-24, 24);
    Bytes bgra(std::size_t(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = bgra.data() + (std::size_t(y) * width + x) * 4;
            int base[4] = {int(x * 255 / width), int(y * 255 / height),
                           int((x + y) * 127 / (width + height)), int((x * 7 + y * 3) % 256)};
            for (int c = 0; c < 4; ++c)
                p[c] = std::uint8_t(std::clamp(base[c] + noise(random), 0, 255));
        }
    }
    return bgra;
}
