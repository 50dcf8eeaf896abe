// preview: what the game will show, without starting it. Without --text,
// the font entry's textures as the archive holds them now, decoded and
// written as one PNG. With --text, a line of game text composed from the
// cells as the game composes it: from the archive as it is, or from a face
// and fitting settings (nothing in the game folder is touched).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_common.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/face_options.h"
#include "cli/game_option.h"
#include "cli/parser_texts.h"
#include "cli/png_writer.h"
#include "font/drawing/built_in_list.h"
#include "font/drawing/glyph_sheets.h"
#include "font/drawing/line_preview.h"
#include "job/game_font_sheets.h"
#include "job/output_guard.h"
#include "support/file_io.h"
#include "support/resources.h"

namespace {

// Renders a preview of the game's font as an RGB PNG, in one of two ways. Without text, the font's
// textures are decoded, stacked on one canvas and written. With text, each UTF-16 unit is looked
// up in a character list, gets one square cell, either cut from the archive's textures or drawn
// with one or more faces, and the cells are composed into lines. A unit the list lacks keeps
// position -1 and a blank cell, so text, positions and cells always match index for index. The
// output path is checked before either way begins.
constexpr int kRgb = 3;
constexpr std::uint32_t kMaxScale = 16;

struct PreviewOptions {
    std::string strGame;
    std::string strOut;
    long long nSheet = 0;
    CLI::Option* pSheet = nullptr;  // not given: every texture
    std::string strText;
    std::uint32_t nScale = 1;
    std::string strCharset = "traditional";
    std::vector<std::string> aCompareFonts;
    FaceOptions face;
};

// Puts a decoded texture (BGRA) at row `top` of the RGB canvas, each texel's
// own colour laid over the background by its alpha.
void Composite(const Bytes& bgra, const TextureRecord& record, std::uint32_t canvasWidth,
               std::uint64_t top, Bytes& canvas) {
    // The 64-bit counters keep the offset products from wrapping at 32 bits. A texture narrower
    // than the canvas leaves the columns to its right untouched, so they keep the background.
    for (std::uint64_t y = 0; y < record.nHeight; ++y) {
        const std::uint8_t* s = bgra.data() + y * record.nWidth * 4;
        std::uint8_t* d = canvas.data() + ((top + y) * canvasWidth) * kRgb;
        for (std::uint64_t x = 0; x < record.nWidth; ++x, s += 4, d += kRgb) {
            const int a = s[3];
            // The source has blue first and the canvas red first, hence s[2] goes to d[0]. Alpha 0
            // leaves the background. The 127 rounds to nearest where the texel is brighter: a
            // difference of 100 at alpha 130 gives (13000 + 127) / 255 = 51, where plain division
            // would give 50.
            d[0] = std::uint8_t(LINE_BACKGROUND + ((s[2] - LINE_BACKGROUND) * a + 127) / 255);
            d[1] = std::uint8_t(LINE_BACKGROUND + ((s[1] - LINE_BACKGROUND) * a + 127) / 255);
            d[2] = std::uint8_t(LINE_BACKGROUND + ((s[0] - LINE_BACKGROUND) * a + 127) / 255);
        }
    }
}

int RunSheets(const PreviewOptions& options) {
    std::uint32_t only = 0;
    if (options.pSheet->count() > 0) {
        // Tested before the narrowing to 32 bits, and 0 must not get through because `only` uses
        // it for "every texture".
        if (options.nSheet < 1 || options.nSheet > 0xFFFFFFFFLL)
            return ReportFailure(Status::Fail(
                ErrorKind::kRefused, "没有第" + std::to_string(options.nSheet) + "张纹理"));
        only = std::uint32_t(options.nSheet);
    }
    std::vector<DecodedSheet> sheets;
    Status read = ReadGameFontSheets(options.strGame, GameFontVersion::Current,
                                     options.face.nThreads, SystemFileOps(), sheets, only);
    if (!read.ok()) return ReportFailure(read);
    // Pointers into `sheets`, so no pixels are copied; `sheets` must not change while they are in
    // use. A chosen texture is looked up by its place in the whole list: number 3 is sheets[2].
    std::vector<const DecodedSheet*> shown;
    for (const DecodedSheet& s : sheets)
        if (only == 0 || &s == &sheets[only - 1]) shown.push_back(&s);

    // The canvas is as wide as the widest texture and as high as all of them together.
    std::uint32_t width = 0;
    std::uint64_t height = 0;
    for (const DecodedSheet* s : shown) {
        width = std::max(width, s->record.nWidth);
        height += s->record.nHeight;
    }
    // Far beyond any real font; keeps the canvas within what a PNG writer takes.
    if (std::uint64_t(width) * height > (std::uint64_t(1) << 28))
        return ReportFailure(Status::Fail("预览图过大，请用 --sheet 选一张纹理"));
    Bytes canvas(std::size_t(width) * height * kRgb, LINE_BACKGROUND);
    // Each texture starts at the row where the one before it ended.
    std::uint64_t top = 0;
    for (const DecodedSheet* s : shown) {
        Composite(s->bgra, s->record, width, top, canvas);
        top += s->record.nHeight;
    }
    Status written = WritePngFile(options.strOut, width, std::uint32_t(height), kRgb, canvas);
    if (!written.ok()) return ReportFailure(written);
    PrintText(stdout, "预览已写入 %s（%u × %llu，%zu 张纹理）\n", options.strOut.c_str(), width,
              static_cast<unsigned long long>(height), shown.size());
    return 0;
}

// The cells of `positions` (-1: not in the list, an empty cell) as the
// archive's font holds them now.
Status CellsFromArchive(const PreviewOptions& options, const std::vector<std::int64_t>& positions,
                        FileOps& ops, std::vector<Bytes>& cells) {
    std::vector<DecodedSheet> sheets;
    TK_RETURN_IF_ERROR(ReadGameFontSheets(options.strGame, GameFontVersion::Current,
                                          options.face.nThreads, ops, sheets));
    const SheetLayout layout = SheetLayout::For(GAME_SHEET_GEOMETRY);
    const std::uint32_t side = layout.nCell;
    // Every cell starts as transparent BGRA, and a position of -1 simply keeps that. The result
    // has one cell for each position, repeated characters included.
    cells.assign(positions.size(), Bytes(std::size_t(side) * side * 4, 0));
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (positions[i] < 0) continue;
        const std::uint32_t p = std::uint32_t(positions[i]);
        // Sheets are counted from 0 here; the message about a wrong size shows s + 1.
        const std::uint32_t s = p / GLYPHS_PER_SHEET;
        if (s >= sheets.size())
            return Status::Fail(ErrorKind::kCorrupt,
                                "字库的纹理不够，第" + std::to_string(p) + "个位置没有字格");
        const TextureRecord& r = sheets[s].record;
        std::uint64_t x0 = 0, y0 = 0;
        layout.CellOrigin(p, x0, y0);
        // The cell origin comes from the layout, not from the texture, so the texture must have
        // exactly the size the layout expects and the cell must end inside it. Otherwise the copy
        // below would take the wrong pixels or read past the buffer.
        if (r.nWidth != layout.Width(s) || r.nHeight != layout.Height(s) || x0 + side > r.nWidth ||
            y0 + side > r.nHeight)
            return Status::Fail(ErrorKind::kCorrupt,
                                "第" + std::to_string(s + 1) + "张纹理的尺寸不是游戏字形表的尺寸");
        // Copied row by row, because a cell's rows lie a whole texture width apart in the sheet
        // but follow each other directly in the cell.
        for (std::uint32_t y = 0; y < side; ++y)
            std::copy_n(sheets[s].bgra.data() + ((y0 + y) * r.nWidth + x0) * 4, side * 4,
                        cells[i].data() + std::size_t(y) * side * 4);
    }
    return Status::Success();
}

