// A grey-and-alpha sheet whose shape is only in its alpha (white
// everywhere, as an editor keeps a layer's colour): the alpha is the
// coverage, never the grey.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "common/cli_runner.h"
#include "common/temp_dir.h"
#include "job/demo_game.h"
#include "job/game_font_sheets.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace {

std::uint8_t AlphaAt(const DecodedSheet& sheet, int x, int y) {
    return sheet.bgra[(std::size_t(y) * sheet.record.nWidth + x) * 4 + 3];
}

}  // namespace

TEST(ImportCommand, AGreyAndAlphaSheetTakesItsShapeFromTheAlpha) {
    constexpr int kWidth = 2048, kHeight = 256;
    TempDir game, sheets;
    ASSERT_TRUE(WriteDemoGame(game.folder(), ArchiveByteOrder::Little()).ok());
    // Grey 255 everywhere; alpha 255 in a square at cell 0 and 0 elsewhere.
    std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight * 2, 0);
    for (std::size_t i = 0; i < std::size_t(kWidth) * kHeight; ++i) pixels[2 * i] = 255;
    for (int y = 4; y < 28; ++y)
        for (int x = 4; x < 28; ++x) pixels[(std::size_t(y) * kWidth + x) * 2 + 1] = 255;
    ASSERT_TRUE(stbi_write_png((sheets / "00001050.data_1.png").c_str(), kWidth, kHeight, 2,
                               pixels.data(), kWidth * 2));
    CliResult run = RunCli({"import", "--game", game.folder(), "--sheets", sheets.folder()});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    std::vector<DecodedSheet> after;
    ASSERT_TRUE(
        ReadGameFontSheets(game.folder(), GameFontVersion::Current, 0, SystemFileOps(), after)
            .ok());
    ASSERT_FALSE(after.empty());
    EXPECT_GE(AlphaAt(after[0], 10, 10), 250);
    EXPECT_LE(AlphaAt(after[0], 2, 2), 5);
    EXPECT_LE(AlphaAt(after[0], 40, 10), 5);
    EXPECT_LE(AlphaAt(after[0], 1000, 200), 5);
}
