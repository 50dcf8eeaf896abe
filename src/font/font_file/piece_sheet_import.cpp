/*
 * Puts ready-made sheets into a piece that is already loaded and listed, then packs it as one
 * container. The sheets are gone over twice: first to check each number and pixel count, then to
 * encode them one by one into the piece's bytes. A refusal in the first pass leaves the piece
 * unchanged, while a failure in the second leaves the earlier sheets in it. failedStage moves on
 * with the work, so it has meaning only when the returned status is a failure.
 */
#include "font/font_file/piece_sheet_import.h"

#include "font/dxt/dxt_alpha_memo.h"
#include "font/font_file/texture_replace.h"

Status PutSheetsIntoPiece(const std::vector<ImportedSheet>& sheets, PieceTextures& piece,
                          ArchiveByteOrder order, unsigned threads, PiecePipelineResult& result) {
    result = PiecePipelineResult();
    result.failedStage = PipelineStage::kTextures;
    // Every sheet is checked against its texture before any texture changes.
    for (const ImportedSheet& sheet : sheets) {
        // Refusing 0 here keeps `nNumber - 1` below from wrapping into an index outside the
        // offsets.
        if (sheet.nNumber == 0 || sheet.nNumber > piece.m_nTextureCount)
            return Status::Fail(ErrorKind::kRefused, sheet.strName + "：游戏字库只有 " +
                                                         std::to_string(piece.m_nTextureCount) +
                                                         " 个字形纹理，没有第 " +
                                                         std::to_string(sheet.nNumber) + " 个");
        TextureRecord record;
        TK_RETURN_IF_ERROR(GetTextureLayout(piece.m_pData,
                                            piece.m_anTextureOffsets[sheet.nNumber - 1],
                                            piece.m_order, record)
                               .WithContext(piece.m_strName));
        // The products are taken in 64 bits, as 65536 × 65536 would wrap to 0 in 32.
        if (std::uint64_t(sheet.image.nWidth) * sheet.image.nHeight !=
            std::uint64_t(record.nWidth) * record.nHeight)
            return Status::Fail(ErrorKind::kRefused,
                                sheet.strName + "：大小 " + std::to_string(sheet.image.nWidth) +
                                    "×" + std::to_string(sheet.image.nHeight) + " 与游戏的纹理 " +
                                    std::to_string(record.nWidth) + "×" +
                                    std::to_string(record.nHeight) + " 不符");
    }
    DxtAlphaMemo memo;
    TextureReplaceOptions encode;
    encode.nThreads = threads;
    encode.pAlphaMemo = &memo;
    result.textures.nPieces = 1;
    for (const ImportedSheet& sheet : sheets) {
        TextureOutcome outcome = TEXTURE_NO_SHEET;
        TK_RETURN_IF_ERROR(
            ReplaceTextureFromSheet(piece, sheet.nNumber, sheet.image, encode, outcome)
                .WithContext(piece.m_strName));
        // An ok status alone does not prove that the texture took the sheet, so the outcome is
        // checked as well.
        if (outcome != TEXTURE_REPLACED)
            return Status::Fail(ErrorKind::kRefused, sheet.strName + "：游戏的纹理没有接受它");
        ++result.textures.nReplaced;
    }
    result.textures.nWithoutSheet = piece.m_nTextureCount - result.textures.nReplaced;
    // An empty sheet list ends here, as a success with no container.
    if (result.textures.nReplaced == 0) return Status::Success();
    result.failedStage = PipelineStage::kPack;
    ContainerPacker packer(piece.m_pData, order);
    return packer.Finish(result.container, threads);
}
