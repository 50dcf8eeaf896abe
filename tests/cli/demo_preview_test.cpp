// The sample game folder and the preview command, through the command line
// as a player uses them, and through the core to look inside what they wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include "archive/archive_format.h"
#include "archive/byte_order.h"
#include "archive/container.h"
#include "archive/game_archive.h"
#include "archive/rewrite_journal.h"
#include "common/archive_fixture.h"
#include "common/cli_runner.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "font/drawing/line_preview.h"
#include "font/font_file/font_pieces.h"
#include "font/font_file/texture_bundle.h"
#include "font/font_file/texture_bundle_writer.h"
#include "font/font_file/texture_decode.h"
#include "job/demo_game.h"
#include "job/font_job.h"

namespace {
// Little-endian archives, unless a test names its own order.
constexpr ArchiveByteOrder order = ArchiveByteOrder::Little();
}  // namespace

namespace fs = std::filesystem;

namespace {

// The sample's font holds 27 sheets of 2048 x 256 pixels. With 32-pixel cells that is 64 columns
// by 8 rows, so 512 cells a sheet, the count the ink check in
// FontEntryHoldsTwentySevenDxt5SheetsOfGlyphs walks through.
constexpr std::uint32_t kTextures = 27;
constexpr std::uint32_t kSheetWidth = 2048;
constexpr std::uint32_t kSheetHeight = 256;
constexpr std::uint32_t kCell = 32;

struct PngSize {
    bool bSignature = false;
    std::uint32_t nWidth = 0;
    std::uint32_t nHeight = 0;
};

// Builds the value byte by byte, so the host's own byte order plays no part: 00 00 08 00 gives
// 2048. The casts come before the shifts because a byte of 0x80 or more, promoted to int and
// shifted by 24, would not fit.
std::uint32_t LoadBE32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The signature, then the IHDR chunk (length, "IHDR", width, height).
PngSize ReadPngSize(const fs::path& path) {
    Bytes file = ReadFileBytes(path);
    PngSize size;
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 24 bytes is the least that reaches the end of the height: 8 of signature, 4 of length, 4 of
    // type, 4 of width and 4 of height. A shorter file returns the defaults, with bSignature false
    // and both sizes 0.
    if (file.size() < 24) return size;
    // True only when the chunk name matches too. The sizes below are read either way, so they mean
    // something only when this flag is set.
    size.bSignature = std::equal(kSignature, kSignature + 8, file.begin()) &&
                      std::string(file.begin() + 12, file.begin() + 16) == "IHDR";
    size.nWidth = LoadBE32(file.data() + 16);
    size.nHeight = LoadBE32(file.data() + 20);
    return size;
}

// The demo is drawn once for the whole suite. Its folder first holds what
// a job leaves beside an earlier sample, which writing the sample replaces.
class DemoFolder : public ::testing::Test {
  protected:
    // Runs once before the first test, even where the tests then skip themselves for want of
    // faces. That is why the demo's result is only stored here, and each test checks the exit code
    // after its own skip line.
    static void SetUpTestSuite() {
        s_dir = std::make_unique<TempDir>();
        const std::string game = Game();
        // An otherwise zero index header that starts with the 13-byte mark. The demo has to
        // succeed over this one, while NeverOverwritesAGameArchive expects a refusal over an
        // ordinary fixture archive.
        Bytes earlierIndex(INDEX_HEADER_SIZE, 0);
        const std::string mark = "TYPEKILN-DEMO";
        std::copy(mark.begin(), mark.end(), earlierIndex.begin());
        WriteFileBytes(game + "DATA0.TRW", earlierIndex);
        // The journal and the backup hold arbitrary bytes; the first test only asks whether they
        // still exist after the demo has run.
        WriteFileBytes(game + JOURNAL_FILE_NAME, PatternBytes(100, 1));
        fs::create_directories(game + BACKUP_FOLDER);
        WriteFileBytes(game + BACKUP_FOLDER + "00001050.bin", PatternBytes(100, 2));
        s_demo = RunCli({"demo", game});
    }
    // Ends the TempDir's life with the suite, not at static destruction when the program exits.
    static void TearDownTestSuite() { s_dir.reset(); }

    // Valid only between suite setup and teardown, since it dereferences s_dir. File names are
    // appended to the result directly, so the path has to end in a separator.
    static std::string Game() { return s_dir->folder(); }

