/*
 * Draws the glyph sheets of a character list and, when a piece is given, puts them into its
 * textures while packing the container, so that drawing, encoding and packing overlap. The
 * function handed to DrawGlyphSheets does the work per sheet: it optionally writes a bitmap,
 * replaces the texture of the same number, reports that texture to the block schedule, then packs
 * whatever blocks have become ready. The schedule must be planned before drawing starts, because a
 * block may be packed only after the last texture reaching into it is final. Failures are kept per
 * sheet and judged after drawing ends; the packer is finished last.
 */
#include "font/font_file/font_piece_pipeline.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include "font/drawing/sheet_bitmap.h"
#include "font/dxt/dxt_alpha_memo.h"
#include "support/file_io.h"

namespace {

// Which container blocks each texture's bytes (its record header and pixel
// data) reach into, and how many textures each block still waits for. A
// block whose count reaches 0 holds final bytes and is handed out once.
class BlockSchedule {
  public:
    // Takes no lock, so it has to run before sheet threads use the schedule. `blocks` must be the
    // packer's own count, since the indices handed out go straight to PackBlock.
    Status Plan(const PieceTextures& piece, std::uint32_t textures, std::size_t blocks) {
        m_anWaiting.assign(blocks, 0);
        m_aTextureBlocks.assign(textures, {1, 0});
        const std::uint64_t size = piece.m_pData.size();
        for (std::uint32_t n = 1; n <= textures; ++n) {
            TextureRecord record;
            TK_RETURN_IF_ERROR(GetTextureLayout(piece.m_pData, piece.m_anTextureOffsets[n - 1],
                                                piece.m_order, record));
            const std::uint64_t start = record.nOffset;
            const std::uint64_t end =
                std::min<std::uint64_t>(size, record.DataOffset() + TextureDataSize(record));
            // A texture that starts at or past the end of the data keeps the empty range {1, 0}:
            // no block waits for it, and TextureDone does nothing.
            if (start >= end) continue;
            // Both ends are inclusive, hence end - 1. With block size B, bytes B-1 up to but
            // excluding 2B give blocks 0 and 1; dividing end itself would add block 2, which the
            // texture never touches.
            std::pair<std::size_t, std::size_t> range{
                std::size_t(start / CONTAINER_BLOCK_SIZE),
                std::size_t((end - 1) / CONTAINER_BLOCK_SIZE)};
            range.second = std::min(range.second, blocks - 1);
            // Neighbouring textures can share a block: if one ends in block 3 and the next begins
            // there, block 3 counts 2 and is released by whichever finishes second.
            for (std::size_t b = range.first; b <= range.second; ++b) ++m_anWaiting[b];
            m_aTextureBlocks[n - 1] = range;
        }
        // Blocks that no planned texture reaches wait for nothing, so they are ready from the
        // start.
        for (std::size_t b = 0; b < blocks; ++b)
            if (m_anWaiting[b] == 0) m_aReady.push_back(b);
        return Status::Success();
    }

    // Texture n (1 ..) holds its final bytes.
    void TextureDone(std::uint32_t n) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto [first, last] = m_aTextureBlocks[n - 1];
        for (std::size_t b = first; b <= last; ++b)
            if (--m_anWaiting[b] == 0) m_aReady.push_back(b);
    }

    bool TakeReady(std::size_t& block) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_aReady.empty()) return false;
        block = m_aReady.back();
        m_aReady.pop_back();
        return true;
    }

  private:
    // Guards the counts and the ready list. It also makes pixel bytes written before TextureDone
    // visible to the thread that later takes the block.
    std::mutex m_mutex;
    std::vector<std::uint32_t> m_anWaiting;
    std::vector<std::pair<std::size_t, std::size_t>> m_aTextureBlocks;  // empty when first > last
    std::vector<std::size_t> m_aReady;
};

}  // namespace

