// render: draws a character list into glyph sheets with an installed face
// and prints which faces drew how many characters.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "cli/cli_common.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/face_options.h"
#include "cli/game_option.h"
#include "cli/json_reports.h"
#include "cli/json_writer.h"
#include "cli/parser_texts.h"
#include "cli/png_writer.h"
#include "font/drawing/built_in_list.h"
#include "font/drawing/face_gaps.h"
#include "font/drawing/glyph_sheets.h"
#include "font/drawing/sheet_bitmap.h"
#include "job/output_guard.h"
#include "platform/console.h"
#include "support/file_io.h"
#include "support/resources.h"
#include "support/texts.h"

namespace {

// Draws a character list with a chosen face into sheet files and reports how well the face covered
// it. The list is loaded as raw bytes, the face options become drawing options, fitted to the game
// if asked, and the sheets are drawn with progress on standard error. Later steps depend on the
// coverage report from the drawing: optional PNG copies, read back from the written sheets, an
// optional character report file, and a summary as JSON or plain text. The first step that fails
// ends the run.
struct RenderOptions {
    FaceOptions face;
    std::string strCharset = "traditional";
    std::string strChars;
    std::string strOut;
    std::string strGame;
    bool bPng = false;
    bool bPngAlpha = false;
    bool bJson = false;
    bool bQuiet = false;
    std::string strReport;
};

Status LoadList(const RenderOptions& options, Bytes& list) {
    // A list file of the user's own comes before the built-in lists. Its bytes are not examined
    // here; that is left to the code that decodes them.
    if (!options.strChars.empty()) return ReadWholeFile(options.strChars, list);
    ByteSpan builtIn;
    TK_RETURN_IF_ERROR(BuiltInListBytes(options.strCharset == "simplified", builtIn));
    // Copied from the built-in span, so the caller owns the bytes whichever source they came from.
    list.assign(builtIn.begin(), builtIn.end());
    return Status::Success();
}

// What a PNG beside a sheet shows.
enum class PngForm {
    kOnDark,  // white glyphs on a dark ground, as the game shows them: visible in any viewer
    kAlpha,   // the sheet's own pixels: white, coverage in alpha, transparent elsewhere
};

// The ground of kOnDark pictures.
constexpr std::uint8_t kDarkGround = 0x20;

// A PNG beside each sheet, in `form`.
Status WritePngCopies(const std::filesystem::path& folder, std::uint32_t sheets, PngForm form) {
    // Sheet file names count from 1, so the last number is included. The sheets must already be in
    // the folder, and the first one that can't be read or written ends the loop.
    for (std::uint32_t n = 1; n <= sheets; ++n) {
        std::filesystem::path bmp = folder / SheetFileName(n);
        SheetImage sheet;
        TK_RETURN_IF_ERROR(ReadSheetBitmap(bmp, sheet));
        Bytes& pixels = sheet.pixels;
        std::filesystem::path png = bmp;
        png.replace_extension(".png");
        // The swap changes only the pixels in memory; the BMP on disk stays as it was.
        if (form == PngForm::kAlpha) {
            // BMP keeps blue first, PNG red first.
            for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
                std::swap(pixels[i], pixels[i + 2]);
            TK_RETURN_IF_ERROR(WritePngFile(PathText(png), sheet.nWidth, sheet.nHeight, 4, pixels));
            continue;
        }
        Bytes grey(pixels.size() / 4);
        for (std::size_t i = 0; i < grey.size(); ++i) {
            unsigned coverage = pixels[4 * i + 3];
            // A plain average of the three colours doesn't depend on their order, so this form
            // needs no swap of red and blue.
            unsigned value = (pixels[4 * i] + pixels[4 * i + 1] + pixels[4 * i + 2]) / 3;
            // Blends the glyph over the dark ground by its coverage, rounded to nearest. White at
            // coverage 128 gives (255 * 128 + 32 * 127 + 127) / 255 = 144; coverage 0 gives the
            // ground, 32, and 255 the glyph's own value.
            grey[i] = std::uint8_t((value * coverage + kDarkGround * (255 - coverage) + 127) / 255);
        }
        TK_RETURN_IF_ERROR(WritePngFile(PathText(png), sheet.nWidth, sheet.nHeight, 1, grey));
    }
    return Status::Success();
}

// Sheets drawn so far: one redrawn line at a terminal, one line per sheet
// otherwise; a failure is told on a line of its own.
class SheetProgress {
  public:
    explicit SheetProgress(bool quiet)
        : m_bQuiet(quiet), m_bTerminal(IsTerminal(StdStream::kErr)) {}

