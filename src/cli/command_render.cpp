// render: draws a character list into glyph sheets with an installed face
// and prints which faces drew how many characters.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/face_options.h"
#include "cli/png_writer.h"
#include "font/glyph_sheets.h"
#include "font/sheet_bitmap.h"
#include "support/file_io.h"
#include "support/resources.h"

namespace {

struct RenderOptions {
    FaceOptions face;
    std::string strCharset = "traditional";
    std::string strChars;
    std::string strOut;
    std::string strGame;
    bool bPng = false;
};

Status LoadList(const RenderOptions& options, Bytes& list) {
    if (!options.strChars.empty()) return ReadWholeFile(options.strChars, list);
    int id = options.strCharset == "simplified" ? IDR_CHARS_SIMPLIFIED : IDR_CHARS_TRADITIONAL;
    std::optional<ByteSpan> builtIn = FindEmbeddedResource(id);
    if (!builtIn) return Status::Fail("程序缺少内置字表");
    list.assign(builtIn->begin(), builtIn->end());
    return Status::Success();
}

// A PNG beside each sheet: the same pixels with red and blue in PNG's order.
Status WritePngCopies(const std::filesystem::path& folder, std::uint32_t sheets) {
    for (std::uint32_t n = 1; n <= sheets; ++n) {
        std::filesystem::path bmp = folder / SheetFileName(n);
        SheetImage sheet;
        TK_RETURN_IF_ERROR(ReadSheetBitmap(bmp, sheet));
        Bytes& pixels = sheet.pixels;
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
        std::filesystem::path png = bmp;
        png.replace_extension(".png");
        TK_RETURN_IF_ERROR(WritePngFile(PathText(png), sheet.nWidth, sheet.nHeight, 4, pixels));
    }
    return Status::Success();
}

void PrintReport(const GlyphCoverageReport& report) {
    std::printf("字表：%u 个位置，%u 张字形表\n", report.nListPositions, report.nSheets);
    for (std::size_t i = 0; i < report.aFaces.size(); ++i) {
        const FaceCoverage& used = report.aFaces[i];
        std::printf("%s：%s（%s，第 %d 个字体）画了 %u 个字\n", i == 0 ? "字体" : "后备字体",
                    used.face.strFamily.c_str(), used.face.strFile.c_str(), used.face.nIndex,
                    used.nPositions);
    }
    std::printf("所选字体缺少：%u 个字\n", report.nChosenLacks);
    std::printf("没有字体能画、留空：%u 个字", report.nEmpty);
    for (std::size_t i = 0; i < report.aEmptyUnits.size(); ++i)
        std::printf("%sU+%04X", i == 0 ? "（" : " ", unsigned(report.aEmptyUnits[i]));
    std::printf("%s\n", report.aEmptyUnits.empty()                  ? ""
                        : report.aEmptyUnits.size() < report.nEmpty ? " ……）"
                                                                    : "）");
    if (report.nRenderFailures != 0)
        std::printf("字形无法绘制、留空：%u 个字\n", report.nRenderFailures);
}

int RunRender(const RenderOptions& options) {
    Bytes list;
    Status loaded = LoadList(options, list);
    if (!loaded.ok()) return ReportFailure(loaded);
    GlyphRenderOptions render;
    Status fitting = ToRenderOptions(options.face, render);
    if (!fitting.ok()) return ReportFailure(fitting);
    if (options.face.AutoFit()) {
        std::vector<char16_t> units;
        Status read = ReadCharacterList(list, units);
        if (read.ok()) read = ApplyAutoFit(options.face, options.strGame, units, render);
        if (!read.ok()) return ReportFailure(read);
    }
    render.onProgress = [](std::uint32_t done, std::uint32_t total) {
        std::fprintf(stderr, "\r字形表 %u/%u", done, total);
        if (done == total) std::fprintf(stderr, "\n");
    };
    GlyphCoverageReport report;
    Status drawn =
        RenderGlyphSheetsFromList(render, list, GAME_SHEET_GEOMETRY, options.strOut, report);
    if (!drawn.ok()) return ReportFailure(drawn);
    if (options.bPng) {
        Status copied = WritePngCopies(PathFromText(options.strOut), report.nSheets);
        if (!copied.ok()) return ReportFailure(copied);
    }
    PrintReport(report);
    for (const std::string& line : FitReportLines(report.fit, render.fit))
        std::printf("%s\n", line.c_str());
    return 0;
}

}  // namespace

CommandRun AddRender(CLI::App& app) {
    auto options = std::make_shared<RenderOptions>();
    CLI::App* sub = app.add_subcommand("render", "用指定字体把字表画成字形表（BMP）");
    AddFaceOptions(sub, options->face);
    CLI::Option* charset =
        sub->add_option("--charset", options->strCharset, "内置字表（默认：traditional）")
            ->check(CLI::IsMember({"traditional", "simplified"}));
    CLI::Option* chars =
        sub->add_option("--chars", options->strChars, "自己的字表文件（UTF-16LE，带 FF FE）")
            ->check(CLI::ExistingFile);
    charset->excludes(chars);
    sub->add_option("--out", options->strOut, "字形表写入的文件夹")->required();
    sub->add_flag("--png", options->bPng, "同时写 PNG 副本");
    sub->add_option("--game", options->strGame,
                    "--fit auto 量原字库用的游戏文件夹（默认：当前文件夹）");
    return [options] {
        if (options->face.strFont.empty() && options->face.strFontFile.empty())
            return ReportFailure(Status::Fail("请用 --font 或 --font-file 指定字体"));
        return RunRender(*options);
    };
}
