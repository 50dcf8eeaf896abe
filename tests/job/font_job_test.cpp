// The whole job on fixture game folders: what changes, what must not, and
// failures that leave every file of the game folder as it was.
#include "job/font_job.h"

#include <gtest/gtest.h>
#include <squish.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "archive/byte_order.h"
#include "archive/container.h"
#include "archive/game_archive.h"
#include "common/archive_fixture.h"
#include "common/folder_snapshot.h"
#include "common/font_fixture.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "font/drawing/glyph_sheets.h"
#include "font/drawing/sheet_bitmap.h"
#include "font/font_file/font_pieces.h"
#include "job/font_backup.h"
#include "job/font_restore.h"
#include "job/game_folder_access.h"
#include "job/working_files_record.h"
#include "support/resources.h"
#include "support/texts.h"

namespace {
// Little-endian archives, unless a test names its own order.
constexpr ArchiveByteOrder order = ArchiveByteOrder::Little();
}  // namespace

namespace fs = std::filesystem;

namespace {

// A front end with no screen: it writes down the steps in the order the job reports them and
// ignores the progress of the sheets.
class ScriptedFrontEnd final : public JobFrontEnd {
  public:
    std::vector<JobStep> steps;

    void OnStep(JobStep step) override { steps.push_back(step); }
    void OnSheets(std::uint32_t, std::uint32_t) override {}
};

// Four textures in two bundles, one of each kind the game uses.
Bytes FontFile(ArchiveByteOrder fontOrder = order) {
    FixtureTexture dxt1;
    dxt1.nFormatCode = 0x59;
    FixtureTexture dxt3 = dxt1;
    dxt3.nFormatCode = 7;
    dxt3.bLongHeader = true;
    FixtureTexture dxt5 = dxt1;
    dxt5.nFormatCode = 8;
    FixtureTexture rgba = dxt1;
    rgba.nFormatCode = 0;
    return BuildFontPiece({FixtureBundle{{dxt5, dxt1}, 12}, FixtureBundle{{dxt3, rgba}, 8}}, 16,
                          fontOrder)
        .bytes;
}

JobSettings SettingsFor(const TempDir& game) {
    JobSettings settings;
    settings.strGameFolder = game.folder();
    settings.glyphs.strFaceName = "AR PL UKai TW";
    settings.bSimplified = false;
    return settings;
}

// Alpha of a decoded texture against the sheet it came from.
double AlphaPsnr(const Bytes& piece, const TextureRecord& record, const Bytes& sheetBgra) {
    // Decodes the texture one 4 x 4 block at a time and compares only alpha with the sheet, so
    // colour errors do not count. Width and height must be multiples of 4, since w / 4 and h / 4
    // drop any rest. The result is in decibels, higher for a closer match.
    const std::uint8_t* data = piece.data() + record.DataOffset();
    double error = 0;
    std::uint32_t w = record.nWidth, h = record.nHeight;
    // RGBA32 falls through to kDxt5 here, but its branch below does not hand the flags to squish.
    int flags = record.kind == TEXTURE_KIND_DXT1   ? squish::kDxt1
                : record.kind == TEXTURE_KIND_DXT3 ? squish::kDxt3
                                                   : squish::kDxt5;
    // A DXT1 block holds its 16 pixels in 8 bytes, DXT3 and DXT5 blocks in 16. In a 2048-wide DXT1
    // texture a row has 512 blocks, so block (1, 1) starts at (512 + 1) * 8 = 4104.
    std::size_t blockBytes = record.kind == TEXTURE_KIND_DXT1 ? 8 : 16;
    for (std::uint32_t by = 0; by < h / 4; ++by) {
        for (std::uint32_t bx = 0; bx < w / 4; ++bx) {
            std::uint8_t rgba[64];
            if (record.kind == TEXTURE_KIND_RGBA32) {
                // Uncompressed pixels lie row by row in the order blue, green, red, alpha. The
                // index turns them into squish's order: c = 0 takes byte 2, c = 2 takes byte 0,
                // and alpha stays at 3.
                for (int i = 0; i < 16; ++i)
                    for (int c = 0; c < 4; ++c)
                        rgba[i * 4 + c] = data[((by * 4 + i / 4) * w + bx * 4 + i % 4) * 4 +
                                               (c == 3 ? 3 : 2 - c)];
            } else {
                squish::Decompress(rgba, data + (by * (w / 4) + bx) * blockBytes, flags);
            }
            for (int i = 0; i < 16; ++i) {
                // Pixel i of the block sits at row i / 4 and column i % 4: i = 6 is row 1, column
                // 2. Byte 3 of a sheet pixel is its alpha.
                double want = sheetBgra[((by * 4 + i / 4) * w + bx * 4 + i % 4) * 4 + 3];
                // DXT1 alpha is a single bit, so the sheet is cut at the middle first: 127 counts
                // as 0 and 128 as 255. Without this the soft edges of the glyphs would count as
                // errors.
                if (record.kind == TEXTURE_KIND_DXT1) want = want >= 128 ? 255 : 0;
                double d = rgba[i * 4 + 3] - want;
                error += d * d;
            }
        }
    }
    double mse = error / (double(w) * h);
    // A perfect match would divide by zero, so it gets a fixed 99. Otherwise a mean square error
    // of 65 gives about 30 dB and one of 2 about 45 dB.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace

TEST(FontJob, ReplacesEveryTextureAndNothingElseInBothByteOrders) {
    TK_SKIP_WITHOUT_TEST_FACES();
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        // Hides the file's little-endian constant, so the helpers called below work in this pass's
        // order.
        const ArchiveByteOrder order(big);
        TempDir game;
        Bytes font = FontFile(order);
        Bytes stored = ContainerOf(font, order);
        FixtureArchive fixture = SimpleArchive({600, 500, 150}, &stored);
        // The archive takes its order from this flag, while the font and its container were built
        // with order; the two have to agree.
        fixture.bBigEndian = big;
        WriteFixtureArchive(fixture, game.folder());
        std::vector<Bytes> before = ReadAllEntries(game.folder());
        fs::create_directory(game.path() / MARKER_FILE_NAME);  // keep the sheets to compare with

        ScriptedFrontEnd frontEnd;
        JobSettings settings = SettingsFor(game);
        // The marker has to be there before this line, because the clean-up setting is worked out
        // from it here.
        settings.bCleanUp = !MarkerFilePresent(game.folder(), SystemFileOps());
        auto [status, report] = RunFontJob(settings, frontEnd, SystemFileOps());
        ASSERT_TRUE(status.ok()) << status.message();
        EXPECT_EQ(report.nTexturesReplaced, 4u);
        // The sheets follow the character list and not the font: 27 are drawn although the font
        // has only four textures.
        EXPECT_EQ(report.coverage.nSheets, 27u);
        EXPECT_TRUE(report.bBackupMade);

        std::vector<Bytes> after = ReadAllEntries(game.folder());
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t n = 0; n < before.size(); ++n)
            if (n != FONT_ENTRY_INDEX) {
                ASSERT_EQ(after[n], before[n]) << n;
            }

        Bytes newFont;
        ASSERT_TRUE(UnpackContainer(after[FONT_ENTRY_INDEX], order, newFont).ok());
        // The byte-by-byte comparison below indexes both fonts with the same offsets, so it needs
        // equal sizes.
        ASSERT_EQ(newFont.size(), font.size());
        PieceTextures piece;
        piece.m_order = order;
        piece.m_pData = newFont;
        ASSERT_TRUE(ListPieceTextures(piece).ok());
        ASSERT_EQ(piece.m_nTextureCount, 4u);
        // Outside the textures' byte 2 and pixel data, the font file is as it was.
        std::vector<bool> mayChange(font.size(), false);
        for (std::uint32_t n = 1; n <= 4; ++n) {
            TextureRecord record;
            ASSERT_TRUE(
                GetTextureLayout(newFont, piece.m_anTextureOffsets[n - 1], order, record).ok());
            mayChange[record.nOffset + 2] = true;
            for (std::uint64_t i = record.DataOffset();
                 i < record.DataOffset() + TextureDataSize(record); ++i)
                mayChange[i] = true;
            Bytes sheet = ReadFileBytes(game.folder() + TEMP_FONT_FOLDER + SheetFileName(n));
            Bytes pixels(sheet.begin() + 54, sheet.begin() + 54 + 2048 * 256 * 4);
            // DXT3 keeps 4 bits of alpha, so its levels are 17 apart and rounding to the nearest
            // is off by at most 8; even an error of 8 everywhere gives a mean square of 64 and
            // 30.07 dB. DXT5 interpolates between 8-bit end points chosen per block, so it is held
            // to 45.
            EXPECT_GT(AlphaPsnr(newFont, record, pixels),
                      record.kind == TEXTURE_KIND_DXT5 ? 45.0 : 30.0)
                << n;
        }
        // Covers the rest of the texture headers and whatever lies between the textures; a failure
        // prints the offset of the first difference.
        for (std::size_t i = 0; i < font.size(); ++i)
            if (!mayChange[i]) {
                ASSERT_EQ(newFont[i], font[i]) << i;
            }
        EXPECT_TRUE(
            fs::exists(game.path() / TEMP_FONT_FOLDER));  // the marker kept the working folders
    }
}