    void Show(std::uint32_t done, std::uint32_t total) {
        if (m_bQuiet) return;
        if (m_bTerminal) {
            // The carriage return goes back to the start of the line, so each call writes over the
            // count before it.
            PrintText(stderr, "\r字形表 %u/%u", done, total);
            // The line stays open until the last sheet: 3 of 5 leaves the cursor on it, 5 of 5
            // ends it at once.
            m_bLineOpen = done != total;
            if (!m_bLineOpen) std::fputc('\n', stderr);
        } else {
            PrintText(stderr, "字形表 %u/%u\n", done, total);
        }
        std::fflush(stderr);
    }

    void Finish() {
        // Ends a line that drawing left half way, so that an error message starts on a fresh one.
        // After a complete, quiet or redirected run no line is open and nothing is printed.
        if (m_bLineOpen) std::fputc('\n', stderr);
        m_bLineOpen = false;
    }

  private:
    bool m_bQuiet;
    bool m_bTerminal;
    bool m_bLineOpen = false;
};

void PrintReport(const GlyphCoverageReport& report) {
    PrintText(stdout, "字表：%u 个位置，%u 张字形表\n", report.nListPositions, report.nSheets);
    // The order matters: the first entry is labelled as the chosen font and every later one as a
    // fallback.
    for (std::size_t i = 0; i < report.aFaces.size(); ++i) {
        const FaceCoverage& used = report.aFaces[i];
        // The role is a text of ours like the format: both are localized.
        PrintText(stdout, "%s：%s（%s，第 %d 个字体）画了 %u 个字\n",
                  Localize(i == 0 ? "字体" : "后备字体").c_str(), used.face.strFamily.c_str(),
                  used.face.strFile.c_str(), used.face.nIndex, used.nPositions);
    }
    PrintText(stdout, "所选字体缺少：%u 个字\n", report.nChosenLacks);
    if (!report.aEquivalents.empty()) {
        PrintText(stdout, "其中用这个字体里的等同字形画：%zu 个字\n", report.aEquivalents.size());
        for (const std::string& line : LackingCharacterLines(
                 EquivalentCharacters(report.aEquivalents), CurrentTextLanguage()))
            WriteText(stdout, "  " + line + "\n");
    }
    // Those are already counted above, as drawn by a stand-in or left empty.
    if (report.nRenderFailures != 0)
        PrintText(stdout, "其中字形绘制时出错：%u 个字\n", report.nRenderFailures);
    PrintText(stdout, "没有字体能画、留空：%u 个字", report.nEmpty);
    // The opening bracket is printed with the first unit, so an empty list opens none.
    for (std::size_t i = 0; i < report.aEmptyUnits.size(); ++i)
        PrintText(stdout, "%sU+%04X", i == 0 ? "（" : " ", unsigned(report.aEmptyUnits[i]));
    // Closes the bracket only if one was opened. The listed units can be fewer than nEmpty: with
    // 20 listed out of 50, the ellipsis shows that the list goes on.
    PrintText(stdout, "%s\n",
              report.aEmptyUnits.empty()                  ? ""
              : report.aEmptyUnits.size() < report.nEmpty ? " ……）"
                                                          : "）");
}

int RunRender(const RenderOptions& options) {
    SetJsonOutput(options.bJson);
    // Both output paths are tested before anything is loaded or drawn. The report path is tested
    // only when one was given, and only if the first test passed.
    Status outside = RefuseBackupFolderAsOutput(options.strOut);
    if (outside.ok() && !options.strReport.empty())
        outside = RefuseGameDataAsOutput(options.strReport, options.strGame);
    if (!outside.ok()) return ReportFailure(outside);
    Bytes list;
    Status loaded = LoadList(options, list);
    if (!loaded.ok()) return ReportFailure(loaded);
    GlyphRenderOptions render;
    Status fitting = ToRenderOptions(options.face, render);
    if (!fitting.ok()) return ReportFailure(fitting);
    render.eListScript = ScriptOfCharset(options.strCharset);
    if (int refused = CheckFaceNames(render)) return refused;
    // Fitting needs the list as UTF-16 units, so it is decoded here; without automatic fitting
    // this step is skipped and the drawing gets the raw bytes alone.
    if (options.face.AutoFit()) {
        std::vector<char16_t> units;
        Status read = ReadCharacterList(list, units);
        if (read.ok())
            read = ApplyAutoFit(options.face, options.strGame, units, render, SystemFileOps(),
                                options.bJson);
        if (!read.ok()) return ReportFailure(read);
    }
    SheetProgress progress(options.bQuiet);
    // The callback refers to the local `progress`, so it may only be called while this function
    // runs.
    render.onProgress = [&progress](std::uint32_t done, std::uint32_t total) {
        progress.Show(done, total);
    };
    GlyphCoverageReport report;
    Status drawn =
        RenderGlyphSheetsFromList(render, list, GAME_SHEET_GEOMETRY, options.strOut, report);
    // Called before the status is looked at, as a failed drawing is what leaves a line open.
    progress.Finish();
    if (!drawn.ok()) return ReportFailure(drawn);
    // If both PNG options are given, the transparent form is written, since the two would have the
    // same file names.
    if (options.bPng || options.bPngAlpha) {
        Status copied = WritePngCopies(options.strOut, report.nSheets,
                                       options.bPngAlpha ? PngForm::kAlpha : PngForm::kOnDark);
        if (!copied.ok()) return ReportFailure(copied);
    }
    // Written for quiet runs too; --json changes its format as well as that of standard output.
    if (!options.strReport.empty()) {
        std::vector<char16_t> units;
        Status written = ReadCharacterList(list, units);
        if (written.ok())
            written = WriteCharacterReport(options.strReport, report, units, options.bJson);
        if (!written.ok()) return ReportFailure(written);
    }
    // Tested before quiet, so --json with --quiet still prints its document.
    if (options.bJson) {
        JsonWriter json;
        json.BeginObject().PathField("out", options.strOut);
        // Adds its fields to the object opened above, which is why that object is closed only
        // afterwards.
        WriteCoverageJson(json, report, render);
        json.EndObject();
        PrintJsonDocument(json);
        return 0;
    }
    if (options.bQuiet) return 0;
    PrintReport(report);
    for (const std::string& line : FitReportLines(report.fit, render.fit))
        PrintText(stdout, "%s\n", Localize(line).c_str());
    return 0;
}

}  // namespace

