// What scripts read: one JSON document on stdout per command (with the same
// figures as the prose), a JSON error object for a failure, the characters a
// face lacks by position and code point, and --report's lists.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

#include "cli/json_writer.h"
#include "common/cli_runner.h"
#include "common/json_value.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "font/drawing/face_gaps.h"
#include "font/drawing/glyph_sheets.h"
#include "job/demo_game.h"
#include "support/resources.h"

namespace fs = std::filesystem;

namespace {

// Uses EXPECT rather than ASSERT because gtest's fatal macros need a void function. On a parse
// failure the test is marked failed, with the error and the whole text printed, but the caller
// still gets the value as ParseJson left it and goes on.
JsonValue ParseOrFail(const std::string& text) {
    JsonValue value;
    std::string error;
    EXPECT_TRUE(ParseJson(text, value, error)) << error << "\n" << text;
    return value;
}

// The first number after `label` in prose output.
std::uint64_t NumberAfter(const std::string& text, const std::string& label) {
    // Takes the first occurrence of the label, so a label has to be specific enough that no
    // earlier line of the prose contains it.
    std::size_t at = text.find(label);
    EXPECT_NE(at, std::string::npos) << label << " not in:\n" << text;
    // The failure is already recorded; leaving here keeps npos out of the sum below. With a 4-byte
    // label, npos + 4 wraps round to 3, and the search would pick up some unrelated number near
    // the start of the text.
    if (at == std::string::npos) return ~std::uint64_t(0);
    std::smatch match;
    // The match holds iterators into the searched string, so the tail needs a named variable that
    // outlives it. The digits need not follow the label directly. If there are none, std::stoull
    // gets an empty string and throws, which ends the test.
    std::string rest = text.substr(at + label.size());
    EXPECT_TRUE(std::regex_search(rest, match, std::regex("[0-9]+"))) << rest;
    return std::stoull(match.str());
}

// Reads the list straight from the embedded resource. The index into the result is the "position"
// that the reports speak of, so units[p] is the character at position p. If the resource is
// absent, the && keeps the empty optional from being dereferenced, and the test is marked failed.
std::vector<char16_t> SimplifiedList() {
    std::vector<char16_t> units;
    std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_SIMPLIFIED);
    EXPECT_TRUE(list && ReadCharacterList(*list, units).ok());
    return units;
}

// Collects the positions into a set, so comparing two results tells which positions are listed but
// not their order or whether one is repeated.
std::set<std::uint32_t> Positions(const JsonValue& list) {
    std::set<std::uint32_t> positions;
    for (const JsonValue& item : list.items)
        positions.insert(std::uint32_t(item["position"].number));
    return positions;
}

// Checks presence only: members beyond the listed keys pass unnoticed, and the values are left to
// the caller. `where` is there to name the document or nested object in the failure message.
void ExpectMembers(const JsonValue& object, std::initializer_list<const char*> keys,
                   const std::string& where) {
    EXPECT_EQ(object.type, JsonValue::Type::kObject) << where;
    for (const char* key : keys) EXPECT_NE(object.Find(key), nullptr) << where << ": " << key;
}

}  // namespace

TEST(JsonWriter, EscapesWhatJsonAsksAndKeepsTheDocumentValidUtf8) {
    // Strings with an embedded NUL are built with an explicit length, since construction from a
    // plain literal would stop at the NUL. In the malformed rows each offending byte gets its own
    // U+FFFD: C0 80 gives two, the surrogate ED A0 80 three, and the cut-off E4 B8 two.
    struct Case {
        std::string in;
        std::string quoted;
        bool bRoundTrip;  // valid UTF-8 comes back as it went in
    } cases[] = {
        {"plain", "\"plain\"", true},
        {"say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\"", true},
        {"a\nb\tc\r\b\f", "\"a\\nb\\tc\\r\\b\\f\"", true},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\"", true},
        {std::string("nul\0in", 6), "\"nul\\u0000in\"", true},
        {"字形表 U+4E00 一", "\"字形表 U+4E00 一\"", true},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\"", true},  // four bytes, kept
        {"bad \xFF byte", "\"bad \xEF\xBF\xBD byte\"", false},
        {"\xC0\x80 overlong", "\"\xEF\xBF\xBD\xEF\xBF\xBD overlong\"", false},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"", false},  // a surrogate
        {"cut \xE4\xB8", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\"", false},
    };
    for (const Case& c : cases) {
        // The exact text pins the writer's choice of escapes, and parsing it back shows that the
        // result is valid JSON. Malformed input is held to the exact text alone, because its
        // replaced bytes cannot be recovered.
        EXPECT_EQ(JsonQuoted(c.in), c.quoted) << c.in;
        JsonValue parsed = ParseOrFail(JsonQuoted(c.in));
        if (c.bRoundTrip) {
            EXPECT_EQ(parsed.text, c.in);
        }
    }
    // The calls name no commas or colons, so the parse succeeds only if the writer puts them in
    // itself, including after an empty array or object and between a key and its value.
    JsonWriter json;
    // 1 << 40 is 1099511627776. Cut to 32 bits it would become 0, so this value shows that large
    // counts keep their width.
    json.BeginObject().Field("n", 3).Field("big", std::uint64_t(1) << 40).Field("neg", -5);
    json.Key("empty").BeginArray().EndArray().Key("obj").BeginObject().EndObject();
    json.Key("list").BeginArray().Bool(true).Null().String("x").EndArray().EndObject();
    JsonValue doc = ParseOrFail(json.Text());
    EXPECT_EQ(doc["big"].Unsigned(), std::uint64_t(1) << 40);
    EXPECT_EQ(doc["neg"].number, -5);
    // true, null and "x" make three: a null takes up a place in the array.
    EXPECT_EQ(doc["list"].items.size(), 3u);
    EXPECT_EQ(doc["empty"].type, JsonValue::Type::kArray);
}