// The archive a job writes depends on nothing but the game and the face:
// not on the thread count, nor on whether the working folders are kept. The
// kept folder holds what each step made: the list, the sheets as the
// rasteriser writes them, the edited piece and the replacement entry.
TEST(FontJob, ArchiveBytesDoNotDependOnThreadsOrKeptWorkingFolders) {
    TK_SKIP_WITHOUT_TEST_FACES();
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        const ArchiveByteOrder order(big);
        Bytes stored = ContainerOf(FontFile(order), order);
        FixtureArchive fixture = SimpleArchive({600, 500, 150}, &stored);
        fixture.bBigEndian = big;

        struct Run {
            const char* name;
            bool bKeep;
            unsigned nThreads;
        };
        const Run runs[] = {
            {"default", false, 0}, {"kept, one thread", true, 1}, {"three threads", false, 3}};
        // One reference for each byte order: the first run fills it and the later runs are held to
        // it.
        std::map<std::string, Bytes> first;
        for (const Run& run : runs) {
            SCOPED_TRACE(run.name);
            TempDir game;
            WriteFixtureArchive(fixture, game.folder());
            JobSettings settings = SettingsFor(game);
            settings.bCleanUp = !run.bKeep;
            settings.glyphs.nThreads = run.nThreads;
            ScriptedFrontEnd frontEnd;
            auto [status, report] = RunFontJob(settings, frontEnd, SystemFileOps());
            ASSERT_TRUE(status.ok()) << status.message();
            EXPECT_EQ(report.nTexturesReplaced, 4u);
            std::map<std::string, Bytes> archive;
            for (const char* name : {"DATA0.TRW", "DATA1.TRW", "DATA2.TRW", "DATA3.TRW"})
                archive[name] = ReadFileBytes(game.path() / name);
            if (first.empty()) {
                first = archive;
                // Equal archives alone would also come from a job that writes nothing, so the
                // first run must show a changed font entry.
                EXPECT_NE(ReadAllEntries(game.folder())[FONT_ENTRY_INDEX], stored);
            } else {
                EXPECT_TRUE(archive == first);
            }
            EXPECT_EQ(fs::exists(game.path() / TEMP_FONT_FOLDER), run.bKeep);
            if (!run.bKeep) continue;

            const fs::path work = game.path() / TEMP_FONT_FOLDER;
            std::set<std::string> names;
            for (const auto& entry : fs::directory_iterator(work))
                names.insert(entry.path().filename().string());
            std::set<std::string> expected{"chars.txt", "00001050.bin", "00001050.data",
                                           WORKING_FILES_RECORD_NAME};
            for (std::uint32_t n = 1; n <= 27; ++n) expected.insert(SheetFileName(n));
            EXPECT_EQ(names, expected);
            std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
            ASSERT_TRUE(list.has_value());
            EXPECT_EQ(ReadFileBytes(work / "chars.txt"), Bytes(list->begin(), list->end()));
            Bytes entry = ReadFileBytes(work / "00001050.bin");
            EXPECT_EQ(entry, ReadAllEntries(game.folder())[FONT_ENTRY_INDEX]);
            Bytes piece;
            ASSERT_TRUE(UnpackContainer(entry, order, piece).ok());
            EXPECT_EQ(ReadFileBytes(work / "00001050.data"), piece);
            // The sheets are the rasteriser's own files.
            TempDir sheets;
            GlyphCoverageReport coverage;
            // Draws the sheets again with the same glyph settings but without the job, so a sheet
            // that the job altered after drawing would show up.
            ASSERT_TRUE(RenderGlyphSheetsFromList(settings.glyphs, *list, GAME_SHEET_GEOMETRY,
                                                  sheets.folder(), coverage)
                            .ok());
            for (std::uint32_t n = 1; n <= 27; ++n)
                ASSERT_EQ(ReadFileBytes(work / SheetFileName(n)),
                          ReadFileBytes(sheets.path() / SheetFileName(n)))
                    << n;
            // The next start's clean-up knows them all for the tool's own.
            ASSERT_TRUE(RemoveWorkingFolders(game.folder(), SystemFileOps()).ok());
            EXPECT_FALSE(fs::exists(work));
        }
    }
}