    // Takes the path a reader of the game would: open the index, extract the font entry, unpack
    // its container. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value; after a failure the returned bytes may be empty, and callers assert on what
    // they parse from them.
    static Bytes FontPiece() {
        CGameArchive archive;
        EXPECT_TRUE(archive.OpenIndex(Game() + "DATA0.TRW").ok());
        Bytes entry, piece;
        EXPECT_TRUE(archive.ExtractFontEntry(entry).ok());
        Status unpacked = UnpackContainer(entry, order, piece);
        EXPECT_TRUE(unpacked.ok()) << unpacked.message();
        return piece;
    }

    // Static because GoogleTest makes a new fixture object for each test, while the folder and the
    // demo's result have to outlast them all.
    static std::unique_ptr<TempDir> s_dir;
    static CliResult s_demo;
};

std::unique_ptr<TempDir> DemoFolder::s_dir;
CliResult DemoFolder::s_demo;

// One test per look at the sample: under CTest every test is a process of
// its own that draws the sample again.
TEST_F(DemoFolder, DemoCommandWritesAnArchiveInTheGameLayout) {
    TK_SKIP_WITHOUT_TEST_FACES();
    ASSERT_EQ(s_demo.nExitCode, 0) << s_demo.strErr;
    EXPECT_NE(s_demo.strOut.find("DATA2.TRW"), std::string::npos) << s_demo.strOut;
    // What a job left beside the earlier sample described that sample.
    EXPECT_FALSE(fs::exists(Game() + JOURNAL_FILE_NAME));
    EXPECT_FALSE(fs::exists(Game() + BACKUP_FOLDER));

    CGameArchive archive;
    Status opened = archive.OpenIndex(Game() + "DATA0.TRW");
    ASSERT_TRUE(opened.ok()) << opened.message();
    // No byte order was given to the demo command. The tests below unpack with the little-endian
    // `order`, so the archive must report the same.
    EXPECT_FALSE(archive.ByteOrder().IsBigEndian());
    ASSERT_EQ(archive.PackageCount(), 3);
    EXPECT_EQ(archive.EntriesInPackage(0), 600u);
    EXPECT_EQ(archive.EntriesInPackage(1), 500u);
    EXPECT_EQ(archive.EntriesInPackage(2), 150u);
    EXPECT_EQ(archive.PackageOfEntry(FONT_ENTRY_INDEX), 1);

    // Indexed by the kind ClassifyEntryData returns. The totals are checked after the loops.
    std::uint32_t kinds[3] = {0, 0, 0};
    std::uint32_t empties = 0;
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        std::vector<ArchiveEntry> entries;
        for (std::uint32_t i = 0; i < archive.EntriesInPackage(p); ++i)
            entries.push_back(archive.Entry(archive.FirstEntryOf(p) + i));
        // Guards front() and back() below, which are undefined on an empty vector.
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.front().m_nOffset, 0u);
        // Empty entries have offset 0 as well, so the size is what shows that real data sits at
        // the start of the package.
        EXPECT_NE(entries.front().m_nSize, 0u);
        EXPECT_NE(entries.back().m_nStoredSize, 0u);
        // End of the last entry that holds data; it starts again at 0 for each package because
        // offsets count from the package's own start.
        std::uint64_t end = 0;
        for (const ArchiveEntry& e : entries) {
            // Checked before the skip below, so it holds for empty entries too.
            EXPECT_NE(e.m_nOpaque, 0u) << e.m_nIndex;
            // An empty entry takes no room. It must leave `end` alone, and its offset of 0 would
            // fail the order checks that follow.
            if (e.m_nStoredSize == 0) {
                EXPECT_EQ(e.m_nOffset, 0u);
                EXPECT_EQ(e.m_nSize, 0u);
                ++empties;
                continue;
            }
            // Index order, one after another, each on a 16-byte boundary.
            EXPECT_EQ(e.m_nOffset % 16, 0u) << e.m_nIndex;
            // Together with the multiple-of-16 check, this bound and the next leave exactly one
            // valid offset. After an end of 100 only 112 passes: 96 is too low and 128 is not
            // below 116. After an end of 96 only 96 itself passes.
            EXPECT_GE(e.m_nOffset, end) << e.m_nIndex;
            EXPECT_LT(e.m_nOffset, end + 16) << e.m_nIndex;
            // Uses the stored size, the room the entry takes up in the package, not the m_nSize
            // that is compared further down.
            end = e.m_nOffset + e.m_nStoredSize;

            Bytes stored;
            ASSERT_TRUE(archive.ExtractEntry(std::uint32_t(e.m_nIndex), stored).ok());
            std::uint32_t size = 0;
            EntryKind kind = ClassifyEntryData(stored, order, size);
            ++kinds[kind];
            // The size found by looking at the stored bytes must agree with the one the index
            // records.
            EXPECT_EQ(e.m_nSize, size) << e.m_nIndex;
            if (kind == ENTRY_KIND_CONTAINER) {
                Bytes unpacked;
                EXPECT_TRUE(UnpackContainer(stored, order, unpacked).ok()) << e.m_nIndex;
            }
        }
    }
    // The loops above would also pass on a sample with no empty entries, or with entries of one
    // kind only; these counts show that each form really occurred.
    EXPECT_GT(empties, 0u);
    EXPECT_GT(kinds[ENTRY_KIND_PLAIN], 0u);
    EXPECT_GT(kinds[ENTRY_KIND_CONTAINER], 1u);  // the font and others
    EXPECT_GT(kinds[ENTRY_KIND_PIECES], 0u);
}

