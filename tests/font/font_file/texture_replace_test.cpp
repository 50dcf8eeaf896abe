/*
 * Exercises texture replacement end to end: fixture pieces, sheet bitmaps and converter scripts
 * are written into temporary folders, the replacement runs, and the files left on disk are
 * compared byte by byte with the originals. A typical test builds a piece, writes sheets beside
 * it, calls Replace() and then passes the old and new bytes to ExpectChangesOnlyIn(), so a stray
 * write anywhere in the piece shows up. Compressed results are also decoded and held against the
 * sheet. The later tests put shell scripts in the converter's place to check its arguments, its
 * output and its failures. Scripts, symlinks and /proc make the suite depend on a Linux-like
 * system.
 */
#include "font/font_file/texture_replace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/archive_fixture.h"
#include "common/font_fixture.h"
#include "common/piece_files.h"
#include "common/temp_dir.h"
#include "font/drawing/sheet_bitmap.h"
#include "font/dxt/dxt_test_support.h"
#include "font/font_file/external_converter.h"

namespace fs = std::filesystem;

namespace {

// Tests that do not run in both byte orders use little-endian pieces; the
// suite below that does has its own `order`.
constexpr ArchiveByteOrder order = ArchiveByteOrder::Little();

// A sheet's name is the whole piece name plus an underscore, the texture's number counted from 1,
// and .bmp. Sheet 00001050.data_3.bmp therefore belongs to recordOffsets[2].
constexpr const char* kPiece = "00001050.data";

// Half-open span of byte offsets in a piece: nStart = 8 with nCount = 4 covers bytes 8 to 11.
struct Range {
    std::uint64_t nStart;
    std::uint64_t nCount;
};

// Every byte that differs lies in one of `allowed`, and the length is kept.
void ExpectChangesOnlyIn(const Bytes& before, const Bytes& after,
                         const std::vector<Range>& allowed) {
    // The loop indexes both buffers with one counter, so the sizes must match first. A failed
    // ASSERT leaves only this helper; the calling test carries on with its next statement.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
        bool inside = std::any_of(allowed.begin(), allowed.end(), [&](const Range& r) {
            return i >= r.nStart && i < r.nStart + r.nCount;
        });
        // Being listed in a range permits a change but does not demand one, so callers check the
        // new content separately.
        ASSERT_TRUE(inside) << "byte " << i << " changed";
    }
}

// The caller must keep start + count within the buffer: there is no check, and iterators past the
// end are undefined behaviour.
Bytes Slice(const Bytes& bytes, std::uint64_t start, std::uint64_t count) {
    return Bytes(bytes.begin() + std::ptrdiff_t(start),
                 bytes.begin() + std::ptrdiff_t(start + count));
}

// Header length 8 for every fixture texture made by MakeTexture().
std::uint64_t DataOf(const FixturePiece& piece, std::size_t i) {
    return piece.recordOffsets[i] + 8;
}

