// Edited sheets back into the game (import) and the dry run: through the
// same job as generate, with every sheet checked before anything changes,
// and a dry run that changes nothing and tells what the real run then does.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "archive/game_archive.h"
#include "common/archive_fixture.h"
#include "common/cli_runner.h"
#include "common/folder_snapshot.h"
#include "common/json_value.h"
#include "common/sample_game.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "font/drawing/sheet_bitmap.h"
#include "job/demo_game.h"
#include "job/font_backup.h"
#include "job/font_job.h"
#include "job/game_font_sheets.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace fs = std::filesystem;

namespace {

// Size of the sheets these tests write and import. At four bytes a pixel one sheet is 2048 * 256 *
// 4 = 2,097,152 bytes, which is the length of the zeroed pixel buffers handed to WriteSheetBitmap
// below.
constexpr int kWidth = 2048;
constexpr int kHeight = 256;

// A PNG of `channels` (1 grey, 2 grey + alpha, 3 colour, 4 RGBA): a filled
// square of full coverage at cell 0, x and y from 4 to 27, nothing elsewhere.
void WriteSquarePng(const std::string& path, int channels, int width = kWidth,
                    int height = kHeight) {
    // Channels are interleaved and start at zero. Inside the square every channel gets 255, so
    // with grey and alpha, or with RGBA, the colour and the alpha describe the same shape.
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * channels, 0);
    for (int y = 4; y < 28 && y < height; ++y)
        for (int x = 4; x < 28; ++x)
            for (int c = 0; c < channels; ++c)
                pixels[(std::size_t(y) * width + x) * channels + c] = 255;
    // The last argument is the row stride in bytes. Rows are packed without padding, so it is
    // exactly width * channels. stb returns 0 on failure, which fails the assertion.
    ASSERT_TRUE(
        stbi_write_png(path.c_str(), width, height, channels, pixels.data(), width * channels));
}

std::uint8_t AlphaAt(const DecodedSheet& sheet, int x, int y) {
    // Pixels are four bytes in the order B, G, R, A, hence the + 3. For (10, 10) on a sheet 2048
    // wide this reads byte (10 * 2048 + 10) * 4 + 3 = 81963. The coordinates are not checked, so
    // callers must stay within the sheet.
    return sheet.bgra[(std::size_t(y) * sheet.record.nWidth + x) * 4 + 3];
}

JsonValue Parse(const std::string& text) {
    JsonValue value;
    std::string error;
    // An EXPECT, because ASSERT_TRUE returns without a value and cannot be used in a function that
    // returns one. After a parse failure the test goes on with whatever `value` holds.
    EXPECT_TRUE(ParseJson(text, value, error)) << error << "\n" << text;
    return value;
}

// Builds the arguments without running them, so a test can add options such as --json or
// --dry-run, through `extra` or on the returned list.
std::vector<std::string> Import(const TempDir& game, const TempDir& sheets,
                                std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"import", "--game", game.folder(), "--sheets",
                                     sheets.folder()};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

}  // namespace

// Some sheets: the one given takes its texture, the other 26 keep the
// game's glyphs byte for byte; the backup and restore work as for generate.
TEST(ImportCommand, ASquareDrawnInCellZeroIsWhatTheGameThenShows) {
    // One, two and four channels are the accepted layouts. Three channels, colour without alpha,
    // is among the refused cases further down.
    for (int channels : {1, 2, 4}) {
        SCOPED_TRACE(channels);
        TempDir game, sheets;
        CopySample(game);
        WriteSquarePng(sheets / "00001050.data_1.png", channels);
        std::vector<DecodedSheet> before;
        ASSERT_TRUE(
            ReadGameFontSheets(game.folder(), GameFontVersion::Current, 0, SystemFileOps(), before)
                .ok());
        // Taken before the import, so that the restore at the end is measured against the folder
        // as it was before any command touched it.
        const auto original = Snapshot(game.path());

        CliResult run = RunCli(Import(game, sheets));
        ASSERT_EQ(run.nExitCode, 0) << run.strErr;
        EXPECT_FALSE(fs::exists(game.path() / TEMP_FONT_FOLDER));
        std::vector<DecodedSheet> after;
        ASSERT_TRUE(
            ReadGameFontSheets(game.folder(), GameFontVersion::Current, 0, SystemFileOps(), after)
                .ok());
        // Must hold before the loop below indexes both vectors with the same n.
        ASSERT_EQ(after.size(), before.size());
        // The limits 250 and 5 leave room for small changes of value on the way through the game's
        // texture. (27, 27) is the last filled pixel, since the square stops before 28. (2, 2)
        // lies in the margin of cell 0, and (40, 10) and (10, 40) lie to the right of the square
        // and below it.
        EXPECT_GE(AlphaAt(after[0], 10, 10), 250);
        EXPECT_GE(AlphaAt(after[0], 27, 27), 250);
        EXPECT_LE(AlphaAt(after[0], 2, 2), 5);
        EXPECT_LE(AlphaAt(after[0], 40, 10), 5);
        EXPECT_LE(AlphaAt(after[0], 10, 40), 5);
        // File names count sheets from 1 and the vector counts from 0, so 00001050.data_1.png is
        // after[0] and the untouched sheets start at 1. These are compared exactly, without the
        // tolerance used above.
        for (std::size_t n = 1; n < after.size(); ++n)
            EXPECT_EQ(after[n].bgra, before[n].bgra) << n;

        ASSERT_EQ(RunCli({"restore", "--game", game.folder()}).nExitCode, 0);
        EXPECT_EQ(Snapshot(game.path()), original);
    }
}

