#include "common/piece_files.h"

#include <algorithm>
#include <vector>

#include "archive/entry_names.h"
#include "font/drawing/sheet_bitmap.h"
#include "font/dxt/dxt_alpha_memo.h"
#include "platform/file_system.h"
#include "platform/native_file.h"
#include "support/file_io.h"
#include "support/folders.h"
#include "support/sys_status.h"

namespace {

// Writes the piece over its file from the start: the file is neither created
// nor truncated, since its length never changes.
Status WritePieceInPlace(const PieceTextures& piece) {
    NativeFile file;
    SysResult r = NativeFile::Open(piece.m_strPath, OpenMode::kReadWrite, file);
    if (r.ok()) r = file.WriteAt(0, piece.m_pData);
    if (r.ok()) r = file.Close();
    return StatusOf(r, "无法写回字体分块", piece.m_strPath);
}

Status ListPieceFiles(const std::string& pieceFolder, std::vector<std::string>& pieces) {
    std::vector<FolderEntry> entries;
    SysResult r = ListFolder(pieceFolder, entries);
    if (!r.ok()) return StatusOf(r, "无法读取文件夹", pieceFolder);
    for (const FolderEntry& entry : entries) {
        // Links are passed over: writing a piece back must never reach a file
        // outside the folder.
        if (entry.type != PathType::kRegular) continue;
        if (!HasExtensionIgnoringCase(entry.strName, "data")) continue;
        pieces.push_back(WithTrailingSlash(pieceFolder) + entry.strName);
    }
    // The platform's listing order varies; name order makes runs repeatable.
    std::sort(pieces.begin(), pieces.end());
    return Status::Success();
}

// Texture n from its sheet file in `sheetFolder`; a missing sheet leaves the
// texture as it is (TEXTURE_NO_SHEET), a damaged one fails.
Status ReplaceTextureFromSheetFile(PieceTextures& piece, std::uint32_t n,
                                   const std::string& sheetFolder,
                                   const TextureReplaceOptions& options, TextureOutcome& outcome) {
    outcome = TEXTURE_NO_SHEET;
    if (n == 0 || n > piece.m_anTextureOffsets.size())
        return Status::Fail(ErrorKind::kRefused, "纹理编号超出范围：" + std::to_string(n));
    std::string sheetPath = SheetFilePath(sheetFolder, piece.m_strName, n);
    PathInfo sheetInfo;
    if (!QueryPath(sheetPath, sheetInfo, true).ok() || sheetInfo.type != PathType::kRegular)
        return Status::Success();
    SheetImage sheet;
    TK_RETURN_IF_ERROR(ReadSheetBitmap(sheetPath, sheet));
    return ReplaceTextureFromSheet(piece, n, sheet, options, outcome);
}

}  // namespace

Status LoadPieceFile(const std::string& path, ArchiveByteOrder order, PieceTextures& piece) {
    piece = PieceTextures();
    piece.m_order = order;
    piece.m_strPath = path;
    piece.m_strName = PathText(PathFromText(path).filename());
    TK_RETURN_IF_ERROR(ReadWholeFile(path, piece.m_pData));
    Status s = ListPieceTextures(piece);
    return s.ok() ? s : s.WithContext(piece.m_strName);
}

std::string SheetFilePath(const std::string& sheetFolder, const std::string& pieceName,
                          std::uint32_t n) {
    return sheetFolder + pieceName + "_" + std::to_string(n) + ".bmp";
}

Status ReplaceTexturesInPieceFiles(const std::string& sheetFolder, const std::string& pieceFolder,
                                   ArchiveByteOrder order, const TextureReplaceOptions& options,
                                   TextureReplaceReport* report,
                                   const std::function<void(std::uint32_t)>& onProgress) {
    TextureReplaceReport local;
    TextureReplaceReport& counts = report ? *report : local;
    counts = TextureReplaceReport();
    std::vector<std::string> pieceFiles;
    TK_RETURN_IF_ERROR(ListPieceFiles(pieceFolder, pieceFiles));
    // One memo for every texture of the walk: the sheets of a font share
    // most of their alpha blocks.
    DxtAlphaMemo memo;
    TextureReplaceOptions walk = options;
    if (walk.pAlphaMemo == nullptr) walk.pAlphaMemo = &memo;

    std::uint32_t done = 0;
    for (const std::string& path : pieceFiles) {
        PieceTextures piece;
        TK_RETURN_IF_ERROR(LoadPieceFile(path, order, piece));
        ++counts.nPieces;
        std::uint32_t replacedHere = 0;
        for (std::uint32_t n = 1; n <= piece.m_nTextureCount; ++n) {
            TextureOutcome outcome = TEXTURE_NO_SHEET;
            Status s = ReplaceTextureFromSheetFile(piece, n, sheetFolder, walk, outcome);
            if (!s.ok()) return s.WithContext(piece.m_strName);
            if (outcome == TEXTURE_REPLACED) ++replacedHere;
            if (outcome == TEXTURE_NO_SHEET) ++counts.nWithoutSheet;
            if (outcome == TEXTURE_SHEET_REFUSED) ++counts.nRefused;
            if (onProgress) onProgress(++done);
        }
        // A piece none of whose textures changed is left alone on disk.
        if (replacedHere > 0) TK_RETURN_IF_ERROR(WritePieceInPlace(piece));
        counts.nReplaced += replacedHere;
    }
    return Status::Success();
}