TEST_F(DemoFolder, FontEntryHoldsTwentySevenDxt5SheetsOfGlyphs) {
    TK_SKIP_WITHOUT_TEST_FACES();
    ASSERT_EQ(s_demo.nExitCode, 0) << s_demo.strErr;
    PieceTextures piece;
    piece.m_pData = FontPiece();
    ASSERT_TRUE(ListPieceTextures(piece).ok());
    // Has to stop the test on a mismatch, because the loop below reads kTextures offsets.
    ASSERT_EQ(piece.m_nTextureCount, kTextures);
    // Kept beyond the loop: the ink check further down decodes two of the sheets from these
    // records.
    std::vector<TextureRecord> records(kTextures);
    for (std::uint32_t n = 0; n < kTextures; ++n) {
        SCOPED_TRACE(n + 1);
        TextureRecord& record = records[n];
        ASSERT_TRUE(
            GetTextureLayout(piece.m_pData, piece.m_anTextureOffsets[n], order, record).ok());
        EXPECT_EQ(record.kind, TEXTURE_KIND_DXT5);
        EXPECT_EQ(record.nWidth, kSheetWidth);
        EXPECT_EQ(record.nHeight, kSheetHeight);
        EXPECT_EQ(record.nLevels, 1u);
        EXPECT_TRUE(
            RangeInside(record.DataOffset(), TextureDataSize(record), piece.m_pData.size()));
    }
    // The font file carries bytes of its own before and after the bundle.
    std::int64_t start = FindBundleMagic(piece.m_pData, order);
    // Strictly above 0, since a bundle at offset 0 would have no bytes of the file's own before
    // it. The check also has to come before the cast to unsigned below, which would turn a
    // negative result into a huge offset.
    ASSERT_GT(start, 0);
    TextureBundle bundle;
    ASSERT_TRUE(ReadTextureBundle(piece.m_pData, std::uint64_t(start), order, bundle).ok());
    EXPECT_LT(std::uint64_t(start) + bundle.nSize, piece.m_pData.size());

    // Sheet numbers count from 1 and records from 0, hence the n - 1 below.
    for (std::uint32_t n : {2u, 27u}) {  // sheets full of traditional characters
        SCOPED_TRACE(n);
        Bytes bgra;
        ASSERT_TRUE(DecodeTexture(piece.m_pData, records[n - 1], bgra).ok());
        std::uint32_t inked = 0;
        std::uint64_t transparent = 0;
        for (std::uint32_t cell = 0; cell < 512; ++cell) {
            // Cells run along a row, then down: cell 65 is column 1 of row 1, so its corner is at
            // x 32, y 32.
            const std::uint32_t x0 = (cell % 64) * kCell, y0 = (cell / 64) * kCell;
            bool ink = false;
            for (std::uint32_t y = y0; y < y0 + kCell; ++y) {
                for (std::uint32_t x = x0; x < x0 + kCell; ++x) {
                    const std::uint8_t* p = bgra.data() + (std::size_t(y) * kSheetWidth + x) * 4;
                    // Only texels that are more than half opaque count as ink and have their
                    // colour checked. Fainter edge texels are left out, and the colour test asks
                    // for an average above 200 over the three channels.
                    if (p[3] > 128) {
                        ink = true;
                        ASSERT_GT(p[0] + p[1] + p[2], 3 * 200) << "glyphs are white";
                    }
                    transparent += p[3] == 0;
                }
            }
            inked += ink;
        }
        // At least 481 of the 512 cells must hold ink, which leaves room for up to 31 blank ones.
        EXPECT_GT(inked, 480u);
        // More than a third of the sheet, 174,762 texels, must be fully see-through. Cells filled
        // solid would pass the ink count but fail here.
        EXPECT_GT(transparent, std::uint64_t(kSheetWidth) * kSheetHeight / 3);
    }
}

