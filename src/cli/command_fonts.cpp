// fonts: the installed scalable families and how many list positions each
// lacks, the best first; with a face named, how that face fits the game's
// cells at the given settings (the fit report).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "cli/cli_common.h"
#include "cli/cli_text.h"
#include "cli/commands.h"
#include "cli/face_options.h"
#include "cli/game_option.h"
#include "cli/json_reports.h"
#include "cli/json_writer.h"
#include "cli/parser_texts.h"
#include "font/drawing/built_in_list.h"
#include "font/drawing/face_gaps.h"
#include "font/drawing/face_plan.h"
#include "font/drawing/glyph_sheets.h"
#include "font/typeface/face_lookup.h"
#include "font/typeface/face_names.h"
#include "font/typeface/glyph_source.h"
#include "platform/console.h"
#include "support/resources.h"
#include "support/texts.h"

namespace {

// strCharset holds "traditional" or "simplified": the parser accepts no other value, and the text
// goes into the JSON as it stands. bMissing needs a named face, which AddFonts checks before
// RunFonts is called.
struct FontsOptions {
    std::string strCharset = "traditional";
    FaceOptions face;
    std::string strGame;
    bool bJson = false;
    bool bMissing = false;
};

// The face the options name: by file (its family read from it) or by name.
Status ChosenFace(const GlyphRenderOptions& render, FaceLocation& face) {
    // The source lives only for this lookup; the caller keeps just the location put in `face`.
    CGlyphSource source;
    TK_RETURN_IF_ERROR(source.Open(GAME_SHEET_GEOMETRY.nFontHeight, HintingMode::None, false));
    return OpenChosenFace(render, source, face);
}

// --missing: the characters of the list the face lacks, by position and code point.
int PrintMissing(const FontsOptions& options, const std::vector<char16_t>& units) {
    // Turns the face options into render options, finds the face and lists its gaps in `units`,
    // then writes them as JSON or prose. Nothing goes to standard output until the whole list is
    // ready, so a failure never follows half a result.
    GlyphRenderOptions render;
    Status fitting = ToRenderOptions(options.face, render);
    if (!fitting.ok()) return ReportFailure(fitting);
    // Set after ToRenderOptions has filled in `render`, and before the face is looked up with it.
    render.eListScript = ScriptOfCharset(options.strCharset);
    if (int refused = CheckFaceNames(render)) return refused;
    FaceLocation face;
    Status found = ChosenFace(render, face);
    std::vector<FaceGap> lacking;
    // One status carries both steps: the gaps are listed only when the face was found, and a
    // failure of either is reported below.
    if (found.ok()) found = ListLackingCharacters(face, units, lacking);
    if (!found.ok()) return ReportFailure(found);
    // These are counted within the missing characters and not taken off them: with 12 lacking, 3
    // of them with an equivalent, the output says 12 missing, 3 of those drawn.
    const std::size_t equivalents =
        std::size_t(std::count_if(lacking.begin(), lacking.end(),
                                  [](const FaceGap& gap) { return gap.pEquivalent != nullptr; }));
    if (options.bJson) {
        JsonWriter json;
        json.BeginObject();
        WriteFaceJson(json.Key("face"), face);
        json.Field("charset", options.strCharset).Field("list_positions", units.size());
        json.Field("missing_count", lacking.size());
        json.Field("equivalent_drawn", equivalents);
        WriteCharacterListJson(json.Key("missing"), lacking, true);
        json.EndObject();
        PrintJsonDocument(json);
        return 0;
    }
    PrintText(stdout, "字体：%s（%s，第 %d 个字体），字表%s %zu 个位置，缺 %zu 个字",
              face.strFamily.c_str(), face.strFile.c_str(), face.nIndex,
              Localize(options.strCharset == "simplified" ? "简体" : "繁体").c_str(), units.size(),
              lacking.size());
    if (equivalents != 0) PrintText(stdout, "（其中 %zu 个用这个字体里的等同字形画）", equivalents);
    // Ends the heading, with a colon only when rows follow.
    PrintText(stdout, "%s\n", lacking.empty() ? "" : "：");
    // The lines are made for the current text language and are no format, so they go through
    // WriteText, where a % has no meaning.
    for (const std::string& line : LackingCharacterLines(lacking, CurrentTextLanguage()))
        WriteText(stdout, line + "\n");
    return 0;
}

// One row of the family list. nLackingOther stays 0 in the prose list, where the other list is not
// counted.
struct FamilyLack {
    FaceLocation face;
    std::uint32_t nLacking = 0;
    std::uint32_t nLackingOther = 0;  // in the other list (JSON only)
};

// Fits one named face and reports on it: options, automatic fit, name check, then the measuring,
// each needing the result of the one before. Game files that the automatic fit may need are read
// through `ops`.
int PrintFaceFit(const FontsOptions& options, const std::vector<char16_t>& units, FileOps& ops) {
    GlyphRenderOptions render;
    Status fitting = ToRenderOptions(options.face, render);
    // Must precede ApplyAutoFit, which gets `render` with the script of the list in it.
    render.eListScript = ScriptOfCharset(options.strCharset);
    if (fitting.ok())
        fitting = ApplyAutoFit(options.face, options.strGame, units, render, ops, options.bJson);
    if (!fitting.ok()) return ReportFailure(fitting);
    if (int refused = CheckFaceNames(render)) return refused;
    GlyphCoverageReport report;
    Status measured = MeasureGlyphFit(render, units, GAME_SHEET_GEOMETRY, report);
    if (!measured.ok()) return ReportFailure(measured);
    if (options.bJson) {
        JsonWriter json;
        json.BeginObject();
        json.Field("charset", options.strCharset);
        WriteCoverageJson(json, report, render);
        json.EndObject();
        PrintJsonDocument(json);
        return 0;
    }
    // The first face of the report is the chosen one; the faces after it are those that fill its
    // gaps.
    const FaceLocation& face = report.aFaces[0].face;
    PrintText(stdout, "字体：%s（%s，第 %d 个字体），字表%s %zu 个位置，缺 %u 个字",
              face.strFamily.c_str(), face.strFile.c_str(), face.nIndex,
              Localize(options.strCharset == "simplified" ? "简体" : "繁体").c_str(), units.size(),
              report.nChosenLacks);
    if (!report.aEquivalents.empty())
        PrintText(stdout, "（其中 %zu 个用这个字体里的等同字形画）", report.aEquivalents.size());
    // Starts at 1 to skip the chosen face. The first filler follows a comma, later ones the
    // enumeration mark: "，A 补 5 个、B 补 2 个".
    for (std::size_t i = 1; i < report.aFaces.size(); ++i)
        PrintText(stdout, "%s%s 补 %u 个", i == 1 ? "，" : "、",
                  report.aFaces[i].face.strFamily.c_str(), report.aFaces[i].nPositions);
    PrintText(stdout, "\n");
    for (const std::string& line : FitReportLines(report.fit, render.fit))
        PrintText(stdout, "%s\n", Localize(line).c_str());
    return 0;
}

// Runs one of three reports over the chosen built-in list: the characters a face lacks, the fit of
// a named face, or all installed families sorted by their gaps. The list is read first because
// each report needs it.
int RunFonts(const FontsOptions& options) {
    SetJsonOutput(options.bJson);
    const bool simplified = options.strCharset == "simplified";
    std::vector<char16_t> units;
    Status read = BuiltInListUnits(simplified, units);
    if (!read.ok()) return ReportFailure(read);
    // Tested before FaceNamed(), since --missing comes with a named face too and would otherwise
    // end in the fit report.
    if (options.bMissing) return PrintMissing(options, units);
    if (options.face.FaceNamed()) return PrintFaceFit(options, units, SystemFileOps());
    // JSON tells each face's gaps in both lists.
    std::vector<char16_t> otherUnits;
    // The prose shows one list only, so the second list is neither read nor counted for it.
    if (options.bJson) {
        Status other = BuiltInListUnits(!simplified, otherUnits);
        if (!other.ok()) return ReportFailure(other);
    }
    std::vector<FaceLocation> families = InstalledScalableFamilies();
    if (families.empty()) return ReportFailure(Status::Fail("没有找到已安装的可缩放字体"));
    std::vector<FamilyLack> lacks;
    for (const FaceLocation& face : families) {
        FamilyLack lack{face, 0};
        // A face FreeType cannot open is left out of the list.
        if (!CountLackingUnits(face, units, lack.nLacking).ok()) continue;
        // Under --json a face must be countable in both lists, so that each object carries two
        // real numbers.
        if (options.bJson && !CountLackingUnits(face, otherUnits, lack.nLackingOther).ok())
            continue;
        lacks.push_back(lack);
    }
    // As the picker sorts: of faces that lack alike, the list's region first.
    const ListScript script = ScriptOfCharset(options.strCharset);
    // Compares the gaps first, then the region rank, then the name. A face lacking 0 stands before
    // one lacking 3 whatever their regions. The name settles remaining ties, as std::sort keeps no
    // order among equals; std::cref spares copying it at each comparison.
    auto key = [script](const FamilyLack& lack) {
        return std::make_tuple(lack.nLacking, RegionRank(lack.face.strFamily, script),
                               std::cref(lack.face.strFamily));
    };
    std::sort(lacks.begin(), lacks.end(),
              [&](const FamilyLack& a, const FamilyLack& b) { return key(a) < key(b); });
    if (options.bJson) {
        JsonWriter json;
        json.BeginObject().Field("charset", options.strCharset);
        // `units` is the chosen list and `otherUnits` the other one, so the key names swap with
        // the charset and each count stands under its own list's name. The "missing" object of
        // each face does the same.
        json.Key("list_positions")
            .BeginObject()
            .Field(simplified ? "simplified" : "traditional", units.size())
            .Field(simplified ? "traditional" : "simplified", otherUnits.size())
            .EndObject();
        json.Key("faces").BeginArray();
        for (const FamilyLack& lack : lacks) {
            json.BeginObject()
                .Field("family", lack.face.strFamily)
                .PathField("file", lack.face.strFile)
                .Field("index", lack.face.nIndex);
            json.Key("missing")
                .BeginObject()
                .Field(simplified ? "simplified" : "traditional", lack.nLacking)
                .Field(simplified ? "traditional" : "simplified", lack.nLackingOther)
                .EndObject();
            json.EndObject();
        }
        json.EndArray().EndObject();
        PrintJsonDocument(json);
        return 0;
    }
    PrintText(stdout, "缺字数  字体（字表：%s，%zu 个位置）\n",
              Localize(options.strCharset == "simplified" ? "简体" : "繁体").c_str(), units.size());
    // A row wider than the terminal (or COLUMNS) would wrap inside its
    // path: the path then goes on a line of its own. Into a file or pipe
    // without COLUMNS, one row a line.
    int columns = TerminalWidth(StdStream::kOut);
    // No width from the terminal: COLUMNS is asked instead. Unset or not a number gives 0, which
    // turns the width test below off.
    if (columns <= 0) {
        const char* given = std::getenv("COLUMNS");
        columns = given != nullptr ? std::atoi(given) : 0;
    }
    for (const FamilyLack& lack : lacks) {
        // Built only to be measured. It puts six spaces before the number where the printed row
        // pads the number to six, so a count of 12 is measured two columns wider than it prints.
        const std::string row = "      " + std::to_string(lack.nLacking) + "  " +
                                lack.face.strFamily + "（" + lack.face.strFile + Localize("，第 ") +
                                std::to_string(lack.face.nIndex) + Localize(" 个字体）");
        // A row that fills the terminal exactly counts as wide too: at 80 columns, one of 80 is
        // split.
        const bool wide = columns > 0 && DisplayWidth(row) >= std::size_t(columns);
        // Comes first because without a path there is nothing to move to a second line, however
        // wide the row is.
        if (lack.face.strFile.empty()) {
            PrintText(stdout, "%6u  %s（第 %d 个字体）\n", lack.nLacking,
                      lack.face.strFamily.c_str(), lack.face.nIndex);
        } else if (wide) {
            PrintText(stdout, "%6u  %s（第 %d 个字体）\n        %s\n", lack.nLacking,
                      lack.face.strFamily.c_str(), lack.face.nIndex, lack.face.strFile.c_str());
        } else {
            PrintText(stdout, "%6u  %s（%s，第 %d 个字体）\n", lack.nLacking,
                      lack.face.strFamily.c_str(), lack.face.strFile.c_str(), lack.face.nIndex);
        }
    }
    return 0;
}

}  // namespace

