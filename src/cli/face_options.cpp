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
    sub->add_option("--font-height", options.nFontHeight, "字体高度，像素（默认：32）")
        ->check(CLI::Range(1, 1024));
    sub->add_option("--baseline-offset", options.nBaselineOffset,
                    "基线下移的像素，可为负（默认：0）")
        ->check(CLI::Range(-1024, 1024));
    sub->add_option("--threads", options.nThreads, "线程数（默认：全部核心）");
}

GlyphRenderOptions ToRenderOptions(const FaceOptions& options, const std::string& defaultFace) {
    GlyphRenderOptions render;
    render.strFaceName = options.strFont;
    render.strFontFile = options.strFontFile;
    if (render.strFaceName.empty() && render.strFontFile.empty()) render.strFaceName = defaultFace;
    render.nFaceIndex = options.nFaceIndex;
    ParseHintingMode(options.strHinting, render.eHinting);
    render.bFallback = !options.bNoFallback;
    render.strFallbackFamily = options.strFallbackFont;
    render.nBaselineOffset = options.nBaselineOffset;
    render.nThreads = options.nThreads;
    return render;
}