TEST_F(DemoFolder, PreviewDrawsOneSheetOrAllOfThemStacked) {
    TK_SKIP_WITHOUT_TEST_FACES();
    ASSERT_EQ(s_demo.nExitCode, 0) << s_demo.strErr;
    TempDir out;
    CliResult r = RunCli({"preview", "--game", Game(), "--out", out / "one.png", "--sheet", "1"});
    ASSERT_EQ(r.nExitCode, 0) << r.strErr;
    PngSize size = ReadPngSize(out / "one.png");
    EXPECT_TRUE(size.bSignature);
    EXPECT_EQ(size.nWidth, kSheetWidth);
    EXPECT_EQ(size.nHeight, kSheetHeight);

    // Transparent texels show the background, opaque ones the glyph's white.
    PieceTextures piece;
    // The first texture is decoded directly from the archive as a reference for the picture.
    // Offset 0 in the list is the texture that --sheet 1 names.
    piece.m_pData = FontPiece();
    ASSERT_TRUE(ListPieceTextures(piece).ok());
    TextureRecord record;
    ASSERT_TRUE(GetTextureLayout(piece.m_pData, piece.m_anTextureOffsets[0], order, record).ok());
    Bytes bgra;
    ASSERT_TRUE(DecodeTexture(piece.m_pData, record, bgra).ok());
    int w = 0, h = 0, channels = 0;
    // Three channels are asked for whatever the file holds, so the loop can step by 3. The pixels
    // belong to stb, which is why the deleter is stbi_image_free.
    std::unique_ptr<stbi_uc, void (*)(void*)> png(
        stbi_load((out / "one.png").c_str(), &w, &h, &channels, 3), stbi_image_free);
    ASSERT_TRUE(png);
    // The loop uses one index for both the picture and the decoded sheet, which works only when
    // their rows are equally long.
    ASSERT_EQ(std::uint32_t(w), kSheetWidth);
    std::uint64_t dark = 0, bright = 0;
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
        const stbi_uc* p = png.get() + i * 3;
        const std::uint8_t a = bgra[i * 4 + 3];
        // Only the two ends of the alpha range are compared. White at alpha 250 over the grey 0x20
        // comes to 32 + 223 x 250 / 255, about 251, so the limit of 240 leaves some slack.
        if (a == 0) {
            ASSERT_LT(p[0], 64) << i;
            ASSERT_EQ(p[0], p[1]);
            ++dark;
        } else if (a >= 250) {
            ASSERT_GT(p[0], 240) << i;
            ++bright;
        }
    }
    // Both counters must move, or the loop would have compared nothing of that sort.
    EXPECT_GT(dark, 0u);
    EXPECT_GT(bright, 0u);

    CliResult all = RunCli({"preview", "--game", Game(), "--out", out / "all.png"});
    ASSERT_EQ(all.nExitCode, 0) << all.strErr;
    PngSize allSize = ReadPngSize(out / "all.png");
    EXPECT_TRUE(allSize.bSignature);
    EXPECT_EQ(allSize.nWidth, kSheetWidth);
    // 27 sheets of 256 rows make a picture 6912 pixels high.
    EXPECT_EQ(allSize.nHeight, kSheetHeight * kTextures);
}

// ---- Preview of small font entries in each form ----

// A red, a see-through, a half-covered white and a green texel over a
// transparent row: RGBA32 as the sheets hold pixels (blue first).
Bytes SmallRgbaPixels() {
    // The see-through texel carries the colour 9, 9, 9 on purpose: a preview that ignored alpha
    // would show 9 where the background's 32 is expected.
    return Bytes{0, 0, 255, 255, 9, 9, 9, 0, 255, 255, 255, 128, 0, 255, 0, 255,
                 0, 0, 0,   0,   0, 0, 0, 0, 0,   0,   0,   0,   0, 0,   0, 0};
}

// In this file codes 0 and 1 both go with RGBA32 pixels and 8 with DXT5 blocks. `data` has to hold
// exactly the bytes that the format and size call for: 4 x 2 RGBA32 is 32 bytes.
BundleTexture SmallTexture(std::uint8_t formatCode, std::uint32_t width, std::uint32_t height,
                           Bytes data) {
    BundleTexture t;
    t.nFormatCode = formatCode;
    t.nWidth = width;
    t.nHeight = height;
    t.bLongHeader = true;  // pixel data may start with any word
    t.data = std::move(data);
    return t;
}

// Two DXT5 blocks of opaque blue: alpha 255 at every index, colour 0x001F.
Bytes BlueDxt5() {
    // Two alpha endpoints and six bytes of alpha indices, then two 16-bit colour endpoints, low
    // byte first, and four bytes of colour indices. All indices are 0, so each texel takes the
    // first endpoint. An 8 x 4 texture needs two such 4 x 4 blocks.
    Bytes block = {255, 255, 0, 0, 0, 0, 0, 0, 0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0};
    Bytes data = block;
    data.insert(data.end(), block.begin(), block.end());
    return data;
}

