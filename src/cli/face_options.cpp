/*
 * Turns the command line's font choices into checked rendering options. AddFaceOptions binds the
 * parser's options to the fields of a FaceOptions; once parsing is done, ToRenderOptions copies
 * them into a GlyphRenderOptions and checks the fit. ToRenderOptions resets its output, so it has
 * to run before ApplyAutoFit, which overwrites render.fit, and before CheckFaceNames, which looks
 * up the names it filled in.
 */
#include "cli/face_options.h"

#include <cstdio>

#include "cli/cli_common.h"
#include "cli/cli_text.h"
#include "cli/parser_texts.h"
#include "font/drawing/auto_fit.h"
#include "font/typeface/face_lookup.h"
#include "job/failure_remedy.h"
#include "job/game_font_sheets.h"
#include "support/resources.h"
#include "support/texts.h"

// The parser keeps references to the fields of options and fills them during parsing, so options
// must stay at the same address until then.
void AddFaceOptions(CLI::App* sub, FaceOptions& options) {
    CLI::Option* font =
        sub->add_option("--font", options.strFont, "字体名称（如 楷体、AR PL UKai TW）")
            ->type_name("字体名称");
    CLI::Option* file = sub->add_option("--font-file", options.strFontFile, "字体文件")
                            ->type_name("文件")
                            ->check(ExistingFileValue());
    CLI::Option* index =
        sub->add_option("--face-index", options.nFaceIndex, "字体文件中的第几个字体（从 0 起）")
            ->type_name("序号")
            ->check(NonNegativeInteger());
    // Kept so that ToRenderOptions can ask after parsing whether --font appeared at all, which the
    // string alone cannot tell.
    options.pFontOption = font;
    // A face comes either from a name or from a file, and an index only has meaning inside a file.
    font->excludes(file);
    index->needs(file);
    sub->add_option("--hinting", options.strHinting,
                    "微调方式：native、auto、light、none（默认：auto）")
        ->type_name("方式")
        ->transform(OneOf({"native", "auto", "light", "none"}));
    sub->add_flag("--no-fallback", options.bNoFallback, "缺字不用其他字体补");
    sub->add_option("--fallback-font", options.strFallbackFont, "补缺字用的字体名称")
        ->type_name("字体名称");
    // The limits on size and offset derive from the game's cell height, the same value
    // ToRenderOptions later hands to CheckGlyphFit.
    const int cell = GAME_SHEET_GEOMETRY.nFontHeight;
    CLI::Option* size =
        sub->add_option(
               "--face-size,--font-height", options.nFaceSize,
               "字体大小，像素（字体的上伸加下伸；默认：32）。字格始终是游戏的 32 × 32 像素")
            ->type_name("像素")
            ->check(IntegerBetween(MIN_FACE_SIZE, MaxFaceSize(cell)));
    // The pointer is kept, like size, for the exclusions that --fit declares further down.
    CLI::Option* offset =
        sub->add_option("--baseline-offset", options.nBaselineOffset,
                        "基线下移的像素，可为负（默认：0，范围 -" +
                            std::to_string(MaxBaselineOffset(cell)) + " 到 " +
                            std::to_string(MaxBaselineOffset(cell)) + "）")
            ->type_name("像素")
            ->check(IntegerBetween(-MaxBaselineOffset(cell), MaxBaselineOffset(cell)));
    sub->add_option("--placement", options.strPlacement,
                    "字在字格里的水平位置：centre（按步进宽度居中，默认）或 left（笔位在左边）")
        ->type_name("位置")
        ->transform(OneOf({"centre", "left"}));
    sub->add_flag("--bold", options.bBold,
                  "粗体：用字体自带的粗体，没有粗体的字体把字形加粗（仍在各自的字格里）");
    sub->add_option("--levels", options.nGreyLevels,
                    "灰度级数：5（默认）、17 或 65；DXT1 纹理只有一位透明度，不受影响")
        ->type_name("级数")
        ->check(OneOf({"5", "17", "65"}));
    sub->add_option("--punctuation", options.strPunctuation,
                    "全角标点（，。、；：！？）：as-drawn（照字体画的位置，默认）或 centred"
                    "（居中，台湾的写法）")
        ->type_name("方式")
        ->check(OneOf({"as-drawn", "centred"}));
    // Automatic fitting chooses both size and offset itself, so a value given by hand would be
    // overwritten; the parser refuses the combination instead.
    sub->add_option("--fit", options.strFit,
                    "auto：自动选字体大小和基线偏移，使汉字在字格里的大小与游戏原字库相同"
                    "（用 --game 所指游戏文件夹里的原字库量）")
        ->type_name("方式")
        ->transform(OneOf({"auto"}))
        ->excludes(size)
        ->excludes(offset);
    sub->add_option("--threads", options.nThreads, "线程数（默认：全部核心）")->type_name("个数");
}

