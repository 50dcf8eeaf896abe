// preview: the font entry's textures as the archive holds them now, decoded
// and written as one PNG, so that a player (or a test) can see which face
// the game will show without starting it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/byte_order.h"
#include "archive/container.h"
#include "archive/game_archive.h"
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/png_writer.h"
#include "font/font_pieces.h"
#include "font/texture_decode.h"

namespace {

// Glyphs are white with their coverage in alpha; over this dark grey they
// show as they would on a dark game screen.
constexpr int kBackground = 0x20;
constexpr int kRgb = 3;

struct PreviewOptions {
    std::string strGame;
    std::string strOut;
    long long nSheet = 0;
    CLI::Option* pSheet = nullptr;  // not given: every texture
    unsigned nThreads = 0;
};

struct PieceTexture {
    std::size_t nPiece = 0;
    TextureRecord record;
};

// The font file's pieces, unpacked: one per container of a piece table
// (empty pieces skipped), the container's data, or the plain bytes as they are.
Status UnpackFontPieces(ByteSpan entry, unsigned threads, std::vector<Bytes>& pieces) {
    pieces.clear();
    std::uint32_t size = 0;
    switch (ClassifyEntryData(entry, size)) {
        case ENTRY_KIND_CONTAINER: {
            pieces.emplace_back();
            return UnpackContainer(entry, pieces.back(), threads);
        }
        case ENTRY_KIND_PIECES: {
            const std::uint32_t count = ReadArchive32(entry.data());
            for (std::uint32_t k = 0; k < count; ++k) {
                const std::uint64_t at = 4 + 8 * std::uint64_t(k);
                if (!RangeInside(at, 8, entry.size())) return Status::Fail("分块表超出数据范围");
                const std::uint32_t offset = ReadArchive32(entry.data() + at);
                const std::uint32_t length = ReadArchive32(entry.data() + at + 4);
                if (length == 0) continue;
                if (!RangeInside(offset, length, entry.size()))
                    return Status::Fail("第" + std::to_string(k) + "块超出数据范围");
                pieces.emplace_back();
                TK_RETURN_IF_ERROR(
                    UnpackContainer(entry.subspan(offset, length), pieces.back(), threads)
                        .WithContext("第" + std::to_string(k) + "块"));
            }
            return Status::Success();
        }
        default:
            pieces.emplace_back(entry.begin(), entry.end());
            return Status::Success();
    }
}

// Every texture of every piece, numbered on across the pieces from 1.
Status ListTextures(std::vector<Bytes>& pieces, std::vector<PieceTexture>& textures) {
    textures.clear();
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        PieceTextures listed;
        listed.m_pData = std::move(pieces[k]);
        Status status = ListPieceTextures(listed);
        pieces[k] = std::move(listed.m_pData);
        TK_RETURN_IF_ERROR(status);
        for (std::uint32_t offset : listed.m_anTextureOffsets) {
            PieceTexture t;
            t.nPiece = k;
            TK_RETURN_IF_ERROR(GetTextureLayout(pieces[k], offset, t.record));
            textures.push_back(t);
        }
    }
    return Status::Success();
}

// Puts a decoded texture (BGRA) at row `top` of the RGB canvas, each texel's
// own colour laid over the background by its alpha.
void Composite(const Bytes& bgra, const TextureRecord& record, std::uint32_t canvasWidth,
               std::uint64_t top, Bytes& canvas) {
    for (std::uint64_t y = 0; y < record.nHeight; ++y) {
        const std::uint8_t* s = bgra.data() + y * record.nWidth * 4;
        std::uint8_t* d = canvas.data() + ((top + y) * canvasWidth) * kRgb;
        for (std::uint64_t x = 0; x < record.nWidth; ++x, s += 4, d += kRgb) {
            const int a = s[3];
            d[0] = std::uint8_t(kBackground + ((s[2] - kBackground) * a + 127) / 255);
            d[1] = std::uint8_t(kBackground + ((s[1] - kBackground) * a + 127) / 255);
            d[2] = std::uint8_t(kBackground + ((s[0] - kBackground) * a + 127) / 255);
        }
    }
}

int RunPreview(const PreviewOptions& options) {
    std::error_code ec;
    if (!options.strGame.empty() && !std::filesystem::is_directory(options.strGame, ec))
        return ReportFailure(Status::Fail("找不到游戏文件夹：" + options.strGame));
    if (int failed = PrepareGameFolder(options.strGame)) return failed;

    CGameArchive archive;
    Status opened = archive.OpenIndex(IndexPathIn(options.strGame));
    if (!opened.ok() && archive.ReadEntryCount() <= FONT_ENTRY_INDEX) return ReportFailure(opened);
    Bytes entry;
    Status read = archive.ExtractFontEntry(entry);
    if (!read.ok()) return ReportFailure(read);

    std::vector<Bytes> pieces;
    Status unpacked = UnpackFontPieces(entry, options.nThreads, pieces);
    if (!unpacked.ok()) return ReportFailure(unpacked.WithContext("解压字库"));
    std::vector<PieceTexture> textures;
    Status listed = ListTextures(pieces, textures);
    if (!listed.ok()) return ReportFailure(listed);
    if (textures.empty()) return ReportFailure(Status::Fail("字库里没有纹理"));

    std::vector<PieceTexture> shown = textures;
    if (options.pSheet->count() > 0) {
        if (options.nSheet < 1 || std::uint64_t(options.nSheet) > textures.size())
            return ReportFailure(Status::Fail("没有第" + std::to_string(options.nSheet) +
                                              "张纹理，字库共有" + std::to_string(textures.size()) +
                                              "张"));
        shown = {textures[std::size_t(options.nSheet - 1)]};
    }

    std::uint32_t width = 0;
    std::uint64_t height = 0;
    for (const PieceTexture& t : shown) {
        width = std::max(width, t.record.nWidth);
        height += t.record.nHeight;
    }
    // Far beyond any real font; keeps the canvas within what a PNG writer takes.
    if (std::uint64_t(width) * height > (std::uint64_t(1) << 28))
        return ReportFailure(Status::Fail("预览图过大，请用 --sheet 选一张纹理"));
    Bytes canvas(std::size_t(width) * height * kRgb, kBackground);
    std::uint64_t top = 0;
    Bytes bgra;
    for (const PieceTexture& t : shown) {
        Status decoded = DecodeTexture(pieces[t.nPiece], t.record, bgra, options.nThreads);
        if (!decoded.ok()) return ReportFailure(decoded);
        Composite(bgra, t.record, width, top, canvas);
        top += t.record.nHeight;
    }
    Status written = WritePngFile(options.strOut, width, std::uint32_t(height), kRgb, canvas);
    if (!written.ok()) return ReportFailure(written);
    std::printf("预览已写入 %s（%u × %llu，%zu 张纹理）\n", options.strOut.c_str(), width,
                static_cast<unsigned long long>(height), shown.size());
    return 0;
}

}  // namespace

CommandRun AddPreview(CLI::App& app) {
    auto options = std::make_shared<PreviewOptions>();
    CLI::App* sub = app.add_subcommand("preview", "把存档里字库的纹理画成 PNG 预览图");
    sub->add_option("--game", options->strGame, "游戏文件夹（默认：当前文件夹）");
    sub->add_option("--out", options->strOut, "PNG 文件")->required();
    options->pSheet = sub->add_option(
        "--sheet", options->nSheet, "只画第几张纹理（从 1 起，各分块接着数；默认：全部上下排列）");
    sub->add_option("--threads", options->nThreads, "线程数（默认：全部核心）");
    return [options] { return RunPreview(*options); };
}