// Piece A: the 4 x 2 RGBA32 texture and an 8 x 4 DXT5 one, with other
// bytes around the bundle; piece B: a 2 x 2 RGBA32 texture.
Bytes SmallPiece(bool second) {
    BundleLayout layout;
    if (!second) {
        layout.textures.push_back(SmallTexture(0, 4, 2, SmallRgbaPixels()));
        layout.textures.push_back(SmallTexture(8, 8, 4, BlueDxt5()));
    } else {
        Bytes pixels = SmallRgbaPixels();
        // Keeps the first four texels. At a width of 2 they become red and see-through on the
        // upper row, half-covered white and green on the lower.
        pixels.resize(16);
        layout.textures.push_back(SmallTexture(1, 2, 2, pixels));
    }
    Bytes bundle;
    EXPECT_TRUE(BuildTextureBundle(layout, order, bundle).ok());
    Bytes piece;
    piece.reserve(bundle.size() + 16);
    // Eight filler bytes go before the bundle and eight after it, so a reader has to find the
    // bundle inside the piece and cannot assume that it starts at 0.
    piece.assign(8, 0x33);
    piece.insert(piece.end(), bundle.begin(), bundle.end());
    piece.resize(piece.size() + 8, 0x33);
    return piece;
}

void WriteSmallGame(const std::string& folder, const Bytes& fontEntry) {
    // SimpleArchive takes a pointer to the entry's bytes, so this copy must live until the archive
    // has been written.
    Bytes font = fontEntry;
    // Entries count from 0, so a single package of FONT_ENTRY_INDEX + 1 entries is the smallest
    // that contains the font entry, as its last one.
    WriteFixtureArchive(SimpleArchive({int(FONT_ENTRY_INDEX) + 1}, &font), folder);
}

struct Rgb {
    int r, g, b;
};

// Returns an empty vector when the file cannot be decoded. Callers set w and h to 0 first and
// assert on them before they index the pixels.
std::vector<Rgb> LoadPng(const std::string& path, int& w, int& h) {
    int channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> png(stbi_load(path.c_str(), &w, &h, &channels, 3),
                                                  stbi_image_free);
    std::vector<Rgb> out;
    if (!png) return out;
    for (int i = 0; i < w * h; ++i)
        out.push_back({png.get()[3 * i], png.get()[3 * i + 1], png.get()[3 * i + 2]});
    return out;
}

// One step either way allows for rounding: the half-covered white works out at 143.9, and both 143
// and 144 pass. `at` is the pixel's index, shown on failure.
void ExpectNear(const Rgb& got, const Rgb& want, int at) {
    EXPECT_NEAR(got.r, want.r, 1) << at;
    EXPECT_NEAR(got.g, want.g, 1) << at;
    EXPECT_NEAR(got.b, want.b, 1) << at;
}

const Rgb kGrey = {0x20, 0x20, 0x20};
const Rgb kRed = {255, 0, 0};
const Rgb kGreen = {0, 255, 0};
const Rgb kBlue = {0, 0, 255};
const Rgb kHalfWhite = {144, 144, 144};  // 0x20 + (255 - 0x20) x 128 / 255

TEST(Preview, LaysEachTexelsColourOverDarkGreyByItsAlpha) {
    TempDir game, out;
    WriteSmallGame(game.folder(), PieceTableOf({SmallPiece(false), SmallPiece(true)}, order));
    CliResult r =
        RunCli({"preview", "--game", game.folder(), "--out", out / "1.png", "--sheet", "1"});
    ASSERT_EQ(r.nExitCode, 0) << r.strErr;
    int w = 0, h = 0;
    std::vector<Rgb> png = LoadPng(out / "1.png", w, h);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 2);
    // Upper row, then lower row. The second texel is grey, not its stored 9, 9, 9, because its
    // alpha is 0.
    const std::vector<Rgb> want = {kRed, kGrey, kHalfWhite, kGreen, kGrey, kGrey, kGrey, kGrey};
    for (int i = 0; i < 8; ++i) ExpectNear(png[i], want[i], i);
}