// A null `piece` means drawing only, with bitmaps if a folder is set. Otherwise the piece is
// changed as sheets arrive, so after a failure it may hold a mixture of old and new textures.
Status RunPiecePipeline(const PiecePipelineOptions& options, ByteSpan list,
                        const SheetGeometry& geometry, PieceTextures* piece, ArchiveByteOrder order,
                        PiecePipelineResult& result) {
    result = PiecePipelineResult();
    std::vector<char16_t> units;
    TK_RETURN_IF_ERROR(ReadCharacterList(list, units));
    const std::uint32_t sheets = SheetLayout::SheetCount(std::uint32_t(units.size()));
    const unsigned threads = options.glyphs.nThreads;

    std::uint32_t replaceable = 0;
    std::unique_ptr<ContainerPacker> packer;
    BlockSchedule schedule;
    if (piece != nullptr) {
        replaceable = std::min(piece->m_nTextureCount, sheets);
        result.textures.nPieces = 1;
        // With 30 textures and 27 sheets, 27 are replaceable and 3 are counted here; the sink's
        // own count is added at the end.
        result.textures.nWithoutSheet = piece->m_nTextureCount - replaceable;
        packer = std::make_unique<ContainerPacker>(piece->m_pData, order);
        Status planned = schedule.Plan(*piece, replaceable, packer->BlockCount());
        if (!planned.ok()) {
            result.failedStage = PipelineStage::kTextures;
            return planned.WithContext(piece->m_strName);
        }
    }

    // Every texture's encoding is one thread's work: the threads are busy
    // with sheets of their own.
    DxtAlphaMemo memo;
    TextureReplaceOptions encode = options.textures;
    encode.nThreads = 1;
    // A memo supplied by the caller is kept; otherwise the local one is shared by all sheets of
    // this call.
    if (encode.pAlphaMemo == nullptr) encode.pAlphaMemo = &memo;
    // The external converter works through fixed file names: one run at a time.
    std::mutex converterTurn;
    const bool external = !encode.strConverterPath.empty();

    std::atomic<std::uint32_t> replaced{0}, refused{0}, withoutSheet{0}, oneBitAlpha{0};
    // Indexed by texture number from 1, so element 0 is unused. It is char rather than bool
    // because vector<bool> packs bits together, and threads writing neighbouring entries would
    // race.
    std::vector<char> textureReplaced(replaceable + 1, 0);  // each written by one sheet's thread
    std::vector<Status> sinkStatus(sheets);
    std::vector<PipelineStage> sinkStage(sheets, PipelineStage::kDraw);
    const std::filesystem::path folder = PathFromText(options.strSheetFolder);
    std::once_flag folderMade;
    Status folderStatus;

    auto sink = [&](const DrawnSheet& sheet) -> Status {
        // Each sheet writes only its own slots, so no lock is needed.
        auto fail = [&](PipelineStage stage, const Status& status) {
            sinkStage[sheet.nIndex] = stage;
            sinkStatus[sheet.nIndex] = status;
            return status;
        };
        if (!options.strSheetFolder.empty()) {
            // Other threads wait here until the first has finished, so folderStatus is settled
            // before anyone reads it.
            std::call_once(folderMade, [&] {
                std::error_code ec;
                std::filesystem::create_directories(folder, ec);
                // The test is whether the folder exists now, so one that was already there counts
                // as success.
                if (!std::filesystem::is_directory(folder, ec))
                    folderStatus =
                        Status::Fail(ErrorKind::kIo, "无法创建文件夹 " + PathText(folder));
            });
            if (!folderStatus.ok()) return fail(PipelineStage::kDraw, folderStatus);
            if (options.beforeSheetFile) {
                Status told = options.beforeSheetFile(sheet.nIndex + 1, sheet.pixels, sheet.nWidth,
                                                      sheet.nHeight);
                if (!told.ok()) return fail(PipelineStage::kDraw, told);
            }
            Status written = WriteSheetBitmap(sheet.pixels, sheet.nWidth, sheet.nHeight,
                                              folder / SheetFileName(sheet.nIndex + 1));
            if (!written.ok()) return fail(PipelineStage::kDraw, written);
        }
        if (piece == nullptr) return Status::Success();
        const std::uint32_t n = sheet.nIndex + 1;
        if (n <= replaceable) {
            TextureOutcome outcome = TEXTURE_NO_SHEET;
            Status s;
            if (external) {
                std::lock_guard<std::mutex> turn(converterTurn);
                s = ReplaceTextureFromPixels(*piece, n, sheet.nWidth, sheet.nHeight, sheet.pixels,
                                             encode, outcome);
            } else {
                s = ReplaceTextureFromPixels(*piece, n, sheet.nWidth, sheet.nHeight, sheet.pixels,
                                             encode, outcome);
            }
            if (!s.ok()) return fail(PipelineStage::kTextures, s.WithContext(piece->m_strName));
            if (outcome == TEXTURE_REPLACED) {
                ++replaced;
                if (TextureIsDxt1(*piece, n)) ++oneBitAlpha;
                textureReplaced[n] = 1;
            }
            if (outcome == TEXTURE_SHEET_REFUSED) ++refused;
            if (outcome == TEXTURE_NO_SHEET) ++withoutSheet;
            // Reported whatever the outcome: a refused sheet must also release its blocks, or they
            // would never be packed.
            schedule.TextureDone(n);
        }
        // Drains the whole list, including blocks freed by other threads. Sheets beyond the last
        // replaceable texture help here too.
        for (std::size_t block = 0; schedule.TakeReady(block);) packer->PackBlock(block);
        return Status::Success();
    };

    // DXT1 keeps one bit of alpha: its sheets are drawn in five levels, so
    // that the grey levels change nothing there.
    GlyphRenderOptions glyphs = options.glyphs;
    if (piece != nullptr) {
        std::vector<char> oneBit(sheets, 0);
        // Textures count from 1, sheets from 0.
        for (std::uint32_t n = 1; n <= replaceable; ++n) oneBit[n - 1] = TextureIsDxt1(*piece, n);
        glyphs.isOneBitSheet = [oneBit = std::move(oneBit)](std::uint32_t sheet) {
            return sheet < oneBit.size() && oneBit[sheet] != 0;
        };
    }
    Status drawn = DrawGlyphSheets(glyphs, list, geometry, sink, result.coverage);
    // Checked before `drawn`, so that a failure in the sink keeps its own stage instead of being
    // reported as kDraw. Among several, the lowest sheet wins, whichever thread failed first.
    for (std::uint32_t s = 0; s < sheets; ++s) {
        if (!sinkStatus[s].ok()) {
            result.failedStage = sinkStage[s];
            return sinkStatus[s];
        }
    }
    if (!drawn.ok()) {
        result.failedStage = PipelineStage::kDraw;
        return drawn;
    }
    if (piece == nullptr) return Status::Success();
    // Pixel data left packed holds no real bytes until its texture is replaced.
    for (std::uint32_t n : piece->m_anTexturesLeftPacked) {
        // The range test comes first because textureReplaced has no entry past `replaceable`; a
        // packed texture without a sheet therefore fails the run.
        if (n <= replaceable && textureReplaced[n]) continue;
        result.failedStage = PipelineStage::kTextures;
        return Status::Fail("第" + std::to_string(n) + "个纹理没有换上字形表，它的原数据没有解开")
            .WithContext(piece->m_strName);
    }
    result.textures.nReplaced = replaced;
    result.textures.nRefused = refused;
    result.textures.nOneBitAlpha = oneBitAlpha;
    result.textures.nWithoutSheet += withoutSheet;
    // Nothing replaced is a success without a container: result.container stays as reset, so
    // callers need to look at nReplaced.
    if (result.textures.nReplaced == 0) return Status::Success();
    Status packed = packer->Finish(result.container, threads);
    if (!packed.ok()) result.failedStage = PipelineStage::kPack;
    return packed;
}
