/*
 * Turns UTF-8 text into code units, looks these up in a character list, and composes glyph cell
 * images into RGB pictures. Utf8ToUnits feeds ListPositionsOf, whose result keeps the order of the
 * text. ComposeLine and ComposeCaption read only the alpha byte of the cells they are given, while
 * ScalePicture and StackPictures work on finished pictures. No state is shared: every picture is
 * built afresh, with rows packed at width x 3 bytes, and the offset arithmetic throughout relies
 * on that packing.
 */
#include "font/drawing/line_preview.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Decodes strictly, one character per turn. On failure `units` keeps what was decoded before the
// refusal, so the status has to be looked at first.
Status Utf8ToUnits(const std::string& text, std::vector<char16_t>& units) {
    units.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char b = s[i];
        char32_t c = 0;
        // The top bits of the lead byte give the sequence length; a stray continuation byte
        // matches none of them and gets 0.
        std::size_t length = b < 0x80           ? 1
                             : (b >> 5) == 0x6  ? 2
                             : (b >> 4) == 0xE  ? 3
                             : (b >> 3) == 0x1E ? 4
                                                : 0;
        // Has to come before the continuation bytes are read, as it keeps s[i + k] inside the
        // text.
        if (length == 0 || i + length > n)
            return Status::Fail(ErrorKind::kRefused, "文字不是有效的 UTF-8");
        // The shift leaves just the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths
        // 2, 3 and 4. E4 B8 AD thus starts as 4 and grows to 0x4E2D.
        c = length == 1 ? b : b & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return Status::Fail(ErrorKind::kRefused, "文字不是有效的 UTF-8");
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        // Indexed by length, this refuses overlong forms: C0 80 decodes to 0, below the 0x80 that
        // two bytes must reach. Surrogate values are refused as well.
        static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < smallest[length] || (c >= 0xD800 && c <= 0xDFFF))
            return Status::Fail(ErrorKind::kRefused, "文字不是有效的 UTF-8");
        if (c > 0xFFFF)
            return Status::Fail(
                ErrorKind::kRefused, "游戏的字表只有基本平面的字，画不了 U+" + [c] {
                    char hex[16];
                    std::snprintf(hex, sizeof hex, "%X", unsigned(c));
                    return std::string(hex);
                }());
        units.push_back(char16_t(c));
        // Tested after the push, so exactly MAX_LINE_UNITS units still pass.
        if (units.size() > MAX_LINE_UNITS)
            return Status::Fail(ErrorKind::kRefused,
                                "文字太长，最多 " + std::to_string(MAX_LINE_UNITS) + " 个字");
        i += length;
    }
    return Status::Success();
}

std::vector<std::int64_t> ListPositionsOf(const std::vector<char16_t>& text,
                                          const std::vector<char16_t>& list) {
    std::vector<std::int64_t> positions;
    for (char16_t u : text) {
        // A linear search from the front, so a unit listed twice yields its first position. Units
        // not found still get an entry, which keeps the result aligned with the text.
        auto found = std::find(list.begin(), list.end(), u);
        positions.push_back(found == list.end() ? -1 : std::int64_t(found - list.begin()));
    }
    return positions;
}

LinePicture ComposeLine(const std::vector<Bytes>& cells, std::uint32_t side, std::uint32_t pitch,
                        std::uint32_t margin) {
    LinePicture picture;
    const std::uint32_t count = std::uint32_t(cells.size());
    // The last cell takes its full side whatever the pitch: three cells of 32 at pitch 32 with
    // margin 8 give 16 + 64 + 32 = 112. Without cells only the margins remain.
    picture.nWidth = 2 * margin + (count == 0 ? 0 : (count - 1) * pitch + side);
    picture.nHeight = 2 * margin + side;
    picture.rgb.assign(std::size_t(picture.nWidth) * picture.nHeight * 3, LINE_BACKGROUND);
    for (std::uint32_t i = 0; i < count; ++i) {
        // A cell too short for its pixels stays background but keeps its place, so later cells do
        // not shift.
        if (cells[i].size() < std::size_t(side) * side * 4) continue;
        const std::uint32_t left = margin + i * pitch;
        for (std::uint32_t y = 0; y < side; ++y) {
            std::uint8_t* out =
                picture.rgb.data() + ((std::size_t(margin) + y) * picture.nWidth + left) * 3;
            const std::uint8_t* in = cells[i].data() + std::size_t(y) * side * 4;
            for (std::uint32_t x = 0; x < side; ++x, out += 3, in += 4) {
                // Adding 127 rounds the division to the nearest value: coverage 126 over
                // background 32 gives 32 + 110 = 142, and 255 gives full white.
                const int a = in[3];
                if (a == 0) continue;
                // White over whatever is already there (cells closer than
                // their side would overlap; at the game's pitch they do not).
                for (int c = 0; c < 3; ++c)
                    out[c] = std::uint8_t(out[c] + ((255 - out[c]) * a + 127) / 255);
            }
        }
    }
    return picture;
}