TEST(Preview, NumbersTexturesOnAcrossPiecesAndStacksThemAtTheLeft) {
    TempDir game, out;
    WriteSmallGame(game.folder(), PieceTableOf({SmallPiece(false), SmallPiece(true)}, order));
    CliResult r = RunCli({"preview", "--game", game.folder(), "--out", out / "all.png"});
    ASSERT_EQ(r.nExitCode, 0) << r.strErr;
    int w = 0, h = 0;
    std::vector<Rgb> png = LoadPng(out / "all.png", w, h);
    // The picture is as wide as its widest texture, the 8-pixel DXT5 one, and as high as all three
    // textures together.
    ASSERT_EQ(w, 8);
    ASSERT_EQ(h, 2 + 4 + 2);
    ExpectNear(png[0], kRed, 0);
    ExpectNear(png[4], kGrey, 4);  // right of the 4-pixel texture
    // Rows 2 to 5 belong to the DXT5 texture, which fills the whole width.
    for (int y = 2; y < 6; ++y)
        for (int x = 0; x < 8; ++x) ExpectNear(png[y * 8 + x], kBlue, y * 8 + x);
    ExpectNear(png[6 * 8 + 0], kRed, 48);  // texture 3, from the second piece
    ExpectNear(png[6 * 8 + 1], kGrey, 49);
    // Column 2 lies beyond the 2-pixel texture and shows background; column 1 above is grey
    // because its texel is see-through.
    ExpectNear(png[6 * 8 + 2], kGrey, 50);

    // The first piece holds textures 1 and 2, so number 3 is the only one in the second piece. Its
    // 2 x 2 size tells it from the others.
    CliResult third =
        RunCli({"preview", "--game", game.folder(), "--out", out / "3.png", "--sheet", "3"});
    ASSERT_EQ(third.nExitCode, 0) << third.strErr;
    LoadPng(out / "3.png", w, h);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
}