// The cells of `positions` drawn with a face, as a job would put them on
// the sheets.
Status CellsFromFace(const GlyphRenderOptions& render, const std::vector<char16_t>& list,
                     const std::vector<std::int64_t>& positions, std::vector<Bytes>& cells) {
    // Only positions found in the list are asked for: 5, -1, 9 asks for 5 and 9. A character that
    // occurs twice is asked for twice.
    std::vector<std::uint32_t> drawn;
    for (std::int64_t p : positions)
        if (p >= 0) drawn.push_back(std::uint32_t(p));
    std::vector<Bytes> drawnCells;
    GlyphCoverageReport report;
    TK_RETURN_IF_ERROR(
        RenderListCells(render, list, GAME_SHEET_GEOMETRY, drawn, drawnCells, report));
    const std::uint32_t side = std::uint32_t(GAME_SHEET_GEOMETRY.nFontHeight);
    cells.assign(positions.size(), Bytes(std::size_t(side) * side * 4, 0));
    // `next` moves on only at a drawn position, which puts the results back in step with the text:
    // for 5, -1, 9 the two drawn cells go to places 0 and 2, and place 1 stays blank. This relies
    // on the cells coming back in the order they were asked for. Each one is moved out once, as
    // repeats have their own.
    std::size_t next = 0;
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (positions[i] >= 0) cells[i] = std::move(drawnCells[next++]);
    return Status::Success();
}