// All sheets: the BMPs render writes, imported unedited, make exactly the
// font entry generate makes with the same face.
TEST(ImportCommand, RendersSheetsImportedGiveTheFontGenerateMakes) {
    TK_SKIP_WITHOUT_TEST_FACES();
    // Two separate copies of the same sample, so that import and generate start from equal
    // archives and neither works on the other's result.
    TempDir imported, generated, sheets;
    CopySample(imported);
    CopySample(generated);
    ASSERT_EQ(RunCli({"render", "--font", kFaceUMingTW, "--out", sheets.folder()}).nExitCode, 0);
    CliResult run = RunCli(Import(imported, sheets, {"--json"}));
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    EXPECT_EQ(Parse(run.strOut)["imported_sheets"].items.size(), 27u);
    ASSERT_EQ(RunCli({"generate", "--game", generated.folder(), "--charset", "traditional",
                      "--font", kFaceUMingTW, "--quiet"})
                  .nExitCode,
              0);
    std::vector<Bytes> a = ReadAllEntries(imported.folder());
    std::vector<Bytes> b = ReadAllEntries(generated.folder());
    ASSERT_EQ(a.size(), b.size());
    // Only the font entry has to match. EXPECT_TRUE on the comparison keeps the bytes of both
    // entries out of the failure message.
    EXPECT_TRUE(a[FONT_ENTRY_INDEX] == b[FONT_ENTRY_INDEX]);
}