TEST(Preview, ReadsASingleContainerAndPlainBytes) {
    struct Case {
        const char* name;
        Bytes entry;
    };
    // The same piece stored without a piece table, once packed and once as it is. Both must give
    // the same picture: 8 wide, and 2 + 4 rows high.
    const std::vector<Case> cases = {{"container", ContainerOf(SmallPiece(false), order)},
                                     {"plain", SmallPiece(false)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir game, out;
        WriteSmallGame(game.folder(), c.entry);
        CliResult r = RunCli({"preview", "--game", game.folder(), "--out", out / "all.png"});
        ASSERT_EQ(r.nExitCode, 0) << r.strErr;
        int w = 0, h = 0;
        std::vector<Rgb> png = LoadPng(out / "all.png", w, h);
        EXPECT_EQ(w, 8);
        EXPECT_EQ(h, 6);
    }
}

TEST(Preview, RefusesWhatItCannotShowWithAReason) {
    TempDir game, noTextures, shortIndex, empty, out;
    WriteSmallGame(game.folder(), PieceTableOf({SmallPiece(false), SmallPiece(true)}, order));
    // Pattern bytes make a font entry that can be read but has no texture bundle in it.
    WriteSmallGame(noTextures.folder(), PatternBytes(4000, 7));
    // A well-formed archive whose 100 entries end before the font entry's index.
    WriteFixtureArchive(SimpleArchive({100}), shortIndex.folder());
    // Shared by the cases. Since each of them must fail, the file may not appear at any point in
    // the loop.
    const std::string png = out / "x.png";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* stderrHas;
    };
    // The game holds three textures, so sheets 0 and 4 are the values just outside the valid
    // range.
    const std::vector<Case> cases = {
        {"sheet 0",
         {"preview", "--game", game.folder(), "--out", png, "--sheet", "0"},
         "错误：选项 --sheet 的值无效：应为 1 到 "},
        {"sheet past the last",
         {"preview", "--game", game.folder(), "--out", png, "--sheet", "4"},
         "错误：没有第4张纹理"},
        {"missing folder",
         {"preview", "--game", empty / "nowhere", "--out", png},
         "错误：找不到游戏文件夹"},
        {"folder without archive",
         {"preview", "--game", empty.folder(), "--out", png},
         "里没有 DATA0.TRW，请检查 --game 给的文件夹"},
        {"index without the font entry",
         {"preview", "--game", shortIndex.folder(), "--out", png},
         "错误："},
        {"font without textures",
         {"preview", "--game", noTextures.folder(), "--out", png},
         "错误：字库里没有纹理"},
        {"unwritable output",
         {"preview", "--game", game.folder(), "--out", empty / "no/x.png"},
         "错误：无法写入文件"},
        {"no output given", {"preview", "--game", game.folder()}, "--out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliResult r = RunCli(c.args);
        EXPECT_NE(r.nExitCode, 0);
        EXPECT_NE(r.strErr.find(c.stderrHas), std::string::npos) << r.strErr;
        EXPECT_FALSE(fs::exists(png));
    }
}

// ---- Where the sample is never written ----

TEST(DemoGame, NeverOverwritesAGameArchive) {
    struct Case {
        const char* name;
        bool withIndex;
    };
    for (const Case& c : {Case{"index and packages", true}, Case{"packages only", false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFixtureArchive(SimpleArchive({5, 5}), dir.folder());
        // With the index gone, only the packages are left to show that a game is there, and the
        // sample must still be refused.
        if (!c.withIndex) fs::remove(dir / "DATA0.TRW");
        // File contents before and after the attempt. A file added, removed or changed makes the
        // two lists differ.
        std::vector<Bytes> before;
        for (const auto& e : fs::directory_iterator(dir.path()))
            before.push_back(ReadFileBytes(e.path()));

        Status s = WriteDemoGame(dir.folder(), order, 1);
        EXPECT_FALSE(s.ok());
        EXPECT_NE(s.message().find("不会覆盖"), std::string::npos) << s.message();
        std::vector<Bytes> after;
        for (const auto& e : fs::directory_iterator(dir.path()))
            after.push_back(ReadFileBytes(e.path()));
        EXPECT_EQ(before, after);
    }
}

TEST(DemoGame, DemoCommandFailsOnAFile) {
    TempDir dir;
    WriteFileBytes(dir / "file", Bytes{1});
    CliResult r = RunCli({"demo", dir / "file"});
    EXPECT_NE(r.nExitCode, 0);
    EXPECT_NE(r.strErr.find("错误："), std::string::npos) << r.strErr;
}

// preview --text: a line of game text composed cell after cell, from the
// sample game's archive and from a face, with each glyph's ink in its cell.
constexpr int kLineCell = 32;
// Background on all four sides of the line, in pixels before scaling. Five cells at scale 1 give a
// picture 2 x 8 + 5 x 32 = 176 wide and 48 high.
constexpr int kMargin = 8;

struct Picture {
    int nWidth = 0, nHeight = 0;
    std::vector<std::uint8_t> rgb;
    // Rows follow one another without padding, three bytes a pixel. There is no bounds check, so x
    // and y must lie inside the picture.
    int Red(int x, int y) const { return rgb[(std::size_t(y) * nWidth + x) * 3]; }
};

// When the file cannot be decoded, rgb stays empty; assert on the size before reading pixels, as
// EachGlyphInItsCell does.
Picture LoadPicture(const fs::path& path) {
    Picture p;
    int channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> png(
        stbi_load(path.c_str(), &p.nWidth, &p.nHeight, &channels, 3), stbi_image_free);
    if (png) p.rgb.assign(png.get(), png.get() + std::size_t(p.nWidth) * p.nHeight * 3);
    return p;
}

// Pixels brighter than the background inside a box.
int Lit(const Picture& p, int x0, int y0, int x1, int y1) {
    int lit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) lit += p.Red(x, y) > LINE_BACKGROUND + 8;
    return lit;
}

TEST(PreviewText, EachGlyphInItsCell) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir game, out;
    ASSERT_EQ(RunCli({"demo", game.folder()}).nExitCode, 0);
    // The ideographic space leaves its cell empty; the others fill theirs.
    const std::u16string text = u"遊戲\u3000文字";
    const std::string utf8 = "遊戲\u3000文字";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int scale;
    };
    const Case cases[] = {
        {"archive", {"--game", game.folder()}, 1},
        {"face", {"--font", "AR PL UMing TW", "--face-size", "40"}, 2},
        {"face, pen at the left", {"--font", "WenQuanYi Zen Hei", "--placement", "left"}, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"preview",
                                         "--text",
                                         utf8,
                                         "--out",
                                         out / "line.png",
                                         "--scale",
                                         std::to_string(c.scale)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliResult r = RunCli(args);
        ASSERT_EQ(r.nExitCode, 0) << c.name << r.strErr;
        Picture p = LoadPicture(fs::path(out / "line.png"));
        const int s = c.scale;
        // At scale 2 the five cells give 2 x (16 + 160) = 352 pixels across and 96 down. The size
        // must be right before Lit may read the pixels.
        ASSERT_EQ(p.nWidth, s * (2 * kMargin + int(text.size()) * kLineCell)) << c.name;
        ASSERT_EQ(p.nHeight, s * (2 * kMargin + kLineCell)) << c.name;
        int total = Lit(p, 0, 0, p.nWidth, p.nHeight);
        int inCells = 0;
        for (int i = 0; i < int(text.size()); ++i) {
            // Margin and cells both grow with the scale: cell 3 at scale 2 starts at x = 2 x (8 +
            // 96) = 208.
            int x0 = s * (kMargin + i * kLineCell), y0 = s * kMargin;
            int lit = Lit(p, x0, y0, x0 + s * kLineCell, y0 + s * kLineCell);
            inCells += lit;
            if (text[std::size_t(i)] == u'\u3000') {
                EXPECT_EQ(lit, 0) << c.name << " cell " << i;
            } else {
                // Ink covers an area, so the limit grows with the square of the scale: 40 of 1024
                // pixels at scale 1, 160 of 4096 at scale 2.
                EXPECT_GT(lit, s * s * 40) << c.name << " cell " << i;
            }
        }
        EXPECT_EQ(inCells, total) << c.name;  // nothing in the margins
    }
    // Reading the archive left the game folder as it was.
    EXPECT_FALSE(fs::exists(fs::path(game.folder()) / "TEMPFONT"));
}

// --punctuation centred: the line shows UMing TW's comma and full stop (low at
// the left and in the corner as the face draws them) in the middle of their cells.
TEST(PreviewText, CentredPunctuationInTheMiddleOfItsCell) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir out;
    const double middle = kLineCell / 2.0;
    // The run with as-drawn is the control: it shows that the marks really sit off the middle
    // without the option, so the centred run cannot pass by chance.
    for (const char* punctuation : {"as-drawn", "centred"}) {
        CliResult r = RunCli({"preview", "--text", "，。", "--font", "AR PL UMing TW",
                              "--punctuation", punctuation, "--out", out / "line.png"});
        ASSERT_EQ(r.nExitCode, 0) << punctuation << r.strErr;
        Picture p = LoadPicture(fs::path(out / "line.png"));
        double farthest = 0;
        for (int i = 0; i < 2; ++i) {
            // No --scale is passed, and the plain margin and cell sizes are used as they are, for
            // a picture at scale 1.
            const int x0 = kMargin + i * kLineCell, y0 = kMargin;
            // The box starts inside out, so the first lit pixel sets all four sides. A cell
            // without ink keeps left at 32 and right at 0 and fails the assertion below.
            int left = kLineCell, top = kLineCell, right = 0, bottom = 0;
            for (int y = 0; y < kLineCell; ++y)
                for (int x = 0; x < kLineCell; ++x)
                    if (Lit(p, x0 + x, y0 + y, x0 + x + 1, y0 + y + 1)) {
                        left = std::min(left, x);
                        top = std::min(top, y);
                        // Right and bottom lie one past the last lit pixel, so that the halved sum
                        // is the true centre: ink in columns 12 to 19 gives (12 + 20) / 2 = 16,
                        // the middle of the cell.
                        right = std::max(right, x + 1);
                        bottom = std::max(bottom, y + 1);
                    }
            ASSERT_LT(left, right) << punctuation << " cell " << i;
            // Keeps the worst distance over both marks and both axes. Centred therefore binds
            // every one of them to within a pixel, while as-drawn needs only one to be more than 4
            // away.
            farthest = std::max({farthest, std::abs((left + right) / 2.0 - middle),
                                 std::abs((top + bottom) / 2.0 - middle)});
        }
        if (std::string(punctuation) == "centred") {
            EXPECT_LE(farthest, 1.0) << punctuation;
        } else {
            EXPECT_GT(farthest, 4.0) << punctuation;
        }
    }
}

