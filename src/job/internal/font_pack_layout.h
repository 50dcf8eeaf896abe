// The pack's fixed sizes, shared by its writer and its reader only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "font/drawing/sheet_geometry.h"
#include "font/font_file/texture_bundle.h"

inline constexpr std::uint8_t PACK_MAGIC[8] = {'T', 'K', 'P', 'A', 'C', 'K', '\r', '\n'};
inline constexpr std::size_t PACK_HEADER_SIZE = 28;
inline constexpr std::size_t PACK_MEMBER_HEADER_SIZE = 16;
inline constexpr std::size_t PACK_TRAILER_SIZE = 4;
// The largest record a sheet can take: the long header and four bytes a
// pixel at every level (a full chain of levels takes less than twice the top).
// All members together, unpacked: every texture a sheet's largest, and room for the texts.
inline constexpr std::uint64_t MAX_PACK_UNPACKED_BYTES = 64ull << 20;
inline constexpr std::uint64_t MAX_PACK_TEXTURE_BYTES =
    TEXTURE_RECORD_LONG_HEADER +
    2ull * GAME_SHEET_GEOMETRY.nSheetWidth * GAME_SHEET_GEOMETRY.nSheetHeight * 4;