TEST(FontJob, RunningTwiceKeepsPackageSizesAndRestoreBringsTheOriginalBack) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir game;
    Bytes stored = ContainerOf(FontFile(), order);
    WriteFixtureArchive(SimpleArchive({600, 500, 150}, &stored), game.folder());
    Bytes original = ReadAllEntries(game.folder())[FONT_ENTRY_INDEX];

    std::vector<std::uintmax_t> sizes;
    // Run 0 starts from the untouched game and makes the backup; run 1 finds the font already
    // replaced and the backup in place.
    for (int run = 0; run < 2; ++run) {
        ScriptedFrontEnd frontEnd;
        auto [status, report] = RunFontJob(SettingsFor(game), frontEnd, SystemFileOps());
        ASSERT_TRUE(status.ok());
        EXPECT_EQ(report.bBackupMade, run == 0);  // a second run keeps the first backup
        EXPECT_FALSE(fs::exists(game.path() / TEMP_FONT_FOLDER));
        EXPECT_FALSE(fs::exists(game.path() / PLUGIN_FOLDER));
        std::uintmax_t size = fs::file_size(game.path() / "DATA2.TRW");
        if (run == 1) {
            EXPECT_EQ(size, sizes.back());
        }
        sizes.push_back(size);
    }
    // Shows that the font really differs before the restore; without it the equality below would
    // prove nothing.
    EXPECT_NE(ReadAllEntries(game.folder())[FONT_ENTRY_INDEX], original);
    RestoreReport restored;
    ASSERT_TRUE(
        RestoreGame(game.folder(), RestoreMode::kFontOnly, restored, nullptr, SystemFileOps())
            .ok());
    EXPECT_EQ(ReadAllEntries(game.folder())[FONT_ENTRY_INDEX], original);
    // A font-only restore leaves the backup where it is, so it can be used again.
    EXPECT_TRUE(BackupExists(game.folder(), SystemFileOps()));
}