// Each case fills an empty sheets folder through `make` and runs the import on one shared game. A
// refusal means exit code 1, the `expected` text on stderr, nothing on stdout and a game folder
// equal to its first snapshot.
TEST(ImportCommand, AWrongSheetIsRefusedWithItsNameAndTheFolderStaysAsItWas) {
    struct Case {
        const char* what;
        std::function<void(const TempDir&)> make;
        std::vector<std::string> extra;
        std::string expected;  // in the message
    } cases[] = {
        {"wrong size",
         [](const TempDir& d) {
             // One row short, 2048 x 255, so the name is right and only the size can be the reason
             // for the refusal.
             WriteSquarePng(d / "00001050.data_2.png", 1, kWidth, kHeight - 1);
         },
         {},
         "00001050.data_2.png"},
        {"wrong name",
         [](const TempDir& d) { WriteSquarePng(d / "sheet_1.png", 1); },
         {},
         "sheet_1.png"},
        {"number past the font's sheets",
         [](const TempDir& d) { WriteSquarePng(d / "00001050.data_28.png", 1); },
         {},
         "00001050.data_28.png"},
        {"colour without alpha",
         [](const TempDir& d) { WriteSquarePng(d / "00001050.data_1.png", 3); },
         {},
         "00001050.data_1.png"},
        {"24-bit bitmap",
         [](const TempDir& d) {
             Bytes pixels(std::size_t(kWidth) * kHeight * 4, 0);
             WriteSheetBitmap(pixels, kWidth, kHeight, d / "00001050.data_3.bmp").ok();
             Bytes file = ReadFileBytes(d / "00001050.data_3.bmp");
             // Byte 28 is the low byte of the bit count in a BMP: 14 bytes of file header, then 14
             // into the info header. Only the header changes; the pixel data stays as
             // WriteSheetBitmap wrote it.
             file[28] = 24;
             WriteFileBytes(d / "00001050.data_3.bmp", file);
         },
         {},
         "00001050.data_3.bmp"},
        {"not an image",
         [](const TempDir& d) {
             Bytes junk(100, 7);
             WriteFileBytes(d / "00001050.data_4.png", junk);
         },
         {},
         "00001050.data_4.png"},
        {"two files for one sheet",
         [](const TempDir& d) {
             // Both files have the right size and a valid name, so the clash over sheet 5 is what
             // is refused. The expected text has no extension and therefore matches whichever of
             // the two the message names.
             WriteSquarePng(d / "00001050.data_5.png", 1);
             Bytes pixels(std::size_t(kWidth) * kHeight * 4, 0);
             WriteSheetBitmap(pixels, kWidth, kHeight, d / "00001050.data_5.bmp").ok();
         },
         {},
         "00001050.data_5"},
        {"a small PNG whose header claims a huge picture",
         [](const TempDir& d) {
             // Refused by its header: its pixels, far too few, are never decoded.
             WriteSquarePng(d / "00001050.data_6.png", 1);
             Bytes file = ReadFileBytes(d / "00001050.data_6.png");
             const std::uint8_t huge[8] = {0, 0, 0x20, 0, 0, 0, 0x20, 0};  // 8192 x 8192
             // In a PNG the width and then the height start at byte 16, after the 8-byte signature
             // and the length and type of the IHDR chunk. Both are big-endian, so 00 00 20 00 is
             // 0x2000 = 8192. The chunk's CRC is not updated, and the message must still be the
             // one about the size.
             std::copy(std::begin(huge), std::end(huge), file.begin() + 16);
             WriteFileBytes(d / "00001050.data_6.png", file);
         },
         {},
         "尺寸是 8192×8192"},
        {"a bitmap whose header claims another size",
         [](const TempDir& d) {
             Bytes pixels(std::size_t(kWidth) * kHeight * 4, 0);
             WriteSheetBitmap(pixels, kWidth, kHeight, d / "00001050.data_7.bmp").ok();
             Bytes file = ReadFileBytes(d / "00001050.data_7.bmp");
             const std::uint8_t rows[4] = {0, 0x20, 0, 0};  // 8192, bottom up
             // A BMP keeps its height at byte 22, little-endian, so 00 20 00 00 is 8192; a
             // positive height means rows run bottom up. The width at byte 18 is left alone, which
             // is why the message must say 2048×8192.
             std::copy(std::begin(rows), std::end(rows), file.begin() + 22);
             WriteFileBytes(d / "00001050.data_7.bmp", file);
         },
         {},
         "尺寸是 2048×8192"},
        {"a file larger than a sheet can be",
         [](const TempDir& d) {
             // Sparse: it takes no room, and is refused without being read.
             WriteFileBytes(d / "00001050.data_8.bmp", Bytes());
             // resize_file needs an existing file, hence the empty write first. 1 << 30 bytes is
             // 512 times the 2,097,152 bytes of pixels in a real sheet.
             fs::resize_file(d / "00001050.data_8.bmp", std::uintmax_t(1) << 30);
         },
         {},
         "文件太大"},
        {"no sheets at all", [](const TempDir&) {}, {}, "没有字形表"},
        {"a sheet asked for that is not there",
         [](const TempDir& d) { WriteSquarePng(d / "00001050.data_1.png", 1); },
         {"--sheet", "6"},
         "第 6 张"},
    };
    // One game serves all the cases. That works because a refused import leaves it unchanged,
    // which is checked after every run, so each case starts from the same folder.
    TempDir game;
    CopySample(game);
    const auto original = Snapshot(game.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir sheets;
        c.make(sheets);
        CliResult run = RunCli(Import(game, sheets, c.extra));
        EXPECT_EQ(run.nExitCode, 1) << run.strErr;
        EXPECT_NE(run.strErr.find(c.expected), std::string::npos) << run.strErr;
        EXPECT_TRUE(run.strOut.empty()) << run.strOut;
        EXPECT_EQ(Snapshot(game.path()), original);
    }
}

