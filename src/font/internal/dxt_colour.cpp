#include "font/internal/dxt_colour.h"

#include <squish.h>

#include <cstring>

// Colour endpoints come from libsquish's cluster fit. On glyph sheets nearly
// every block that is not empty holds one colour (white) on its visible
// pixels, so such blocks are written directly: both endpoints that colour and
// every index 0, which also paints the transparent pixels white and keeps
// filtered edges from turning dark.

namespace {

// One of the two cluster-fit flags; cluster fit measured as good as range
// fit in speed on glyph sheets (their blocks take the one-colour path) and
// clearly better on photographs and gradients.
constexpr int kColourFit = squish::kColourClusterFit;

// The 5:6:5 value of a colour when a decoder expands it back exactly.
bool ExactRgb565(const std::uint8_t* bgra, std::uint16_t& packed) {
    int r = bgra[2] >> 3, g = bgra[1] >> 2, b = bgra[0] >> 3;
    if ((r << 3 | r >> 2) != bgra[2] || (g << 2 | g >> 4) != bgra[1] ||
        (b << 3 | b >> 2) != bgra[0]) {
        return false;
    }
    packed = std::uint16_t(r << 11 | g << 5 | b);
    return true;
}

// True when every pixel of `mask` has the colour of the first such pixel,
// which is returned through `first`.
bool UniformColour(const std::uint8_t bgra[64], int mask, const std::uint8_t*& first) {
    first = nullptr;
    for (int i = 0; i < 16; ++i) {
        if ((mask >> i & 1) == 0) continue;
        const std::uint8_t* p = bgra + 4 * i;
        if (first == nullptr) {
            first = p;
        } else if (std::memcmp(first, p, 3) != 0) {
            return false;
        }
    }
    return first != nullptr;
}

// libsquish takes pixels as red, green, blue, alpha (its BGRA flag applies to
// whole images only).
void ToRgba(const std::uint8_t bgra[64], std::uint8_t rgba[64]) {
    for (int i = 0; i < 16; ++i) {
        rgba[4 * i] = bgra[4 * i + 2];
        rgba[4 * i + 1] = bgra[4 * i + 1];
        rgba[4 * i + 2] = bgra[4 * i];
        rgba[4 * i + 3] = bgra[4 * i + 3];
    }
}

void WriteFlatBlock(std::uint16_t colour, std::uint32_t indices, std::uint8_t out[8]) {
    out[0] = std::uint8_t(colour);
    out[1] = std::uint8_t(colour >> 8);
    out[2] = out[0];
    out[3] = out[1];
    for (int b = 0; b < 4; ++b) out[4 + b] = std::uint8_t(indices >> (8 * b));
}

}  // namespace

void EncodeDxt1ColourBlock(const std::uint8_t bgra[64], std::uint8_t out[8]) {
    int opaque = 0;
    for (int i = 0; i < 16; ++i) {
        if (bgra[4 * i + 3] >= 128) opaque |= 1 << i;
    }
    // Equal endpoints select three-colour mode, where index 3 is transparent
    // black and index 0 the endpoint colour.
    const std::uint8_t* first = nullptr;
    std::uint16_t packed = 0;
    if (opaque == 0) {
        WriteFlatBlock(0, 0xFFFFFFFFu, out);
        return;
    }
    if (UniformColour(bgra, opaque, first) && ExactRgb565(first, packed)) {
        std::uint32_t indices = 0;
        for (int i = 0; i < 16; ++i) {
            if ((opaque >> i & 1) == 0) indices |= 3u << (2 * i);
        }
        WriteFlatBlock(packed, indices, out);
        return;
    }
    std::uint8_t rgba[64];
    ToRgba(bgra, rgba);
    squish::CompressMasked(rgba, 0xFFFF, out, squish::kDxt1 | kColourFit);
}

void EncodeDxt5ColourBlock(const std::uint8_t bgra[64], std::uint8_t out[8]) {
    int visible = 0;
    for (int i = 0; i < 16; ++i) {
        if (bgra[4 * i + 3] > 0) visible |= 1 << i;
    }
    const std::uint8_t* first = nullptr;
    std::uint16_t packed = 0;
    if (visible == 0) {
        WriteFlatBlock(0, 0, out);
        return;
    }
    if (UniformColour(bgra, visible, first) && ExactRgb565(first, packed)) {
        WriteFlatBlock(packed, 0, out);
        return;
    }
    // libsquish writes a whole DXT5 block; its first half is alpha, unused here.
    std::uint8_t rgba[64], block[16];
    ToRgba(bgra, rgba);
    squish::CompressMasked(rgba, visible, block,
                           squish::kDxt5 | kColourFit | squish::kWeightColourByAlpha);
    std::memcpy(out, block + 8, 8);
}