// Works in two passes: the first finds each cell's ink columns and the ink rows common to all, the
// second copies the ink at a moving pen.
LinePicture ComposeCaption(const std::vector<Bytes>& cells, std::uint32_t side,
                           std::uint32_t margin) {
    constexpr int kShade = 0xB0;
    struct Span {
        std::uint32_t left = 0, right = 0;  // ink columns [left, right); empty for a space
    };
    std::vector<Span> spans;
    // The row range starts reversed, so the first ink pixel sets both ends, and a caption without
    // ink leaves it reversed.
    std::uint32_t top = side, bottom = 0, width = 0;
    for (const Bytes& cell : cells) {
        Span span{side, 0};
        if (cell.size() >= std::size_t(side) * side * 4) {
            for (std::uint32_t y = 0; y < side; ++y) {
                for (std::uint32_t x = 0; x < side; ++x) {
                    if (cell[(std::size_t(y) * side + x) * 4 + 3] == 0) continue;
                    span.left = std::min(span.left, x);
                    span.right = std::max(span.right, x + 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
            }
        }
        if (span.right <= span.left) span = Span{};
        spans.push_back(span);
        // The pen below must advance by these same amounts, or glyphs would run past the picture.
        // Ink in columns 4 to 19 takes 16 + 1 = 17; a space at side 32 takes 8.
        width += span.right > span.left ? span.right - span.left + 1 : side / 4;
    }
    LinePicture picture;
    // Without any ink the picture stays 0 x 0, with no margin either.
    if (bottom <= top) return picture;
    picture.nWidth = margin + width;
    picture.nHeight = margin + (bottom - top);
    picture.rgb.assign(std::size_t(picture.nWidth) * picture.nHeight * 3, LINE_BACKGROUND);
    std::uint32_t pen = margin;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Span& span = spans[i];
        if (span.right <= span.left) {
            pen += side / 4;
            continue;
        }
        // All glyphs are cut to the same rows, which keeps their heights relative to each other.
        for (std::uint32_t y = top; y < bottom; ++y) {
            for (std::uint32_t x = span.left; x < span.right; ++x) {
                // Indexing needs no size test here: a span with ink can only come from a cell that
                // passed the one above.
                const int a = cells[i][(std::size_t(y) * side + x) * 4 + 3];
                std::uint8_t* out =
                    picture.rgb.data() +
                    ((std::size_t(margin) + y - top) * picture.nWidth + pen + x - span.left) * 3;
                for (int c = 0; c < 3; ++c)
                    out[c] = std::uint8_t(LINE_BACKGROUND +
                                          ((kShade - LINE_BACKGROUND) * a + 127) / 255);
            }
        }
        pen += span.right - span.left + 1;
    }
    return picture;
}

LinePicture ScalePicture(const LinePicture& picture, std::uint32_t scale) {
    // A scale of 0 or 1 gives back an unchanged copy.
    if (scale <= 1) return picture;
    LinePicture scaled;
    scaled.nWidth = picture.nWidth * scale;
    scaled.nHeight = picture.nHeight * scale;
    scaled.rgb.resize(std::size_t(scaled.nWidth) * scaled.nHeight * 3);
    for (std::uint32_t y = 0; y < scaled.nHeight; ++y) {
        // The integer division repeats source rows, and likewise columns below: at scale 3, rows 0
        // to 2 all read row 0.
        const std::uint8_t* in = picture.rgb.data() + std::size_t(y / scale) * picture.nWidth * 3;
        std::uint8_t* out = scaled.rgb.data() + std::size_t(y) * scaled.nWidth * 3;
        for (std::uint32_t x = 0; x < scaled.nWidth; ++x)
            std::memcpy(out + std::size_t(x) * 3, in + std::size_t(x / scale) * 3, 3);
    }
    return scaled;
}

LinePicture StackPictures(const std::vector<LinePicture>& pictures) {
    LinePicture stacked;
    for (const LinePicture& p : pictures) {
        stacked.nWidth = std::max(stacked.nWidth, p.nWidth);
        stacked.nHeight += p.nHeight;
    }
    // Filled with background first, because the copies below cover only each picture's own width.
    // Widths and heights must be final by now.
    stacked.rgb.assign(std::size_t(stacked.nWidth) * stacked.nHeight * 3, LINE_BACKGROUND);
    std::size_t top = 0;
    for (const LinePicture& p : pictures) {
        for (std::uint32_t y = 0; y < p.nHeight; ++y)
            std::memcpy(stacked.rgb.data() + ((top + y) * stacked.nWidth) * 3,
                        p.rgb.data() + std::size_t(y) * p.nWidth * 3, std::size_t(p.nWidth) * 3);
        top += p.nHeight;
    }
    return stacked;
}