// A modder's sheets kept in the working folder under the names the job
// writes there are read, never removed: the job removes only its own files.
TEST(ImportCommand, SheetsKeptInTheWorkingFolderStay) {
    // `sheets` is appended to game.folder() as plain text, so the folder must end in a separator
    // for the path to land inside the game.
    struct Case {
        const char* what;
        const char* sheets;  // the folder as given, inside the game folder
        std::vector<std::string> extra;
        int exitCode;
    } cases[] = {
        {"as the folder is named", "TEMPFONT", {}, 0},
        {"spelled another way", "./TEMPFONT/../TEMPFONT/", {}, 0},
        {"a dry run", "TEMPFONT", {"--dry-run"}, 0},
        {"work kept", "TEMPFONT", {"--keep-work"}, 0},
        {"a sheet refused", "TEMPFONT", {"--sheet", "6"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new game for each case, because the runs that succeed without --dry-run rewrite the
        // archive.
        TempDir game;
        CopySample(game);
        fs::create_directory(game.path() / "TEMPFONT");
        WriteSquarePng(game / "TEMPFONT/00001050.data_1.png", 1);
        Bytes pixels(std::size_t(kWidth) * kHeight * 4, 0);
        ASSERT_TRUE(
            WriteSheetBitmap(pixels, kWidth, kHeight, game / "TEMPFONT/00001050.data_2.bmp").ok());
        // The contents are kept, not just the names, so a sheet that was overwritten by the job
        // fails the test just as a removed one does.
        const Bytes png = ReadFileBytes(game / "TEMPFONT/00001050.data_1.png");
        const Bytes bmp = ReadFileBytes(game / "TEMPFONT/00001050.data_2.bmp");
        // Written out by hand because Import() takes the sheets from a TempDir of their own, while
        // here they lie inside the game folder.
        std::vector<std::string> args = {"import", "--game", game.folder(), "--sheets",
                                         game.folder() + c.sheets};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        CliResult run = RunCli(args);
        EXPECT_EQ(run.nExitCode, c.exitCode) << run.strErr;
        EXPECT_EQ(ReadFileBytes(game / "TEMPFONT/00001050.data_1.png"), png);
        EXPECT_EQ(ReadFileBytes(game / "TEMPFONT/00001050.data_2.bmp"), bmp);
    }
}

// The dry run does everything up to the rewrite and changes nothing; what it
// says the rewrite will do is what the real run then does to the archive.
TEST(DryRun, ChangesNothingAndTellsWhatTheRealRunThenDoes) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir game, sheets;
    CopySample(game);
    WriteSquarePng(sheets / "00001050.data_1.png", 2);
    const std::vector<std::string> generate = {"generate",    "--game", game.folder(), "--charset",
                                               "traditional", "--font", kFaceUKaiTW};
    // The order of the runs matters, as they share one game. The first leaves its font and its
    // backup for the second, and the last two each take a file out of that backup. Nothing is put
    // back between them, so the fourth run starts with both files gone and its message must name
    // BACKUP_ENTRY_FILE.
    struct Run {
        const char* what;
        std::vector<std::string> args;
        const char* lost = nullptr;  // a backup file removed first: the real run refuses
    } runs[] = {{"generate", generate},
                {"import", Import(game, sheets)},
                {"generate, backup incomplete", generate, BACKUP_RECORD_FILE},
                {"import, backup incomplete", Import(game, sheets), BACKUP_ENTRY_FILE}};
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        if (r.lost != nullptr) {
            // The dry run refuses as the real run does, and neither changes anything.
            fs::remove(game / (std::string(BACKUP_FOLDER) + r.lost));
            // Taken after the file is removed, so it describes the damaged state that all four
            // commands below have to leave alone. Comparing after each command shows whether the
            // dry run or the real one changed something.
            const auto before = Snapshot(game.path());
            for (bool json : {false, true}) {
                std::vector<std::string> real = r.args;
                if (json) real.push_back("--json");
                std::vector<std::string> dry = real;
                dry.push_back("--dry-run");
                CliResult tried = RunCli(dry);
                EXPECT_EQ(Snapshot(game.path()), before);
                CliResult refused = RunCli(real);
                EXPECT_EQ(Snapshot(game.path()), before);
                EXPECT_NE(refused.nExitCode, 0) << refused.strOut;
                EXPECT_NE(refused.strErr.find(r.lost), std::string::npos) << refused.strErr;
                // Exit code and both streams must be identical, in prose and in JSON, so a player
                // learns from the dry run exactly what the real run would answer.
                EXPECT_EQ(tried.nExitCode, refused.nExitCode) << tried.strOut;
                EXPECT_EQ(tried.strErr, refused.strErr);
                EXPECT_EQ(tried.strOut, refused.strOut);
            }
            // A refused run gives no plan, so the comparisons below do not apply to it.
            continue;
        }
        const auto before = Snapshot(game.path());
        std::vector<std::string> dry = r.args;
        dry.push_back("--dry-run");
        CliResult prose = RunCli(dry);
        ASSERT_EQ(prose.nExitCode, 0) << prose.strErr;
        EXPECT_NE(prose.strOut.find("试运行"), std::string::npos) << prose.strOut;
        // The dry run must announce itself as one and must not print the message that a new font
        // was made.
        EXPECT_EQ(prose.strOut.find("新字体制作成功"), std::string::npos) << prose.strOut;
        EXPECT_EQ(Snapshot(game.path()), before);
        dry.push_back("--json");
        // The plan comes from this second dry run. The folder is still equal to `before`, so the
        // real run below starts from the state that was planned for.
        CliResult planned = RunCli(dry);
        ASSERT_EQ(planned.nExitCode, 0) << planned.strErr;
        EXPECT_EQ(Snapshot(game.path()), before);
        JsonValue plan = Parse(planned.strOut);
        EXPECT_TRUE(plan["dry_run"].bValue);
        const JsonValue& changes = plan["changes"];

        CGameArchive old;
        // Opened before the real run and queried after it, so `old` supplies the places the
        // entries had before the rewrite. Opening it later would read the new index and make the
        // old_offset checks meaningless.
        ASSERT_TRUE(old.OpenIndex(IndexPathOf(game.folder())).ok());
        // Copied from r.args and not from `dry`, which by now carries --dry-run.
        std::vector<std::string> real = r.args;
        real.push_back("--json");
        CliResult done = RunCli(real);
        ASSERT_EQ(done.nExitCode, 0) << done.strErr;
        JsonValue report = Parse(done.strOut);
        EXPECT_EQ(plan["backup_needed"].bValue, report["backup_made"].bValue);
        const JsonValue& did = report["changes"];
        for (const char* figure : {"bytes_to_write", "index_bytes", "space_needed"})
            EXPECT_EQ(changes[figure].Unsigned(), did[figure].Unsigned()) << figure;
        ASSERT_EQ(changes["entries"].items.size(), did["entries"].items.size());

        // What the archive now holds is what was planned.
        CGameArchive now;
        ASSERT_TRUE(now.OpenIndex(IndexPathOf(game.folder())).ok());
        bool fontPlanned = false;
        for (const JsonValue& e : changes["entries"].items) {
            const std::uint32_t n = std::uint32_t(e["entry"].number);
            // The comparison binds before && and the result is collected with |=, so one matching
            // entry is enough. The font entry must be listed as replaced; being listed only as
            // moved does not count.
            fontPlanned |= n == FONT_ENTRY_INDEX && e["replaced"].bValue;
            EXPECT_EQ(now.Entry(n).m_nOffset, e["new_offset"].Unsigned()) << n;
            EXPECT_EQ(now.Entry(n).m_nStoredSize, e["new_stored_size"].Unsigned()) << n;
            EXPECT_EQ(old.Entry(n).m_nOffset, e["old_offset"].Unsigned());
        }
        EXPECT_TRUE(fontPlanned);
        // The planned size of each package file is checked against the file on disk after the real
        // run.
        for (const JsonValue& p : changes["packages"].items)
            EXPECT_EQ(fs::file_size(p["file"].text), p["new_size"].Unsigned()) << p["file"].text;
        // Every entry whose place changed was in the plan.
        for (std::uint32_t n = 0; n < now.EntryCount(); ++n) {
            // The loop over the plan showed that what was planned happened; this one shows the
            // reverse. If entry 5 moved from one offset to another without being in the plan,
            // `listed` stays false and the failure names 5.
            if (now.Entry(n).m_nOffset == old.Entry(n).m_nOffset) continue;
            bool listed = false;
            for (const JsonValue& e : changes["entries"].items) listed |= e["entry"].number == n;
            EXPECT_TRUE(listed) << n;
        }
    }
}