// Runs each command twice, once with --json and once without, and hands the parsed document and
// the prose to the row's check, which compares the figures in the two.
TEST(JsonOutput, EachCommandsDocumentParsesHasItsFieldsAndTheProseFigures) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir game, out, out2, gen;
    ASSERT_TRUE(WriteDemoGame(game.folder(), ArchiveByteOrder::Little()).ok());
    // generate changes the game folder it is given, so the JSON run and the prose run each get a
    // copy of their own. With a shared folder the second run would start from a game that already
    // has the new font and a backup, and the outputs would no longer describe the same job.
    fs::copy(game.path(), gen.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    TempDir genProse;
    fs::copy(game.path(), genProse.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const std::string face = kFaceWenQuanYi;

    struct Row {
        std::vector<std::string> args;  // without --json
        // Left empty when both runs can use the same arguments; filled in for commands that write,
        // so that the two runs go to different folders.
        std::vector<std::string> proseArgs;
        // An ASSERT inside a check returns from that lambda only, so the loop below still goes on
        // to the next row. The lambdas capture locals by reference and must run before this test
        // returns.
        std::function<void(const JsonValue&, const std::string& prose)> check;
    };
    std::vector<Row> rows = {
        {{"inspect", "--game", game.folder()},
         {},
         [&](const JsonValue& doc, const std::string& prose) {
             ExpectMembers(doc,
                           {"index", "byte_order", "record_count", "packages", "font_entry",
                            "state", "backup", "journal"},
                           "inspect");
             EXPECT_EQ(doc["byte_order"].text, "little");
             EXPECT_EQ(doc["record_count"].Unsigned(), NumberAfter(prose, "记录数："));
             ASSERT_FALSE(doc["packages"].items.empty());
             for (const JsonValue& p : doc["packages"].items)
                 ExpectMembers(p, {"package", "file", "entries", "size", "data_end"}, "package");
             const JsonValue& font = doc["font_entry"];
             ExpectMembers(font, {"package", "offset", "stored_size", "size", "form"}, "font");
             EXPECT_EQ(font["stored_size"].Unsigned(), NumberAfter(prose, "存储 "));
             EXPECT_EQ(font["size"].Unsigned(), NumberAfter(prose, "原大小 "));
             EXPECT_EQ(font["form"].text, "container");
             // The demo game has not been through a generate here, so it must show its original
             // font, no backup and no journal.
             EXPECT_EQ(doc["state"]["font"].text, "original_font");
             EXPECT_FALSE(doc["backup"]["present"].bValue);
             EXPECT_FALSE(doc["journal"].bValue);
         }},
        {{"fonts", "--font", face},
         {},
         [&](const JsonValue& doc, const std::string& prose) {
             ExpectMembers(doc,
                           {"face", "fallback", "fit", "fit_report", "missing", "equivalent_drawn",
                            "equivalents", "fallback_drawn", "clipped", "list_positions"},
                           "fonts --font");
             FaceLocation found;
             ASSERT_TRUE(FindTestFace(face, found));
             EXPECT_EQ(doc["face"]["file"].text, found.strFile);
             EXPECT_EQ(doc["face"]["index"].number, found.nIndex);
             // No fit options are passed, so these four values are the defaults; changing a
             // default means changing them here too.
             EXPECT_EQ(doc["fit"]["face_size"].number, 32);
             EXPECT_EQ(doc["fit"]["placement"].text, "centre");
             EXPECT_EQ(doc["fit"]["grey_levels"].number, 5);
             EXPECT_EQ(doc["fit"]["punctuation"].text, "as-drawn");
             EXPECT_EQ(doc["missing"].Unsigned(), NumberAfter(prose, "缺 "));
             EXPECT_EQ(doc["fit_report"]["clipped"].Unsigned(),
                       NumberAfter(prose, "被字格裁掉墨迹的字："));
             EXPECT_EQ(doc["fit_report"]["median_ideograph_height"].Unsigned(),
                       NumberAfter(prose, "汉字 高 "));
         }},
        {{"fonts"},
         {},
         [&](const JsonValue& doc, const std::string& prose) {
             ASSERT_FALSE(doc["faces"].items.empty());
             bool seen = false;
             FaceLocation found;
             ASSERT_TRUE(FindTestFace(face, found));
             for (const JsonValue& f : doc["faces"].items) {
                 ExpectMembers(f, {"family", "file", "index", "missing"}, "fonts");
                 ExpectMembers(f["missing"], {"traditional", "simplified"}, "fonts missing");
                 // A face is identified by file and index together, because one font file can hold
                 // several faces.
                 if (f["file"].text != found.strFile || f["index"].number != found.nIndex) continue;
                 seen = true;
                 // The family as the prose names it (a localised name, maybe).
                 std::smatch m;
                 ASSERT_TRUE(std::regex_search(prose, m,
                                               std::regex("([0-9]+)  " + f["family"].text + "（")));
                 // The number printed before the family name is the count for the traditional
                 // list. The simplified count is checked only for being there.
                 EXPECT_EQ(f["missing"]["traditional"].Unsigned(), std::stoull(m[1].str()));
             }
             // Without this, a listing that left out the test face would pass, since the loop
             // would skip over every entry.
             EXPECT_TRUE(seen);
         }},
        {{"render", "--font", face, "--out", out.folder()},
         {"render", "--font", face, "--out", out2.folder()},
         [&](const JsonValue& doc, const std::string& prose) {
             ExpectMembers(doc,
                           {"face", "fallback", "fit", "fit_report", "missing", "fallback_drawn",
                            "empty", "clipped", "sheets"},
                           "render");
             EXPECT_EQ(doc["sheets"].Unsigned(), 27u);
             EXPECT_EQ(doc["missing"].Unsigned(), NumberAfter(prose, "所选字体缺少："));
             EXPECT_EQ(doc["empty"].Unsigned(), NumberAfter(prose, "没有字体能画、留空："));
             EXPECT_EQ(doc["clipped"].Unsigned(), NumberAfter(prose, "被字格裁掉墨迹的字："));
             // The total must equal the sum over the fallback faces: if two faces drew 5 and 3
             // positions, fallback_drawn has to be 8.
             std::uint64_t drawnByFallback = 0;
             for (const JsonValue& f : doc["fallback"]["faces"].items)
                 drawnByFallback += f["positions"].Unsigned();
             EXPECT_EQ(doc["fallback_drawn"].Unsigned(), drawnByFallback);
         }},
        {{"generate", "--game", gen.folder(), "--charset", "traditional", "--font", face},
         {"generate", "--game", genProse.folder(), "--charset", "traditional", "--font", face},
         [&](const JsonValue& doc, const std::string& prose) {
             ExpectMembers(doc,
                           {"face", "fallback", "fit", "fit_report", "missing", "clipped",
                            "textures_replaced", "backup_made", "changes", "files_changed"},
                           "generate");
             EXPECT_EQ(doc["missing"].Unsigned(), NumberAfter(prose, "缺少 "));
             EXPECT_EQ(doc["textures_replaced"].Unsigned(), 27u);
             // This copy was taken from a game without a backup, so this first generate has to
             // make one.
             EXPECT_TRUE(doc["backup_made"].bValue);
             EXPECT_FALSE(doc["dry_run"].bValue);
             const JsonValue& files = doc["files_changed"];
             // Has to be fatal, as the next check reads items[0]. The paths must also open as they
             // are printed, without being joined to the game folder first.
             ASSERT_GE(files.items.size(), 2u);
             EXPECT_NE(files.items[0].text.find("DATA0.TRW"), std::string::npos);
             for (const JsonValue& file : files.items)
                 EXPECT_TRUE(fs::exists(file.text)) << file.text;
         }},
    };
    for (const Row& row : rows) {
        std::vector<std::string> json = row.args;
        json.push_back("--json");
        CliResult j = RunCli(json);
        // Fatal for the whole test, unlike an ASSERT inside a check: the rows after a command that
        // fails are not run.
        ASSERT_EQ(j.nExitCode, 0) << row.args[0] << j.strErr;
        CliResult p = RunCli(row.proseArgs.empty() ? row.args : row.proseArgs);
        ASSERT_EQ(p.nExitCode, 0) << row.args[0] << p.strErr;
        row.check(ParseOrFail(j.strOut), p.strOut);
    }
}

TEST(JsonOutput, AFailureGivesTheSameExitCodeAndAnErrorObject) {
    TempDir empty;
    // Exit code 1 goes with not_found and 2 with usage. The second row has two things wrong, an
    // empty game folder and an unknown face, and expects the face to be reported, so the font name
    // has to be settled before the missing archive is.
    struct Case {
        std::vector<std::string> args;
        int nExit;
        const char* kind;
        const char* reason;  // in the error object's message, as on the standard error
    } cases[] = {
        {{"inspect", "--game", empty.folder(), "--json"}, 1, "not_found", "DATA0.TRW"},
        {{"generate", "--game", empty.folder(), "--font", "no such face at all", "--json"},
         2,
         "usage",
         "找不到字体：no such face at all"},
        {{"inspect", "--no-such-option", "--json"}, 2, "usage", "未知的选项：--no-such-option"},
        {{"fonts", "--missing", "--json"}, 2, "usage", "--missing"},
        {{"generate", "--face-size", "1000", "--json"}, 2, "usage", "--face-size"},
    };
    for (const Case& c : cases) {
        CliResult r = RunCli(c.args);
        EXPECT_EQ(r.nExitCode, c.nExit) << c.args[0] << r.strErr;
        // With --json the prose error still goes to stderr, so a failure is told on both streams,
        // and both must contain the same reason.
        EXPECT_NE(r.strErr.find("错误"), std::string::npos) << r.strErr;
        JsonValue doc = ParseOrFail(r.strOut);
        EXPECT_EQ(doc["error"]["kind"].text, c.kind) << r.strOut;
        EXPECT_NE(doc["error"]["message"].text.find(c.reason), std::string::npos) << r.strOut;
        EXPECT_NE(r.strErr.find(c.reason), std::string::npos) << r.strErr;
        EXPECT_EQ(doc["error"]["exit_code"].number, c.nExit);
    }
}

// AR PL UMing TW lacks dozens of the simplified list's characters: --missing
// names exactly the positions FreeType finds no glyph for, and the drawing's
// report lists the same ones.
TEST(MissingCharacters, ListsExactlyThePositionsTheFaceLacks) {
    TK_SKIP_WITHOUT_TEST_FACES();
    FaceLocation face;
    ASSERT_TRUE(FindTestFace(kFaceUMingTW, face));
    std::vector<char16_t> units = SimplifiedList();
    std::set<std::uint32_t> expected;
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face ft = nullptr;
    ASSERT_EQ(FT_New_Face(library, face.strFile.c_str(), face.nIndex, &ft), 0);
    // FreeType returns glyph index 0 for a character the face does not map. Units up to 0x20, the
    // space and control codes, are not counted as lacking.
    for (std::uint32_t p = 0; p < units.size(); ++p)
        if (units[p] > 0x20 && FT_Get_Char_Index(ft, units[p]) == 0) expected.insert(p);
    FT_Done_Face(ft);
    FT_Done_FreeType(library);
    // Guards the comparisons below: with an empty set they could pass without proving anything,
    // and the last check dereferences expected.begin().
    ASSERT_GT(expected.size(), 10u);

    CliResult json =
        RunCli({"fonts", "--font", kFaceUMingTW, "--charset", "simplified", "--missing", "--json"});
    ASSERT_EQ(json.nExitCode, 0) << json.strErr;
    JsonValue doc = ParseOrFail(json.strOut);
    EXPECT_EQ(doc["missing_count"].Unsigned(), expected.size());
    EXPECT_EQ(Positions(doc["missing"]), expected);
    for (const JsonValue& c : doc["missing"].items) {
        std::uint32_t p = std::uint32_t(c["position"].number);
        // Has to stop the test, since the position is used as an index into units next.
        ASSERT_LT(p, units.size());
        EXPECT_EQ(c["code_point"].number, double(units[p]));
        EXPECT_EQ(c["character"].text, CodeUnitText(units[p]));
    }

    CliResult prose =
        RunCli({"fonts", "--font", kFaceUMingTW, "--charset", "simplified", "--missing"});
    ASSERT_EQ(prose.nExitCode, 0) << prose.strErr;
    std::set<std::uint32_t> listed;
    // Captures the position and the code point: "99\tU+FFE3\t" gives 99 and FFE3. Lines of another
    // shape, such as a heading, are skipped by the loop, and the set comparison after it catches
    // any character line lost that way.
    std::regex line("^([0-9]+)\tU\\+([0-9A-F]{4})\t");
    std::istringstream lines(prose.strOut);
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (!std::regex_search(l, m, line)) continue;
        listed.insert(std::uint32_t(std::stoul(m[1].str())));
        EXPECT_EQ(std::stoul(m[2].str(), nullptr, 16), units[std::stoul(m[1].str())]);
    }
    EXPECT_EQ(listed, expected);

    // The drawing's own report lists the same positions.
    TempDir out;
    std::string report = out / "report.json";
    CliResult render = RunCli({"render", "--font", kFaceUMingTW, "--charset", "simplified", "--out",
                               out.folder(), "--report", report, "--json"});
    ASSERT_EQ(render.nExitCode, 0) << render.strErr;
    Bytes reportBytes = ReadFileBytes(report);
    JsonValue lists = ParseOrFail(std::string(reportBytes.begin(), reportBytes.end()));
    EXPECT_EQ(Positions(lists["missing"]), expected);
    JsonValue summary = ParseOrFail(render.strOut);
    // The report file holds the lists and stdout the matching counts, both from the same render,
    // so each list must be as long as its count.
    EXPECT_EQ(lists["fallback_drawn"].items.size(), summary["fallback_drawn"].Unsigned());
    EXPECT_EQ(lists["clipped"].items.size(), summary["clipped"].Unsigned());
    EXPECT_EQ(lists["empty"].items.size(), summary["empty"].Unsigned());
    EXPECT_EQ(lists["equivalent_drawn"].items.size(), summary["equivalent_drawn"].Unsigned());
    EXPECT_EQ(summary["equivalents"].items.size(), summary["equivalent_drawn"].Unsigned());
    // Each lacking position is drawn from an equivalent, by a stand-in, or not at all.
    std::set<std::uint32_t> told = Positions(lists["fallback_drawn"]);
    // insert().second is false for a position already present, so this fails if two of the lists
    // share one. Together with the comparison below, it shows that the three lists split the
    // lacking positions with no overlap and no gap.
    for (const char* list : {"empty", "equivalent_drawn"})
        for (std::uint32_t p : Positions(lists[list])) EXPECT_TRUE(told.insert(p).second) << p;
    EXPECT_EQ(told, expected);
    // The full-width macron (Big5 A1C3), from the face's own macron.
    ASSERT_EQ(lists["equivalent_drawn"].items.size(), 1u);
    const JsonValue& macron = lists["equivalent_drawn"].items[0];
    EXPECT_EQ(macron["position"].number, 99);
    EXPECT_EQ(macron["code_point"].number, 0xFFE3);
    EXPECT_EQ(macron["drawn_as"]["code_point"].number, 0x00AF);
    EXPECT_EQ(macron["drawn_as"]["big5"].text, "A1C3");
    EXPECT_EQ(macron["drawn_as"]["reason"].text, "compatibility");
    // Back to the document from the fonts command, which must agree with the render: drawn_as is
    // present on every item, null everywhere but at position 99. There both sides of the
    // comparison are false; for the other positions both are true.
    for (const JsonValue& c : doc["missing"].items) {
        const bool drawnAs = c["position"].number == 99;
        ASSERT_NE(c.Find("drawn_as"), nullptr);
        EXPECT_EQ(c["drawn_as"].type == JsonValue::Type::kNull, !drawnAs) << c["position"].number;
    }
    EXPECT_EQ(doc["equivalent_drawn"].Unsigned(), 1u);

    // The same lists as text: a heading with the count, then one line each.
    std::string text = out / "report.txt";
    // Renders into the folder the first run has already filled, which must not make it fail.
    ASSERT_EQ(RunCli({"render", "--font", kFaceUMingTW, "--charset", "simplified", "--out",
                      out.folder(), "--report", text})
                  .nExitCode,
              0);
    Bytes bytes = ReadFileBytes(text);
    std::string body(bytes.begin(), bytes.end());
    EXPECT_EQ(NumberAfter(body, "所选字体缺少的字："), expected.size());
    // A spot check on the smallest lacking position, the first in the ordered set; the JSON report
    // above has already been compared in full.
    EXPECT_NE(body.find(std::to_string(*expected.begin()) + "\tU+"), std::string::npos);
}