TEST(FontJob, FailuresNameTheStepAndLeaveTheGameFolderAlone) {
    TK_SKIP_WITHOUT_TEST_FACES();
    struct Case {
        const char* name;
        std::function<Bytes()> font;  // stored bytes of entry 1050
        // Runs after the archive is on disk, so a case can damage the folder or change the
        // settings.
        std::function<void(const TempDir&, JobSettings&)> setUp;
        const char* message;
    };
    const Case cases[] = {
        {"unknown face", [] { return ContainerOf(FontFile(), order); },
         [](const TempDir&, JobSettings& s) { s.glyphs.strFaceName = "没有这种字体"; },
         "找不到字体：没有这种字体"},
        {"missing package file", [] { return ContainerOf(FontFile(), order); },
         [](const TempDir& g, JobSettings&) { fs::remove(g.path() / "DATA2.TRW"); },
         "数据文件逻辑错误，无法找到文件！"},
        {"corrupt container",
         [] {
             Bytes c = ContainerOf(FontFile(), order);
             // Reading and writing in the archive's order raises the number itself by one: 5000
             // would become 5001. The packed data stay the same, so only the declared size is
             // wrong.
             order.Write32(c.data() + 4,
                           order.Read32(c.data() + 4) + 1);  // declared size off by one
             return c;
         },
         [](const TempDir&, JobSettings&) {}, "解开字库失败"},
        {"font as a piece table",
         [] {
             // The font in the table is a good one; only its wrapping is not the container the job
             // expects.
             return PieceTableOf({FontFile(), Bytes(100, 1)}, order);
         },
         [](const TempDir&, JobSettings&) {}, "找不到可替换的字形纹理"},
        {"font as plain data", [] { return FontFile(); }, [](const TempDir&, JobSettings&) {},
         "找不到可替换的字形纹理"},
        {"font without textures", [] { return ContainerOf(PatternBytes(5000, 3), order); },
         [](const TempDir&, JobSettings&) {}, "绘制字形失败：字库里没有找到可替换的字形纹理"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir game;
        Bytes stored = c.font();
        WriteFixtureArchive(SimpleArchive({600, 500, 150}, &stored), game.folder());
        JobSettings settings = SettingsFor(game);
        // Comes before the snapshot, as one case deletes a package file; otherwise that deletion
        // would count as the job's doing.
        c.setUp(game, settings);
        std::map<std::string, Bytes> before = Snapshot(game.path());
        ScriptedFrontEnd frontEnd;
        Status status = RunFontJob(settings, frontEnd, SystemFileOps()).status;
        EXPECT_FALSE(status.ok());
        EXPECT_NE(WithoutValueMarks(status.message()).find(c.message), std::string::npos)
            << status.message();
        EXPECT_EQ(Snapshot(game.path()), before);
        // Each of these failures has to come before the backup, so not even an empty backup folder
        // may be left behind.
        EXPECT_FALSE(fs::exists(game.path() / BACKUP_FOLDER));
        EXPECT_FALSE(fs::exists(game.path() / TEMP_FONT_FOLDER));
    }
}
