// fonts: the installed scalable families and how many list positions each
// lacks, the best first; with a face named, how that face fits the game's
// cells at the given settings (the fit report).
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>

#include "cli/cli_common.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/face_options.h"
#include "cli/parser_texts.h"
#include "font/drawing/glyph_sheets.h"
#include "font/typeface/face_lookup.h"
#include "font/typeface/glyph_source.h"
#include "support/resources.h"
#include "support/texts.h"

namespace {

struct FontsOptions {
    std::string strCharset = "traditional";
    FaceOptions face;
    std::string strGame;
};

struct FamilyLack {
    FaceLocation face;
    std::uint32_t nLacking = 0;
};

int PrintFaceFit(const FontsOptions& options, const std::vector<char16_t>& units) {
    GlyphRenderOptions render;
    Status fitting = ToRenderOptions(options.face, render);
    if (fitting.ok()) fitting = ApplyAutoFit(options.face, options.strGame, units, render);
    if (!fitting.ok()) return ReportFailure(fitting);
    if (int refused = CheckFaceNames(render)) return refused;
    GlyphCoverageReport report;
    Status measured = MeasureGlyphFit(render, units, GAME_SHEET_GEOMETRY, report);
    if (!measured.ok()) return ReportFailure(measured);
    const FaceLocation& face = report.aFaces[0].face;
    PrintText(stdout, "字体：%s（%s，第 %d 个字体），字表%s %zu 个位置，缺 %u 个字",
              face.strFamily.c_str(), face.strFile.c_str(), face.nIndex,
              Localize(options.strCharset == "simplified" ? "简体" : "繁体").c_str(), units.size(),
              report.nChosenLacks);
    for (std::size_t i = 1; i < report.aFaces.size(); ++i)
        PrintText(stdout, "%s%s 补 %u 个", i == 1 ? "，" : "、",
                  report.aFaces[i].face.strFamily.c_str(), report.aFaces[i].nPositions);
    PrintText(stdout, "\n");
    for (const std::string& line : FitReportLines(report.fit, render.fit))
        PrintText(stdout, "%s\n", Localize(line).c_str());
    return 0;
}

int RunFonts(const FontsOptions& options) {
    int id = options.strCharset == "simplified" ? IDR_CHARS_SIMPLIFIED : IDR_CHARS_TRADITIONAL;
    std::optional<ByteSpan> builtIn = FindEmbeddedResource(id);
    if (!builtIn) return ReportFailure(Status::Fail("程序缺少内置字表"));
    std::vector<char16_t> units;
    Status read = ReadCharacterList(*builtIn, units);
    if (!read.ok()) return ReportFailure(read);
    if (options.face.FaceNamed()) return PrintFaceFit(options, units);
    std::vector<FaceLocation> families = InstalledScalableFamilies();
    if (families.empty()) return ReportFailure(Status::Fail("没有找到已安装的可缩放字体"));
    std::vector<FamilyLack> lacks;
    for (const FaceLocation& face : families) {
        FamilyLack lack{face, 0};
        // A face FreeType cannot open is left out of the list.
        if (CountLackingUnits(face, units, lack.nLacking).ok()) lacks.push_back(lack);
    }
    std::sort(lacks.begin(), lacks.end(), [](const FamilyLack& a, const FamilyLack& b) {
        return std::tie(a.nLacking, a.face.strFamily) < std::tie(b.nLacking, b.face.strFamily);
    });
    PrintText(stdout, "缺字数  字体（字表：%s，%zu 个位置）\n",
              Localize(options.strCharset == "simplified" ? "简体" : "繁体").c_str(), units.size());
    for (const FamilyLack& lack : lacks) {
        PrintText(stdout, "%6u  %s（%s，第 %d 个字体）\n", lack.nLacking,
                  lack.face.strFamily.c_str(), lack.face.strFile.c_str(), lack.face.nIndex);
    }
    return 0;
}

}  // namespace

CommandRun AddFonts(CLI::App& app) {
    auto options = std::make_shared<FontsOptions>();
    CLI::App* sub = app.add_subcommand(
        "fonts", "列出已安装的可缩放字体和各自缺少的字数；指定字体时给出它在字格里的适配报告");
    sub->add_option("--charset", options->strCharset, "内置字表（默认：traditional）")
        ->type_name("字表")
        ->check(OneOf({"traditional", "simplified"}));
    AddFaceOptions(sub, options->face);
    sub->add_option("--game", options->strGame,
                    "--fit auto 量原字库用的游戏文件夹（默认：当前文件夹）")
        ->type_name("文件夹");
    return [options] { return RunFonts(*options); };
}