// The cells of a face's name drawn with that face, small, for the caption
// of its line.
Status CaptionCells(const GlyphRenderOptions& face, std::vector<Bytes>& cells) {
    // A font file takes precedence over a face name, and is shown by its file name without the
    // folder.
    std::string name = face.strFontFile.empty()
                           ? face.strFaceName
                           : PathText(PathFromText(face.strFontFile).filename());
    std::vector<char16_t> units;
    TK_RETURN_IF_ERROR(Utf8ToUnits(name, units));
    GlyphRenderOptions small = face;
    // The line's own fitting settings are dropped, so they don't affect the caption, which is
    // drawn at half the cell's font height.
    small.fit = GlyphFit();
    small.fit.nFaceSize = GAME_SHEET_GEOMETRY.nFontHeight / 2;
    // The name itself serves as the character list, with positions 0, 1, 2 and so on, so a caption
    // can have characters that the game's list lacks.
    std::vector<std::uint32_t> positions(units.size());
    for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = std::uint32_t(i);
    GlyphCoverageReport report;
    return RenderListCells(small, units, GAME_SHEET_GEOMETRY, positions, cells, report);
}

int RunText(const PreviewOptions& options) {
    FileOps& ops = SystemFileOps();
    std::vector<char16_t> text;
    Status parsed = Utf8ToUnits(options.strText, text);
    if (!parsed.ok()) return ReportFailure(parsed);
    if (text.empty()) return ReportFailure(Status::Fail(ErrorKind::kRefused, "--text 是空的"));
    if (options.nScale < 1 || options.nScale > kMaxScale)
        return ReportFailure(Status::Fail(
            ErrorKind::kRefused, "--scale 须在 1 到 " + std::to_string(kMaxScale) + " 之间"));
    std::vector<char16_t> list;
    Status read = BuiltInListUnits(options.strCharset == "simplified", list);
    if (!read.ok()) return ReportFailure(read);
    // One entry for each unit of the text, -1 where the chosen list lacks it. Such units are only
    // reported on standard error; the preview is still made.
    std::vector<std::int64_t> positions = ListPositionsOf(text, list);
    std::string missing;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (positions[i] >= 0) continue;
        char hex[16];
        std::snprintf(hex, sizeof hex, " U+%04X", unsigned(text[i]));
        missing += hex;
    }
    if (!missing.empty()) PrintText(stderr, "字表里没有这些字，画成空格：%s\n", missing.c_str());

    const std::uint32_t side = std::uint32_t(GAME_SHEET_GEOMETRY.nFontHeight);
    const std::uint32_t pitch = side + GAME_SHEET_GEOMETRY.nCellSpacing;
    const std::uint32_t margin = side / 4;
    std::vector<LinePicture> lines;
    std::vector<Bytes> cells;
    if (!options.face.FaceNamed()) {
        // Compared faces take their settings from the main face, so without one there is nothing
        // to copy.
        if (!options.aCompareFonts.empty())
            return ReportFailure(Status::Fail(ErrorKind::kRefused,
                                              "--compare-font 要和 --font 或 --font-file 一起用"));
        // Only the way through the archive takes the lock, which is held until the cells are
        // copied out and the line is composed.
        FolderLock lock;
        if (int failed = OpenGameFolderToRead(options.strGame, lock, ops)) return failed;
        Status got = CellsFromArchive(options, positions, ops, cells);
        if (!got.ok()) return ReportFailure(got);
        lines.push_back(ComposeLine(cells, side, pitch, margin));
    } else {
        GlyphRenderOptions render;
        Status fitting = ToRenderOptions(options.face, render);
        if (!fitting.ok()) return ReportFailure(fitting);
        render.eListScript = ScriptOfCharset(options.strCharset);
        // The main face stays first, and the lines come out in this order.
        std::vector<GlyphRenderOptions> faces = {render};
        for (const std::string& name : options.aCompareFonts) {
            GlyphRenderOptions other = render;
            other.strFaceName = name;
            // The copy would otherwise still point to the main face's file, which CaptionCells
            // prefers to the name.
            other.strFontFile.clear();
            faces.push_back(other);
        }
        for (GlyphRenderOptions& face : faces) {
            // Lines to compare say whose they are.
            if (faces.size() > 1) {
                // `cells` is used for the caption first and then for the text, so the caption must
                // be composed before CellsFromFace replaces its contents.
                Status named = CaptionCells(face, cells);
                if (!named.ok()) return ReportFailure(named);
                lines.push_back(ComposeCaption(cells, side, margin));
            }
            // Run for each face on its own, after the copies were made, so a compared face doesn't
            // start from values fitted to the main one.
            Status fitted = ApplyAutoFit(options.face, options.strGame, list, face, ops);
            if (fitted.ok()) fitted = CellsFromFace(face, list, positions, cells);
            if (!fitted.ok()) return ReportFailure(fitted);
            lines.push_back(ComposeLine(cells, side, pitch, margin));
        }
    }
    // Captions are not lines of game text.
    const std::size_t faceLines = std::max<std::size_t>(1, options.aCompareFonts.size() + 1);
    LinePicture picture = ScalePicture(StackPictures(lines), options.nScale);
    Status written =
        WritePngFile(options.strOut, picture.nWidth, picture.nHeight, kRgb, picture.rgb);
    if (!written.ok()) return ReportFailure(written);
    // The temporary string with the line count lives until the whole call ends, so its c_str()
    // pointer stays valid while printing.
    PrintText(stdout, "预览已写入 %s（%u × %u，%zu 个字%s）\n", options.strOut.c_str(),
              picture.nWidth, picture.nHeight, text.size(),
              faceLines > 1 ? ("，" + std::to_string(faceLines) + " 行").c_str() : "");
    return 0;
}

}  // namespace

