// The font's pieces as files: loading one, and putting the sheet files of a
// folder into the textures of every piece file of another. The job does all
// of this in memory; the tests use these to compare its result with the
// steps one after another through files, and to build pieces on disk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "font/font_file/font_pieces.h"
#include "font/font_file/texture_replace.h"
#include "support/status.h"

// Reads the piece file at `path` into `piece` and lists its textures.
Status LoadPieceFile(const std::string& path, ArchiveByteOrder order, PieceTextures& piece);

// sheetFolder + pieceName + "_" + n + ".bmp".
std::string SheetFilePath(const std::string& sheetFolder, const std::string& pieceName,
                          std::uint32_t n);

// Walks the regular "*.data" files of pieceFolder (extension in any case,
// links skipped) in name order; texture n of the piece file F takes the
// sheet sheetFolder + F + "_n.bmp" when that file exists (as
// ReplaceTextureFromSheet puts it), and each changed piece is written back
// over its file, which keeps its length. Stops at the first failure; the
// piece that met it is not written. Both folders end in '/'; `order` is the
// byte order of the archive the pieces came from. `onProgress` is called
// after every texture looked at, with the number done so far over all pieces.
Status ReplaceTexturesInPieceFiles(
    const std::string& sheetFolder, const std::string& pieceFolder, ArchiveByteOrder order,
    const TextureReplaceOptions& options = TextureReplaceOptions(),
    TextureReplaceReport* report = nullptr,
    const std::function<void(std::uint32_t texturesDone)>& onProgress = {});