Status ToRenderOptions(const FaceOptions& options, GlyphRenderOptions& render,
                       const std::string& defaultFace) {
    // Starting from defaults drops whatever render held before, including a fit chosen by
    // ApplyAutoFit.
    render = GlyphRenderOptions();
    render.strFaceName = options.strFont;
    render.strFontFile = options.strFontFile;
    // An explicit --font "" counts as given: the empty name is kept and goes to the lookup, not
    // replaced by defaultFace. Without a pFontOption, --font counts as not given, whatever strFont
    // holds.
    bool fontGiven = options.pFontOption != nullptr && options.pFontOption->count() > 0;
    if (!fontGiven && render.strFontFile.empty()) render.strFaceName = defaultFace;
    render.nFaceIndex = options.nFaceIndex;
    // The parser has already limited this text to its list of words, as it has for the placement,
    // so no outcome is examined here.
    ParseHintingMode(options.strHinting, render.eHinting);
    // The command line states the negative and the renderer the positive, hence the inversion.
    render.bFallback = !options.bNoFallback;
    render.strFallbackFamily = options.strFallbackFont;
    render.fit.nFaceSize = options.nFaceSize;
    render.fit.nBaselineOffset = options.nBaselineOffset;
    ParseGlyphPlacement(options.strPlacement, render.fit.ePlacement);
    render.fit.bBold = options.bBold;
    render.fit.nGreyLevels = options.nGreyLevels;
    ParsePunctuationPlacement(options.strPunctuation, render.fit.ePunctuation);
    render.nThreads = options.nThreads;
    // The fit is checked last, so render is already filled in when this fails; callers must go by
    // the status.
    return CheckGlyphFit(render.fit, GAME_SHEET_GEOMETRY.nFontHeight);
}

Status ApplyAutoFit(const FaceOptions& options, const std::string& gameDir,
                    const std::vector<char16_t>& units, GlyphRenderOptions& render, FileOps& ops,
                    bool quiet) {
    if (!options.AutoFit()) return Status::Success();
    FitReport original;
    // The added context tells the user why a command that only draws glyphs had to read the game
    // folder.
    TK_RETURN_IF_ERROR(MeasureOriginalFont(gameDir, options.nThreads, ops, original)
                           .WithContext("自动适配要量游戏原字库"));
    GlyphCoverageReport report;
    // The result is written straight into render.fit, so whatever draws with render afterwards
    // uses the chosen size and offset.
    TK_RETURN_IF_ERROR(
        AutoFitGlyphs(render, units, GAME_SHEET_GEOMETRY, original, render.fit, report));
    if (!quiet)
        PrintText(
            stdout,
            "自动适配：原字库汉字墨迹中位数 高 %u 宽 %u 像素；选定字体大小 %d 像素，基线偏移 %d "
            "像素\n",
            original.nMedianIdeographHeight, original.nMedianIdeographWidth, render.fit.nFaceSize,
            render.fit.nBaselineOffset);
    return Status::Success();
}

namespace {

// Prints the refusal on stderr, reports it as a JSON usage error and returns EXIT_USAGE. The JSON
// message includes the similar names, but not the two lines of advice.
int RefuseFaceName(const std::string& name, const Status& status) {
    std::string message = status.message();
    if (status.kind() == ErrorKind::kNotFound) {
        // Similar names are sought only when the face was not found; for other failures a
        // different spelling would be no answer. Five are asked for, to keep the message short.
        std::vector<std::string> similar = SimilarFamilyNames(name, InstalledFamilyNames(), 5);
        if (!similar.empty()) {
            std::string list;
            // The separator goes in front of each name but the first, so A and B give "A、B".
            for (const std::string& s : similar) list += (list.empty() ? "" : "、") + KeptValue(s);
            message += "。名称相近的已安装字体：" + list;
        }
    }
    PrintText(stderr, "错误：%s\n", Localize(message).c_str());
    PrintText(stderr, "用“typekiln-cli fonts”查看已安装的字体。\n");
    if (status.kind() == ErrorKind::kNotFound)
        PrintText(stderr, "%s。\n", Localize(MissingFaceAdvice(FrontEnd::kCommandLine)).c_str());
    ReportJsonUsageError(message);
    return EXIT_USAGE;
}

}  // namespace

// The two lookups are independent, and the first one that fails ends the check. The location found
// is discarded; only whether the name resolves matters here.
int CheckFaceNames(const GlyphRenderOptions& options) {
    FaceLocation face;
    // With a font file the face does not come from a name, so there is none to look up.
    if (options.strFontFile.empty()) {
        Status found = FindFaceByName(options.strFaceName, face, false, options.eListScript);
        if (!found.ok()) return RefuseFaceName(options.strFaceName, found);
    }
    // A fallback name is ignored when fallback is switched off, and an empty one means that none
    // was chosen.
    if (options.bFallback && !options.strFallbackFamily.empty()) {
        Status found = FindFaceByName(options.strFallbackFamily, face, false, options.eListScript);
        if (!found.ok()) return RefuseFaceName(options.strFallbackFamily, found);
    }
    return 0;
}
