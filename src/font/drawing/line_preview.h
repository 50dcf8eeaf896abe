// A line of game text as the player will read it: the game puts the cell of
// each character's list position after the previous one at the cell pitch
// and lays the white glyph over the screen by its coverage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/status.h"

// RGB, 3 bytes per pixel, rows top to bottom.
struct LinePicture {
    std::uint32_t nWidth = 0;
    std::uint32_t nHeight = 0;
    Bytes rgb;
};

// A dark game screen, as the preview's background.
constexpr std::uint8_t LINE_BACKGROUND = 0x20;
constexpr std::uint32_t MAX_LINE_UNITS = 256;

// The code units of UTF-8 text. Fails (kRefused) on malformed UTF-8, on
// characters outside the 16-bit range (the game's lists hold code units
// only) and on more than MAX_LINE_UNITS units.
Status Utf8ToUnits(const std::string& text, std::vector<char16_t>& units);

// Each unit's list position: the first position holding it, or -1.
std::vector<std::int64_t> ListPositionsOf(const std::vector<char16_t>& text,
                                          const std::vector<char16_t>& list);

// Puts `cells` (side x side BGRA images, coverage in alpha) in a row at the
// given pitch, `margin` pixels of background around them, white by alpha
// over LINE_BACKGROUND.
LinePicture ComposeLine(const std::vector<Bytes>& cells, std::uint32_t side, std::uint32_t pitch,
                        std::uint32_t margin);

// A caption (a face's name) from the cells of its characters: each cell
// cut to its ink and set after the previous one with a one-pixel gap (a cell
// without ink is a space of a quarter cell), cut to the rows that hold ink,
// `margin` pixels of background left and above, in grey so that it stands
// apart from the white game text.
LinePicture ComposeCaption(const std::vector<Bytes>& cells, std::uint32_t side,
                           std::uint32_t margin);

// Every pixel as a scale x scale block.
LinePicture ScalePicture(const LinePicture& picture, std::uint32_t scale);

// Pictures one below the other, left-aligned, background where narrower.
LinePicture StackPictures(const std::vector<LinePicture>& pictures);