TEST(PreviewText, RefusedInput) {
    TempDir out;
    const std::string png = out / "x.png";
    // The first text is the opening two bytes of a three-byte character. The wording of the
    // messages is left open here: a non-zero exit and some text on stderr are enough.
    const std::vector<std::vector<std::string>> refused = {
        {"preview", "--text", "\xE4\xB8", "--font", "AR PL UKai TW", "--out", png},  // cut UTF-8
        {"preview", "--text", "字", "--font", "AR PL UKai TW", "--face-size", "65", "--out", png},
        {"preview", "--text", "字", "--font", "AR PL UKai TW", "--baseline-offset", "-17", "--out",
         png},
        {"preview", "--text", "字", "--font", "AR PL UKai TW", "--scale", "0", "--out", png},
        {"preview", "--font", "AR PL UKai TW", "--out", png},  // a face but no text
        {"preview", "--text", "字", "--game", out / "nowhere", "--out", png},
    };
    for (const auto& args : refused) {
        CliResult r = RunCli(args);
        // The third argument labels a failure: it is the text, or the face's name in the case that
        // gives no text.
        EXPECT_NE(r.nExitCode, 0) << args[2];
        EXPECT_FALSE(r.strErr.empty()) << args[2];
        EXPECT_FALSE(fs::exists(png)) << args[2];
    }
}

}  // namespace