// The script needs both the interpreter line and the owner's execute permission to be started
// directly as a program. The permissions call replaces the mode, leaving read, write and execute
// for the owner alone.
void WriteScript(const std::string& path, const std::string& body) {
    std::string text = "#!/bin/sh\n" + body + "\n";
    WriteFileBytes(path, ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    fs::permissions(path, fs::perms::owner_all);
}

// Uses one folder for both folder arguments, so pieces and sheets lie side by side. The byte order
// has no default and must match the one the fixture was built with.
Status Replace(const TempDir& dir, ArchiveByteOrder pieceOrder,
               TextureReplaceReport* report = nullptr,
               const TextureReplaceOptions& options = TextureReplaceOptions(),
               const std::function<void(std::uint32_t)>& onProgress = {}) {
    return ReplaceTexturesInPieceFiles(dir.folder(), dir.folder(), pieceOrder, options, report,
                                       onProgress);
}

// Runs each TEST_P once per byte order. Inside those tests the member `order` hides the namespace
// constant of the same name, so the same expression follows the parameter there and stays
// little-endian in plain TESTs.
class ReplaceByteOrders : public ::testing::TestWithParam<bool> {
  protected:
    const ArchiveByteOrder order{GetParam()};
};

// The lambda replaces the numeric suffix of the test names. GoogleTest accepts only letters,
// digits and underscores in such a suffix, and the two must differ.
INSTANTIATE_TEST_SUITE_P(TextureReplace, ReplaceByteOrders, ::testing::Values(false, true),
                         [](const auto& info) {
                             return info.param ? "BigEndian" : "LittleEndian";
                         });

// ---- Which textures change, and how ----

TEST_P(ReplaceByteOrders, OnlyTexturesWithASheetChange) {
    // Three textures meet sheets 1, 3 and 4: the first and third are replaced, the second has no
    // sheet, and sheet 4 matches no texture and must be neither counted nor removed.
    TempDir dir;
    FixturePiece fixture =
        BuildFontPiece({UniformBundle(3, MakeTexture(0, 4, 3))}, 16, order);  // 16 x 8 RGBA32
    WriteFileBytes(dir / kPiece, fixture.bytes);
    Bytes sheet1 = SheetPixels(16, 8, 1), sheet3 = SheetPixels(16, 8, 3);
    WriteSheetFile(dir / "00001050.data_1.bmp", sheet1, 16, 8);
    WriteSheetFile(dir / "00001050.data_3.bmp", sheet3, 16, 8);
    WriteSheetFile(dir / "00001050.data_4.bmp", SheetPixels(16, 8, 4), 16, 8);  // above the count

    TextureReplaceReport report;
    std::vector<std::uint32_t> progress;
    Status s =
        Replace(dir, order, &report, {}, [&](std::uint32_t done) { progress.push_back(done); });
    ASSERT_TRUE(s.ok()) << s.message();

    EXPECT_EQ(report.nPieces, 1u);
    EXPECT_EQ(report.nReplaced, 2u);
    EXPECT_EQ(report.nWithoutSheet, 1u);
    EXPECT_EQ(report.nRefused, 0u);
    // Progress carries the running count of textures handled, including the one without a sheet,
    // which is why it reaches 3 although only two are replaced.
    EXPECT_EQ(progress, (std::vector<std::uint32_t>{1, 2, 3}));
    Bytes after = ReadFileBytes(dir / kPiece);
    EXPECT_EQ(Slice(after, DataOf(fixture, 0), sheet1.size()), sheet1);
    EXPECT_EQ(Slice(after, DataOf(fixture, 2), sheet3.size()), sheet3);
    // Byte 2 of a record holds the texture's shape and may be rewritten along with the pixels.
    // Each pixel range is 16 * 8 * 4 = 512 bytes; the second record and all other bytes of the
    // piece must stay as they were.
    ExpectChangesOnlyIn(fixture.bytes, after,
                        {{fixture.recordOffsets[0] + 2, 1},
                         {DataOf(fixture, 0), sheet1.size()},
                         {fixture.recordOffsets[2] + 2, 1},
                         {DataOf(fixture, 2), sheet3.size()}});
    EXPECT_TRUE(fs::exists(dir / "00001050.data_4.bmp"));
}

TEST_P(ReplaceByteOrders, SheetShapeAndRowOrder) {
    const bool big = GetParam();
    // Byte 2 packs the exponents of width and height into its two halves, and the halves trade
    // places between byte orders. A 2048 x 256 texture has exponents 11 and 8, giving 0x8B
    // little-endian and 0xB8 big-endian; a 1024 x 512 sheet has the same 524288 pixels but
    // exponents 10 and 9, giving 0x9A and 0xA9.
    struct Case {
        const char* name;
        std::uint32_t width, height;
        bool bottomUp;
        bool taken;
        std::uint8_t byte2;  // as stored in this byte order
    } cases[] = {
        {"same size", 2048, 256, false, true, std::uint8_t(big ? 0xB8 : 0x8B)},
        {"same pixel count", 1024, 512, false, true, std::uint8_t(big ? 0xA9 : 0x9A)},
        {"bottom to top", 2048, 256, true, true, std::uint8_t(big ? 0xB8 : 0x8B)},
        {"one row short", 2048, 255, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FixturePiece fixture = BuildFontPiece({UniformBundle(1, MakeTexture(0, 11, 8))}, 16, order);
        WriteFileBytes(dir / kPiece, fixture.bytes);
        Bytes pixels = SheetPixels(c.width, c.height, 9);
        // `pixels` describes the image from the top row down whichever way the file stores it. The
        // bottom-to-top case is later compared with the same buffer, so the replacement has to
        // turn the rows round.
        WriteSheetFile(dir / "00001050.data_1.bmp", pixels, c.width, c.height, c.bottomUp);

        // An RGBA32 texture is copied as it is: a converter that fails must never run.
        TempDir work;
        WriteScript(work / "fail.sh", "exit 1");
        TextureReplaceOptions options;
        options.strConverterPath = work / "fail.sh";
        options.strWorkFolder = work.folder();
        TextureReplaceReport report;
        Status s = Replace(dir, order, &report, options);
        ASSERT_TRUE(s.ok()) << s.message();

        Bytes after = ReadFileBytes(dir / kPiece);
        // A sheet of the wrong size is refused without failing the run: the status is still ok,
        // the report counts it, and the piece stays identical. Here 2048 x 255 falls 2048 pixels
        // short.
        if (!c.taken) {
            EXPECT_EQ(report.nRefused, 1u);
            EXPECT_EQ(after, fixture.bytes);
            continue;
        }
        EXPECT_EQ(report.nReplaced, 1u);
        EXPECT_EQ(after[fixture.recordOffsets[0] + 2], c.byte2);
        EXPECT_TRUE(Slice(after, DataOf(fixture, 0), pixels.size()) == pixels);
        ExpectChangesOnlyIn(
            fixture.bytes, after,
            {{fixture.recordOffsets[0] + 2, 1}, {DataOf(fixture, 0), pixels.size()}});
    }
}

// Decoded blocks show the sheet: white where it is visible, its alpha within
// what the variant can hold.
void ExpectShowsSheet(const Bytes& bgra, const std::uint8_t* blocks, std::uint32_t width,
                      std::uint32_t height, int variant) {
    Bytes rgba = DecodeDxtLevel(blocks, width, height, variant);
    // DXT3 stores alpha in 4 bits, so its levels lie 17 apart and rounding to the nearest can be
    // off by 8; 9 leaves a little room. DXT5 interpolates between two 8-bit end points and is held
    // to 4.
    int tolerance = variant == 5 ? 4 : 9;
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
        int a = bgra[i + 3], d = rgba[i + 3];
        // DXT1 has one bit of alpha, so a pixel is either opaque or clear. Only values well to
        // either side are checked; from 64 to 191 either outcome is accepted.
        if (variant == 1) {
            if (a >= 192) {
                ASSERT_EQ(d, 255) << "pixel " << i / 4;
            }
            if (a < 64) {
                ASSERT_EQ(d, 0) << "pixel " << i / 4;
            }
        } else {
            ASSERT_LE(std::abs(a - d), tolerance) << "pixel " << i / 4;
        }
        // Colour means nothing where the decoded pixel is fully transparent, as DXT1 yields there.
        // Taking the minimum of the three channels makes the check independent of the BGRA and
        // RGBA orders of the two buffers.
        if (d > 0) {
            ASSERT_GE(std::min({rgba[i], rgba[i + 1], rgba[i + 2]}), 248) << "pixel " << i / 4;
        }
    }
}

// Codes 0x59 and 6 both lead to DXT1, at half a byte per pixel: 2048 * 256 / 2 = 262144. Codes 7
// and 8 lead to DXT3 and DXT5, at one byte per pixel: 524288.
TEST(ReplaceTexture, DxtKindsTakeTheirSizeAndShowTheSheet) {
    struct Case {
        std::uint8_t code;
        int variant;
        std::uint64_t size;
    } cases[] = {{0x59, 1, 262144}, {6, 1, 262144}, {7, 3, 524288}, {8, 5, 524288}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        TempDir dir;
        FixturePiece fixture =
            BuildFontPiece({UniformBundle(1, MakeTexture(c.code, 11, 8))}, 16, order);
        ASSERT_EQ(fixture.bytes.size(), 16 + 28 + 8 + 8 + c.size + 12 + 16);
        WriteFileBytes(dir / kPiece, fixture.bytes);
        Bytes pixels = SheetPixels(2048, 256, c.code);
        WriteSheetFile(dir / "00001050.data_1.bmp", pixels, 2048, 256);
        TextureReplaceOptions options;
        options.nThreads = 2;
        ASSERT_TRUE(Replace(dir, order, nullptr, options).ok());

        Bytes after = ReadFileBytes(dir / kPiece);
        // Byte 2 is not in the allowed list, because a sheet of the texture's own size must leave
        // the stored shape alone.
        ExpectChangesOnlyIn(fixture.bytes, after, {{DataOf(fixture, 0), c.size}});
        ExpectShowsSheet(pixels, after.data() + DataOf(fixture, 0), 2048, 256, c.variant);
    }
}

TEST(ReplaceTexture, MipLevelsCopyStaysWithinEncoderAndRecord) {
    // The texture arguments are the format code, the exponents of width and height, and the level
    // count: (8, 6, 2, 4) is a DXT5 texture of 64 x 4 with four levels. The bytes copied are the
    // smaller of what the record counts and what the encoder produces, which keeps the copy from
    // reading past the encoder's output or writing past the record's data.
    struct Case {
        const char* name;
        FixtureTexture texture;
        std::uint32_t sheetWidth, sheetHeight;
        std::uint64_t copied;  // bytes of the record's data that may change
    } cases[] = {
        {"three levels", MakeTexture(8, 6, 6, 3), 64, 64, 4096 + 1024 + 256},
        {"no levels stated", MakeTexture(8, 6, 6, 0), 64, 64, 4096},
        // The record counts (16 + 4 + 1) / 2 = 10 bytes, the encoder's chain
        // stops at the 4-pixel level: 8 bytes, the last 2 stay.
        {"levels below a block", MakeTexture(0x59, 2, 2, 4), 4, 4, 8},
        // The record counts 256 + 64 + 16 + 0; the encoder makes 4 bytes more
        // for the 8 x 1 level: only the record's 336 are taken.
        {"level of no rows", MakeTexture(8, 6, 2, 4), 64, 4, 336},
        // A 4 x 64 sheet for a 64 x 4 record: the encoder stops after the
        // top level, short of the record's 336 bytes.
        {"sheet narrower than the record", MakeTexture(8, 6, 2, 3), 4, 64, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FixturePiece fixture = BuildFontPiece({UniformBundle(1, c.texture)}, 16, order);
        WriteFileBytes(dir / kPiece, fixture.bytes);
        Bytes pixels = SheetPixels(c.sheetWidth, c.sheetHeight, 5);
        WriteSheetFile(dir / "00001050.data_1.bmp", pixels, c.sheetWidth, c.sheetHeight);
        Status s = Replace(dir, order);
        ASSERT_TRUE(s.ok()) << s.message();

        Bytes after = ReadFileBytes(dir / kPiece);
        ExpectChangesOnlyIn(fixture.bytes, after,
                            {{fixture.recordOffsets[0] + 2, 1}, {DataOf(fixture, 0), c.copied}});
        // Only the top level is decoded and compared with the sheet. The smaller levels are
        // covered just by the range check above, which limits where bytes may change but not what
        // they become.
        ExpectShowsSheet(pixels, after.data() + DataOf(fixture, 0), c.sheetWidth, c.sheetHeight,
                         c.texture.nFormatCode == 8 ? 5 : 1);
    }
}

// ---- Failures ----

TEST_P(ReplaceByteOrders, BrokenRecordsAndSheetsAreErrorsAndLeaveThePiece) {
    // With no trailer and nothing added at the end of the piece, the pixel data come last, so
    // dropping 4 bytes cuts into them rather than into something behind them.
    FixtureBundle bundle = UniformBundle(1, MakeTexture(0, 4, 3));
    bundle.nTrailer = 0;
    Bytes good = BuildFontPiece({UniformBundle(1, MakeTexture(0, 4, 3))}, 16, order).bytes;
    Bytes cut = BuildFontPiece({bundle}, 0, order).bytes;
    cut.resize(cut.size() - 4);  // the record's pixel data now run past the end
    Bytes sheet(SHEET_BMP_HEADER_SIZE);
    FillSheetBitmapHeader(sheet.data(), 16, 8);
    Bytes headerOnly = sheet;
    // The two bad sheets fail at different points: 40 bytes do not even hold the header, while the
    // other has a full header but 511 of the 16 * 8 * 4 = 512 pixel bytes.
    headerOnly.resize(40);
    Bytes fewPixels = sheet;
    fewPixels.resize(SHEET_BMP_HEADER_SIZE + 16 * 8 * 4 - 1);

    struct Case {
        const char* name;
        const Bytes& piece;
        const Bytes& sheet;
        // A fragment of the Chinese error message the run must return. Rewording that message
        // means changing the fragment here as well.
        const char* words;
    } cases[] = {{"record data outside the piece", cut, sheet, "超出分块范围"},
                 {"sheet shorter than its header", good, headerOnly, "不完整"},
                 {"sheet with too few pixels", good, fewPixels, "不完整"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFileBytes(dir / kPiece, c.piece);
        Bytes fullSheet = c.sheet;
        // The address tells which case this is. Only the damaged piece gets a complete sheet, so
        // its error can come from nothing but the piece; the other two sheets have to stay short.
        if (&c.sheet == &sheet) {
            Bytes pixels = SheetPixels(16, 8, 1);
            fullSheet.insert(fullSheet.end(), pixels.begin(), pixels.end());
        }
        WriteFileBytes(dir / "00001050.data_1.bmp", fullSheet);
        Status s = Replace(dir, order);
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.message().find(c.words), std::string::npos) << s.message();
        EXPECT_EQ(ReadFileBytes(dir / kPiece), c.piece);
    }
}

TEST(ReplaceTexturesInPieceFiles, WalksRegularDataFilesInNameOrder) {
    TempDir dir;
    FixturePiece fixture = BuildFontPiece({UniformBundle(1, MakeTexture(0, 4, 3))}, 16, order);
    for (const char* name : {"a.data", "b.DATA", "c.txt"}) {
        WriteFileBytes(dir / name, fixture.bytes);
        WriteSheetFile(dir / (std::string(name) + "_1.bmp"), SheetPixels(16, 8, 2), 16, 8);
    }
    // Neither of these may count as a piece, though both names end in .data: one is a directory,
    // the other a link that would lead to b.DATA a second time. The count of 2 further down would
    // become 3 if the link were followed.
    fs::create_directory(dir / "d.data");
    fs::create_symlink(dir / "b.DATA", dir / "e.data");
    // a.data comes first and fails: b.DATA is not reached.
    WriteFileBytes(dir / "a.data_1.bmp", Bytes(10, 0));
    EXPECT_FALSE(Replace(dir, order).ok());
    EXPECT_EQ(ReadFileBytes(dir / "b.DATA"), fixture.bytes);

    // Without its sheet a.data is no longer an error, merely a texture without a sheet, so the
    // walk gets past it to b.DATA. That file being replaced also shows that the extension is
    // matched without regard to case.
    fs::remove(dir / "a.data_1.bmp");
    TextureReplaceReport report;
    ASSERT_TRUE(Replace(dir, order, &report).ok());
    EXPECT_EQ(report.nPieces, 2u);
    EXPECT_EQ(report.nReplaced, 1u);
    EXPECT_EQ(report.nWithoutSheet, 1u);
    EXPECT_NE(ReadFileBytes(dir / "b.DATA"), fixture.bytes);
    // c.txt has a valid sheet of its own, so its extension is the only thing that keeps it
    // unchanged.
    EXPECT_EQ(ReadFileBytes(dir / "c.txt"), fixture.bytes);
}

TEST(ReplaceTexturesInPieceFiles, ReportsAPieceThatCannotBeWrittenBack) {
    TempDir dir;
    WriteFileBytes(dir / kPiece,
                   BuildFontPiece({UniformBundle(1, MakeTexture(0, 4, 3))}, 16, order).bytes);
    WriteSheetFile(dir / "00001050.data_1.bmp", SheetPixels(16, 8, 2), 16, 8);
    // The piece disappears while its textures are replaced; it is never created anew.
    Status s = Replace(dir, order, nullptr, {}, [&](std::uint32_t) { fs::remove(dir / kPiece); });
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.message().find("无法写回"), std::string::npos) << s.message();
    EXPECT_FALSE(fs::exists(dir / kPiece));
    // A folder that does not exist is an error in itself; by now the first folder has no piece
    // left that could cause one.
    EXPECT_FALSE(ReplaceTexturesInPieceFiles(dir.folder(), dir / "missing/", order, {}).ok());
}

// ---- The external converter ----

TEST(ExternalConverter, ReadSizeCountsLevelsAtLeastFourWide) {
    // `extra` counts the levels below the top one. For 64 x 64 with two extra levels the sum is
    // 4096 + 1024 + 256; for 4 x 4 the next level is 2 wide and no longer counts, leaving 16; a 2
    // x 2 top level already gives 0. Of the variants tried, only 1 takes half a byte per pixel.
    struct Case {
        std::uint32_t w, h, extra;
        int variant;
        std::size_t size;
    } cases[] = {{2048, 256, 0, 1, 262144},
                 {2048, 256, 0, 5, 524288},
                 {2048, 256, 0, 3, 524288},
                 {2048, 256, 0, 9, 524288},
                 {64, 64, 2, 3, 4096 + 1024 + 256},
                 {4, 4, 3, 5, 16},
                 {2, 2, 0, 5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(ConverterReadSize(c.w, c.h, c.extra, c.variant), c.size) << c.w << "x" << c.h;
}

TEST(ExternalConverter, InputBitmapHasExactSizesAndNoPadding) {
    Bytes pixels = SheetPixels(3, 2, 1);
    Bytes bmp = ConverterInputBitmap(pixels.data(), 3, 2);
    // A BMP header takes 14 + 40 = 54 bytes, and 3 x 2 pixels of 4 bytes add 24. Offset 2 holds
    // the whole file's size, 78, and offset 34 that of the pixels alone.
    ASSERT_EQ(bmp.size(), 54u + 24);
    EXPECT_EQ(LoadLE32(bmp.data() + 2), 78u);
    EXPECT_EQ(LoadLE32(bmp.data() + 34), 24u);
    EXPECT_EQ(LoadLE32(bmp.data() + 18), 3u);
    // A negative height is how a BMP says that its rows run from top to bottom, so the pixels can
    // follow in the order they already have.
    EXPECT_EQ(std::int32_t(LoadLE32(bmp.data() + 22)), -2);
    EXPECT_EQ(Slice(bmp, 54, 24), pixels);
}

TEST(ExternalConverter, ItsOutputFillsTheTexture) {
    struct Case {
        std::uint8_t code;
        const char* variant;
        std::size_t size;
    } cases[] = {{0x59, "DXT1", 16}, {7, "DXT3", 32}, {8, "DXT5", 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        TempDir dir, work;
        FixturePiece fixture =
            BuildFontPiece({UniformBundle(1, MakeTexture(c.code, 3, 2))}, 16, order);  // 8 x 4
        WriteFileBytes(dir / kPiece, fixture.bytes);
        WriteSheetFile(dir / "00001050.data_1.bmp", SheetPixels(8, 4, 1), 8, 4);
        // A DDS file starts with 128 bytes of magic number and header. Filling them with 0x44
        // makes it visible if any of them were taken for blocks.
        Bytes dds(128, 0x44);
        Bytes blocks = PatternBytes(c.size + 8, 77);  // more than is taken
        dds.insert(dds.end(), blocks.begin(), blocks.end());
        WriteFileBytes(work / "answer.dds", dds);
        // The script records what it was given: its arguments one per line, and a copy of the
        // input bitmap, which has to be made during the run because temp.bmp is deleted
        // afterwards. Its fifth argument is the work folder, where the answer must appear as
        // temp.dds.
        WriteScript(work / "conv.sh",
                    "printf '%s\\n' \"$@\" > \"$5/args.txt\"\n"
                    "cp \"$3\" \"$5/seen.bmp\"\n"
                    "cp \"$5/answer.dds\" \"$5/temp.dds\"");
        TextureReplaceOptions options;
        options.strConverterPath = work / "conv.sh";
        options.strWorkFolder = work.folder();
        Status s = Replace(dir, order, nullptr, options);
        ASSERT_TRUE(s.ok()) << s.message();

        Bytes after = ReadFileBytes(dir / kPiece);
        EXPECT_EQ(Slice(after, DataOf(fixture, 0), c.size), Slice(blocks, 0, c.size));
        ExpectChangesOnlyIn(fixture.bytes, after, {{DataOf(fixture, 0), c.size}});
        std::string bare = work.path().string();
        Bytes args = ReadFileBytes(work / "args.txt");
        // The folder after -o is passed without a trailing slash, as `bare` is, and the variant is
        // spelled out as a name such as DXT1.
        EXPECT_EQ(std::string(args.begin(), args.end()),
                  std::string("-f\n") + c.variant + "\n" + bare + "/temp.bmp\n-o\n" + bare + "\n");
        EXPECT_EQ(ReadFileBytes(work / "seen.bmp"),
                  ConverterInputBitmap(SheetPixels(8, 4, 1).data(), 8, 4));
        EXPECT_FALSE(fs::exists(work / "temp.bmp"));
        EXPECT_FALSE(fs::exists(work / "temp.dds"));
    }
}

TEST(ExternalConverter, FailuresAreErrorsAndLeaveTheTexture) {
    // An 8 x 4 DXT5 texture needs 32 bytes of blocks after the 128-byte header. The 132 bytes of
    // the "too little" case leave just 4.
    struct Case {
        const char* name;
        const char* script;  // empty: no program at the path
        bool staleOutput;    // a temp.dds from an earlier run lies in the work folder
        const char* words;
        // Only the converter that never ends meets the short timeout: on a busy
        // machine the others may take longer than it merely to start.
        bool endsByItself = true;
    } cases[] = {
        {"writes nothing", "exit 0", false, "没有生成temp.dds"},
        {"writes nothing after a stale run", "exit 0", true, "没有生成temp.dds"},
        {"writes too little", "head -c 132 /dev/zero > \"$5/temp.dds\"", false, "不完整"},
        // Sparse: costs no disk, and must not cost its size in memory either.
        {"writes an absurdly large file", "truncate -s 3G \"$5/temp.dds\"", false, "不合常理"},
        {"fails", "exit 3", false, "退出码3"},
        {"never ends", "exec sleep 30", false, "超时", false},
        {"cannot start", "", false, "无法启动"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir, work;
        FixturePiece fixture = BuildFontPiece({UniformBundle(1, MakeTexture(8, 3, 2))}, 16, order);
        WriteFileBytes(dir / kPiece, fixture.bytes);
        WriteSheetFile(dir / "00001050.data_1.bmp", SheetPixels(8, 4, 1), 8, 4);
        if (*c.script) WriteScript(work / "conv.sh", c.script);
        // The old file is 1000 bytes long, enough for the texture, so a leftover that was not
        // cleared before the run would pass for fresh output. The expected message is the one for
        // no output at all.
        if (c.staleOutput) WriteFileBytes(work / "temp.dds", Bytes(1000, 0x11));
        TextureReplaceOptions options;
        options.strConverterPath = work / "conv.sh";
        options.strWorkFolder = work.folder();
        // 200 ms is ample to catch a script that sleeps for 30 seconds, while 60 seconds keeps a
        // slow start from turning another failure into a timeout.
        options.converterTimeout =
            c.endsByItself ? std::chrono::milliseconds(60000) : std::chrono::milliseconds(200);
        Status s = Replace(dir, order, nullptr, options);
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.message().find(c.words), std::string::npos) << s.message();
        EXPECT_EQ(ReadFileBytes(dir / kPiece), fixture.bytes);
        // Both temporary files must be gone after each kind of failure, including a timeout, a
        // converter that cannot start and output too large to accept.
        EXPECT_FALSE(fs::exists(work / "temp.bmp"));
        EXPECT_FALSE(fs::exists(work / "temp.dds"));
    }
}

// A converter's leftover child must not be able to drop files into the
// folder after the run: the whole process group ends with the run.
TEST(ExternalConverter, NothingTheConverterStartedOutlivesTheRun) {
    TempDir dir, work;
    FixturePiece fixture = BuildFontPiece({UniformBundle(1, MakeTexture(8, 3, 2))});
    WriteFileBytes(dir / kPiece, fixture.bytes);
    WriteSheetFile(dir / "00001050.data_1.bmp", SheetPixels(8, 4, 1), 8, 4);
    // The background sleep would last ten minutes, far longer than the test, so it can disappear
    // in time only by being killed. The script notes the child's process id and then fails with
    // exit code 3.
    WriteScript(work / "conv.sh", "sleep 600 & echo $! > \"$5/child.pid\"; exit 3");
    TextureReplaceOptions options;
    options.strConverterPath = work / "conv.sh";
    options.strWorkFolder = work.folder();
    Status s = Replace(dir, ArchiveByteOrder::Little(), nullptr, options);
    ASSERT_FALSE(s.ok());
    Bytes text = ReadFileBytes(work / "child.pid");
    int pid = std::atoi(std::string(text.begin(), text.end()).c_str());
    // atoi gives 0 for empty or unreadable text, and 1 is the init process; neither can be the
    // child.
    ASSERT_GT(pid, 1);
    // Killed: gone, or a zombie until its new parent reaps it.
    std::string state;
    // The kill may take a moment to show, so the state is polled up to 200 times, 10 ms apart,
    // about two seconds in all. If the child is still alive then, `state` keeps its last letter
    // for the failure message.
    for (int tries = 0; tries < 200; ++tries) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) {
            state = "gone";
            break;
        }
        // The stat line reads "pid (name) state ...". The name may itself contain spaces or
        // brackets, so the search is for the last closing bracket; the state letter stands two
        // characters after it.
        state = line.substr(line.rfind(')') + 2, 1);
        if (state == "Z") break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(state == "gone" || state == "Z") << state;
}

}  // namespace
