#include "cli/face_options.h"

void AddFaceOptions(CLI::App* sub, FaceOptions& options) {
    CLI::Option* font =
        sub->add_option("--font", options.strFont, "字体名称（如 楷体、AR PL UKai TW）");
    CLI::Option* file =
        sub->add_option("--font-file", options.strFontFile, "字体文件")->check(CLI::ExistingFile);
    CLI::Option* index =
        sub->add_option("--face-index", options.nFaceIndex, "字体文件中的第几个字体（从 0 起）")
            ->check(CLI::NonNegativeNumber);
    font->excludes(file);
    index->needs(file);
    sub->add_option("--hinting", options.strHinting,
                    "微调方式：native、auto、light、none（默认：auto）")
        ->check(CLI::IsMember({"native", "auto", "light", "none"}));
    sub->add_flag("--no-fallback", options.bNoFallback, "缺字不用其他字体补");
    sub->add_option("--fallback-font", options.strFallbackFont, "补缺字用的字体名称");
    const int cell = GAME_SHEET_GEOMETRY.nFontHeight;
    sub->add_option("--face-size,--font-height", options.nFaceSize,
                    "字体大小，像素（字体的上伸加下伸；默认：32）。字格始终是游戏的 32 × 32 像素");
    sub->add_option("--baseline-offset", options.nBaselineOffset,
                    "基线下移的像素，可为负（默认：0，范围 -" +
                        std::to_string(MaxBaselineOffset(cell)) + " 到 " +
                        std::to_string(MaxBaselineOffset(cell)) + "）");
    sub->add_option("--placement", options.strPlacement,
                    "字在字格里的水平位置：centre（按步进宽度居中，默认）或 left（笔位在左边）")
        ->check(CLI::IsMember({"centre", "left"}));
    sub->add_option("--threads", options.nThreads, "线程数（默认：全部核心）");
}

Status ToRenderOptions(const FaceOptions& options, GlyphRenderOptions& render,
                       const std::string& defaultFace) {
    render = GlyphRenderOptions();
    render.strFaceName = options.strFont;
    render.strFontFile = options.strFontFile;
    if (render.strFaceName.empty() && render.strFontFile.empty()) render.strFaceName = defaultFace;
    render.nFaceIndex = options.nFaceIndex;
    ParseHintingMode(options.strHinting, render.eHinting);
    render.bFallback = !options.bNoFallback;
    render.strFallbackFamily = options.strFallbackFont;
    render.fit.nFaceSize = options.nFaceSize;
    render.fit.nBaselineOffset = options.nBaselineOffset;
    ParseGlyphPlacement(options.strPlacement, render.fit.ePlacement);
    render.nThreads = options.nThreads;
    return CheckGlyphFit(render.fit, GAME_SHEET_GEOMETRY.nFontHeight);
}
