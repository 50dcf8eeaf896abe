// The embedded default: a small sample game folder for trying the tool, and
// for tests, without the game. An index and three package files in the
// game's layout, several hundred entries (empty ones among them), and entry
// 1050 a single container holding a font file with one bundle of 27 DXT5
// textures of 2048 x 256 drawn with a face other than the default, with
// bytes before and after the bundle.
#pragma once

#include <string>

#include "archive/byte_order.h"
#include "support/status.h"

// Writes the sample game into `folder` (created when missing; ends in '/'),
// every integer in `order`. Files of a previous sample there are replaced.
Status WriteDemoGame(const std::string& folder, ArchiveByteOrder order, unsigned threads = 0);
