// The game's font file (archive entry 1050) outside the archive: splitting
// the extracted entry into its unpacked pieces, and the piece with the list
// of its texture records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive/byte_order.h"
#include "archive/container.h"
#include "archive/piece_table.h"
#include "font/font_file/texture_bundle.h"
#include "support/bytes.h"
#include "support/status.h"

// The context of every failure to unpack the font file.
constexpr const char* FONT_UNPACK_FAILED = "无法解开字体文件";

// Unpacks the extracted entry's stored bytes (on up to `threads` threads,
// 0: all cores) into its pieces: one for a single container, one for every
// piece of a piece table whose stored size is not 0 (each with its number),
// none for plain data. `order` is the byte order of the archive the entry
// came from.
Status SplitFontEntry(ByteSpan entry, ArchiveByteOrder order, UnpackedEntry& out,
                      unsigned threads = 0);

// One piece file in memory with its texture records, numbered from 1 in
// file order: texture n is the record at m_anTextureOffsets[n - 1].
struct PieceTextures {
    ArchiveByteOrder m_order;                       // of the archive the piece came from
    std::string m_strPath;                          // the piece file, when kept
    std::string m_strName;                          // its name without folder
    Bytes m_pData;                                  // the file's bytes, exactly
    std::uint32_t m_nLength = 0;                    // the file's length
    std::vector<std::uint32_t> m_anTextureOffsets;  // record offsets from the first byte
    std::uint32_t m_nTextureCount = 0;
    bool m_bBundleFound = false;  // this piece holds at least one bundle
    // Textures whose pixel data were partly left packed (UnpackPieceForSheets):
    // the piece holds their real bytes only once they are replaced.
    std::vector<std::uint32_t> m_anTexturesLeftPacked;
};

// Lists the texture records of the bytes already in piece.m_pData, read in
// piece.m_order (sets every other field but the path and name). The scan
// looks for a bundle magic on 4-byte steps from the start, then from the end
// of each bundle as its size gives it; a size of 0 or one reaching the end
// stops it. Fails (kCorrupt) when a bundle header, its tables or a record
// header lie outside the piece; when the pixel data a record's levels
// declare do not fit in its bundle (the piece, when the bundle's size does
// not tell); when a record's header or
// pixel data overlap another record or a bundle's header and tables; and
// when the piece lists more than MAX_PIECE_TEXTURES textures. So every
// listed record owns its header and pixel data alone, and replacing one can
// change no other.
Status ListPieceTextures(PieceTextures& piece);
