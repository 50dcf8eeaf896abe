// Built-in DXT1/3/5 encoder for glyph sheets: turns 32-bit sheet pixels into
// the block data a texture record holds, in-process and on all cores.
//
// Contract:
// - The caller owns `pixels` (read only) and `dest` (resized here).
// - Output depends only on the inputs, never on the thread count.
// - Sizes that cannot be encoded are refused with a Status; nothing throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "font/dxt/dxt_alpha_memo.h"
#include "support/bytes.h"
#include "support/status.h"

// Bytes the encoder produces: the top level, then each smaller level while it
// is at least 4 pixels wide, up to 1 + extraLevels levels in all. A level's
// size is ((width*height)/d) >> (2k) with d = 2 for DXT1 and 1 for DXT3/5
// (the texture record's size rule). variant: 1, 3 or 5; any other value means 5.
std::size_t DxtDataSize(std::uint32_t width, std::uint32_t height, std::uint32_t extraLevels,
                        int variant);

// Encodes a sheet (width*height*4 bytes, rows top to bottom, bytes in the
// order blue, green, red, alpha as in the sheet BMP) into `dest`, resized to
// DxtDataSize(...): DXT blocks of the requested variant exactly as the data
// part of a DDS file (top level first, then the smaller levels, each made by
// 2x2 box filtering of the previous level). Width and height are multiples of 4
// for the top level. Blocks are encoded in parallel on `threads` threads
// (0 = all cores); output is byte-identical whatever the thread count.
//
// The bytes are the first DxtDataSize(...) bytes of the full DDS mip chain.
// Where the size rule counts fewer bytes than a level really has (levels less
// than 4 pixels high), the chain is cut there, just as a reader of a DDS file
// that stops after that many bytes would see it. Colour is averaged weighted
// by alpha when levels are made, so fully transparent texels never darken the
// colour of their visible neighbours.
//
// DXT5 alpha endpoints are remembered in `memo` when the caller gives one
// (worth it across the sheets of one font), else in a memo of this call.
Status ConvertSheetToDxt(Bytes& dest, const std::uint8_t* pixels, std::uint32_t width,
                         std::uint32_t height, std::uint32_t extraLevels, int variant,
                         unsigned threads = 0, DxtAlphaMemo* memo = nullptr);

// ConvertSheetToDxt into bytes the caller lends (a texture's pixel data, in
// place), which must be exactly DxtDataSize(...) long; every one of them is
// written. Refuses, writing nothing, what ConvertSheetToDxt refuses and a
// `dest` of another length.
Status ConvertSheetToDxtInto(std::span<std::uint8_t> dest, const std::uint8_t* pixels,
                             std::uint32_t width, std::uint32_t height, std::uint32_t extraLevels,
                             int variant, unsigned threads = 0, DxtAlphaMemo* memo = nullptr);