CommandRun AddPreview(CLI::App& app) {
    auto options = std::make_shared<PreviewOptions>();
    CLI::App* sub = app.add_subcommand(
        "preview", "把游戏数据里字库的纹理画成 PNG 预览图；或用 --text 画一行游戏里看到的文字");
    AddGameOption(sub, options->strGame);
    sub->add_option("--out", options->strOut, "PNG 文件")->type_name("文件")->required();
    // The option itself is kept because its count tells RunSheets whether a number was given.
    options->pSheet = sub->add_option("--sheet", options->nSheet,
                                      "只画第几张纹理（从 1 起，各分块接着数；默认：全部上下排列）")
                          ->type_name("序号")
                          ->check(IntegerBetween(1, 0xFFFFFFFFLL));
    CLI::Option* text =
        sub->add_option(
               "--text", options->strText,
               "按游戏拼字的方式画这行文字：一个字格接一个字格，白字叠在深色背景上。"
               "不给字体时用游戏数据里现在的字库，给了字体时按字体和适配设置画（不改游戏文件）")
            ->type_name("文字");
    // A texture number has no meaning for a composed line, so the parser refuses the two together.
    text->excludes(options->pSheet);
    sub->add_option("--scale", options->nScale, "放大倍数（默认：1）")
        ->type_name("倍数")
        ->check(IntegerBetween(1, kMaxScale))
        ->needs(text);
    sub->add_option("--charset", options->strCharset,
                    "文字按哪个内置字表找字格（默认：traditional）")
        ->type_name("字表")
        ->transform(OneOf({"traditional", "simplified"}))
        ->needs(text);
    sub->add_option("--compare-font", options->aCompareFonts,
                    "再用这些字体各画一行，设置相同，便于比较（可多次给出）")
        ->type_name("字体名称")
        ->needs(text);
    AddFaceOptions(sub, options->face);
    return [options] {
        Status outside = RefuseGameDataAsOutput(options->strOut, GameFolder(options->strGame));
        if (!outside.ok()) return ReportFailure(outside);
        // An empty --text looks the same here as a missing one: without a face it leads to the
        // textures, with a face it is refused.
        if (!options->strText.empty() || options->face.FaceNamed()) {
            if (options->strText.empty())
                return ReportFailure(
                    Status::Fail(ErrorKind::kRefused, "用字体预览时请用 --text 给出文字"));
            return RunText(*options);
        }
        // With the error code, a path that can't be examined counts as no folder instead of
        // throwing. An empty option skips this test.
        std::error_code ec;
        if (!options->strGame.empty() &&
            !std::filesystem::is_directory(PathFromText(options->strGame), ec))
            return ReportFailure(Status::Fail("找不到游戏文件夹：" + options->strGame));
        // Held until RunSheets has returned, so it covers the reading of the textures.
        FolderLock lock;
        if (int failed = OpenGameFolderToRead(options->strGame, lock, SystemFileOps()))
            return failed;
        return RunSheets(*options);
    };
}