CommandRun AddRender(CLI::App& app) {
    auto options = std::make_shared<RenderOptions>();
    CLI::App* sub = app.add_subcommand("render", "用指定字体把字表画成字形表（BMP）");
    AddFaceOptions(sub, options->face);
    CLI::Option* charset =
        sub->add_option("--charset", options->strCharset, "内置字表（默认：traditional）")
            ->type_name("字表")
            ->transform(OneOf({"traditional", "simplified"}));
    CLI::Option* chars =
        sub->add_option("--chars", options->strChars, "自己的字表文件（UTF-16LE，带 FF FE）")
            ->type_name("文件")
            ->check(ExistingFileValue());
    // With a list file the charset keeps its default, and RunRender still takes the list's script
    // from it.
    charset->excludes(chars);
    sub->add_option("--out", options->strOut, "字形表写入的文件夹")
        ->type_name("文件夹")
        ->required();
    sub->add_flag("--png", options->bPng, "同时写 PNG 图片：深色底上的白字");
    sub->add_flag("--png-alpha", options->bPngAlpha,
                  "同时写 PNG 图片：字形表原样，白字，其余透明（有的看图程序显示为一片空白）");
    AddFitGameOption(sub, options->strGame);
    sub->add_flag("--json", options->bJson, "以 JSON 格式输出到标准输出");
    sub->add_flag("--quiet", options->bQuiet, "只显示错误");
    sub->add_option("--report", options->strReport,
                    "把缺少、由后备字体画出和被裁切的字逐个写进这个文件（有 --json 时为 JSON）")
        ->type_name("文件");
    return [options] {
        // Tested after parsing because either option is enough; marking one as required would
        // refuse the other.
        const CLI::Option* font = options->face.pFontOption;
        if ((font == nullptr || font->count() == 0) && options->face.strFontFile.empty()) {
            PrintText(stderr, "错误：请用 --font 或 --font-file 指定字体\n");
            // RunRender, which otherwise sets this, is not reached on this way out, so it must be
            // set before the JSON error is reported.
            SetJsonOutput(options->bJson);
            ReportJsonUsageError("请用 --font 或 --font-file 指定字体");
            return EXIT_USAGE;
        }
        return RunRender(*options);
    };
}