// The options are shared with the returned function, which runs after parsing has filled them.
CommandRun AddFonts(CLI::App& app) {
    auto options = std::make_shared<FontsOptions>();
    CLI::App* sub = app.add_subcommand(
        "fonts", "列出已安装的可缩放字体和各自缺少的字数；指定字体时给出它在字格里的适配报告");
    sub->add_option("--charset", options->strCharset, "内置字表（默认：traditional）")
        ->type_name("字表")
        ->transform(OneOf({"traditional", "simplified"}));
    AddFaceOptions(sub, options->face);
    AddFitGameOption(sub, options->strGame);
    sub->add_flag("--json", options->bJson, "以 JSON 格式输出到标准输出");
    sub->add_flag("--missing", options->bMissing,
                  "列出所选字体缺少的字：字表位置和码位（需要 --font 或 --font-file）");
    return [options] {
        // The parser does not tie --missing to a face, so this is checked before any list is read.
        // It ends as a usage error, not as a failed command.
        if (options->bMissing && !options->face.FaceNamed()) {
            PrintText(stderr, "错误：--missing 需要用 --font 或 --font-file 指定字体\n");
            // RunFonts, which otherwise sets this, is not reached here, and the error object is
            // printed only once the JSON switch is on.
            SetJsonOutput(options->bJson);
            ReportJsonUsageError("--missing 需要用 --font 或 --font-file 指定字体");
            return EXIT_USAGE;
        }
        return RunFonts(*options);
    };
}
