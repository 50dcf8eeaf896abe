// The modders' commands of typekiln-cli.exe in a game folder whose path holds
// Chinese characters and a space: JSON that parses, the characters a face
// lacks, a dry run that changes nothing, and an edited PNG sheet imported.
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBIW_WINDOWS_UTF8
#include <stb/stb_image_write.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/cli_runner.h"
#include "common/folder_snapshot.h"
#include "common/json_value.h"
#include "common/temp_dir.h"
#include "job/game_font_sheets.h"
#include "platform/utf8_path.h"

namespace fs = std::filesystem;

namespace {

// Reads a command's standard output as JSON. EXPECT is used because ASSERT cannot return from a
// function with a result; after a parse failure the caller therefore goes on with whatever value
// holds, and the raw output is in the failure text.
JsonValue Parse(const CliResult& run) {
    JsonValue value;
    std::string error;
    EXPECT_TRUE(ParseJson(run.strOut, value, error)) << error << "\n" << run.strOut;
    return value;
}

}  // namespace

// The steps build on one another: demo makes the game, inspect and the dry run must find it
// unaltered, and import comes last because it changes the archive.
TEST(ModderCommandsOnWindows, JsonDryRunMissingAndImport) {
    TempDir root;
    const std::string game = root / "游戏 文件夹";
    const std::string sheets = root / "字形表 编辑";
    ASSERT_EQ(RunCli({"demo", game}).nExitCode, 0);
    fs::create_directories(PathFromUtf8(sheets));

    JsonValue inspect = Parse(RunCli({"inspect", "--game", game, "--json"}));
    EXPECT_EQ(inspect["font_entry"]["entry"].number, 1050);
    EXPECT_EQ(inspect["state"]["font"].text, "original_font");

    // The face may not be installed, so a failing exit code skips the check instead of failing the
    // test.
    CliResult missing = RunCli({"fonts", "--font", "宋体", "--missing", "--json"});
    if (missing.nExitCode == 0) {
        JsonValue doc = Parse(missing);
        EXPECT_EQ(doc["missing"].items.size(), doc["missing_count"].Unsigned());
    }

    // Taken just before the dry run, so that any file added, removed or altered by it shows up in
    // the comparison below.
    const auto before = Snapshot(PathFromUtf8(game));
    CliResult dry =
        RunCli({"generate", "--game", game, "--charset", "traditional", "--dry-run", "--json"});
    ASSERT_EQ(dry.nExitCode, 0) << dry.strErr;
    JsonValue plan = Parse(dry);
    EXPECT_TRUE(plan["dry_run"].bValue);
    EXPECT_FALSE(plan["changes"]["entries"].items.empty());
    EXPECT_EQ(Snapshot(PathFromUtf8(game)), before);

    // A grey PNG with a square at cell 0 of sheet 2.
    std::vector<unsigned char> grey(2048 * 256, 0);
    for (int y = 4; y < 28; ++y)
        for (int x = 4; x < 28; ++x) grey[std::size_t(y) * 2048 + x] = 255;
    // The sheet number in the name counts from 1, so _2 is read back below as after[1].
    const std::string png = sheets + "/00001050.data_2.png";
    // The last argument is the row stride in bytes: 2048 pixels of one channel.
    ASSERT_TRUE(stbi_write_png(png.c_str(), 2048, 256, 1, grey.data(), 2048));
    CliResult imported = RunCli({"import", "--game", game, "--sheets", sheets, "--json"});
    ASSERT_EQ(imported.nExitCode, 0) << imported.strErr;
    EXPECT_EQ(Parse(imported)["textures_replaced"].number, 1);
    std::vector<DecodedSheet> after;
    ASSERT_TRUE(
        ReadGameFontSheets(game + "/", GameFontVersion::Current, 0, SystemFileOps(), after).ok());
    // Stops here if the second sheet is absent, as after[1] would be out of range.
    ASSERT_GE(after.size(), 2u);
    // The grey level arrives as alpha, byte 3 of each BGRA pixel. Pixel (10, 10) lies in the
    // square, which spans 4 to 27 both ways; (10, 40) lies below it. The limits 250 and 5 leave
    // room for small losses.
    EXPECT_GE(after[1].bgra[(std::size_t(10) * 2048 + 10) * 4 + 3], 250);
    EXPECT_LE(after[1].bgra[(std::size_t(40) * 2048 + 10) * 4 + 3], 5);
}
