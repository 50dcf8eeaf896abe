// The sample game's font file: the built-in traditional list drawn with a
// face other than the job's default, in the layout the game's font has. Used
// by WriteDemoGame; kept apart because it is the only part that draws.
//
// Layout of the file (every integer in the archive's byte order):
//   0   DEMO_FONT_HEADER_SIZE bytes of header: version, glyph count, cell
//       size, sheet count, sheet width and height, glyphs per sheet, the
//       offsets and lengths of the bundle and the metrics, zero bytes
//   64  one texture bundle of 27 DXT5 textures of 2048 x 256, one level each
//   ..  metrics: one advance width in pixels per list position, then an end
//       tag; the bundle scan must not find a magic here, and it cannot,
//       since every byte is at most the cell size.
#pragma once

#include <cstdint>
#include <string>

#include "archive/byte_order.h"
#include "support/bytes.h"
#include "support/status.h"

constexpr const char* DEMO_FACE_NAME = "WenQuanYi Zen Hei";
// Characters the face lacks are drawn with a Ming face, never with the
// job's default Kai face, so that a finished job visibly changes every cell.
constexpr const char* DEMO_FALLBACK_FACE_NAME = "AR PL UMing TW";
constexpr std::uint32_t DEMO_FONT_HEADER_SIZE = 64;
constexpr std::uint32_t DEMO_TEXTURE_FORMAT = 8;  // any code but 0, 1, 6, 7, 0x59 is DXT5

// Draws the sheets into a temporary folder (removed again), encodes them and
// lays out the font file in `out`, every integer in `order`. Uses up to
// `threads` threads (0: all cores).
Status BuildDemoFontFile(Bytes& out, ArchiveByteOrder order, unsigned threads);
