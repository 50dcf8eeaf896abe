// typekiln-cli.exe as a Windows player runs it, in a game folder whose path
// holds Chinese characters and a space: the sample game, a new font drawn by
// GDI, its preview, and the original put back byte for byte; a face given
// as a font file, on a plain and on a Chinese path; and a game that holds
// its index open keeps everything as it was.
#include <gtest/gtest.h>
#include <windows.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "common/archive_fixture.h"
#include "common/cli_runner.h"
#include "common/folder_snapshot.h"
#include "common/json_value.h"
#include "common/temp_dir.h"
#include "platform/utf8_path.h"
#include "platform/win32/wide.h"

namespace fs = std::filesystem;

namespace {

const char* const kGameName = "游戏 文件夹";

// The share of the preview's pixels that are not the background's colour.
double InkShare(const std::string& png) {
    int width = 0, height = 0, channels = 0;
    Bytes file = ReadFileBytes(PathFromUtf8(png));
    unsigned char* pixels =
        stbi_load_from_memory(file.data(), int(file.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) return -1;
    std::size_t ink = 0, count = std::size_t(width) * height;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = pixels + 4 * i;
        if (p[0] != pixels[0] || p[1] != pixels[1] || p[2] != pixels[2]) ++ink;
    }
    stbi_image_free(pixels);
    return double(ink) / double(count);
}

class ChineseGameFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        game = root / kGameName;
        folder = game + "/";
        CliResult demo = RunCli({"demo", game});
        ASSERT_EQ(demo.nExitCode, 0) << demo.strErr;
        ASSERT_TRUE(fs::exists(PathFromUtf8(folder + "DATA0.TRW")));
    }

    TempDir root;
    std::string game;
    std::string folder;
};

TEST_F(ChineseGameFolder, GeneratePreviewAndRestore) {
    const std::vector<Bytes> original = ReadAllEntries(folder);
    const std::map<std::string, Bytes> before = Snapshot(PathFromUtf8(game));

    CliResult generated =
        RunCli({"generate", "--game", folder, "--charset", "traditional", "--quiet"});
    ASSERT_EQ(generated.nExitCode, 0) << generated.strErr;
    const std::vector<Bytes> changed = ReadAllEntries(folder);
    ASSERT_EQ(changed.size(), original.size());
    for (std::size_t n = 0; n < original.size(); ++n) {
        if (n == FONT_ENTRY_INDEX) {
            EXPECT_NE(changed[n], original[n]) << "the font entry is new";
        } else {
            EXPECT_EQ(changed[n], original[n]) << "entry " << n;
        }
    }

    // The first sheet as the game will show it: glyphs drawn by GDI.
    const std::string png = root / "预览 1.png";
    CliResult preview = RunCli({"preview", "--game", folder, "--sheet", "1", "--out", png});
    ASSERT_EQ(preview.nExitCode, 0) << preview.strErr;
    const double ink = InkShare(png);
    EXPECT_GT(ink, 0.05) << "a sheet of CJK glyphs has ink";
    EXPECT_LT(ink, 0.9);

    CliResult restored = RunCli({"restore", "--game", folder});
    ASSERT_EQ(restored.nExitCode, 0) << restored.strErr;
    EXPECT_EQ(ReadAllEntries(folder), original);
    // Only the archive was put back: nothing the job made is left either.
    std::map<std::string, Bytes> after = Snapshot(PathFromUtf8(game));
    for (const auto& [name, bytes] : before) {
        ASSERT_EQ(after.count(name), 1u) << name;
        EXPECT_EQ(after[name], bytes) << name;
    }
}

// A font file that no one installed: a Kai collection from the host (Wine
// gives the host's root as Z:), copied where the player keeps it.
constexpr const wchar_t* kHostKaiCollection = L"Z:\\usr\\share\\fonts\\truetype\\arphic\\ukai.ttc";

// The player names the file as Windows writes paths, with backslashes.
std::string AsTyped(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

TEST_F(ChineseGameFolder, AFaceFromAFontFileOnAPlainOrAChinesePath) {
    std::error_code ec;
    if (!fs::exists(fs::path(kHostKaiCollection), ec))
        GTEST_SKIP() << "the host has no ukai.ttc (fonts-arphic-ukai)";
    for (const char* place : {"fonts", "我的 字体"}) {
        SCOPED_TRACE(place);
        const fs::path where = PathFromUtf8(root / place);
        fs::create_directories(where);
        const fs::path copy = where / L"ukai.ttc";
        ASSERT_TRUE(fs::copy_file(fs::path(kHostKaiCollection), copy,
                                  fs::copy_options::overwrite_existing, ec))
            << ec.message();
        const std::string file = AsTyped(Utf8FromPath(copy));
        CliResult run = RunCli({"generate", "--game", AsTyped(folder), "--charset", "traditional",
                                "--font-file", file, "--face-index", "2", "--json"});
        ASSERT_EQ(run.nExitCode, 0) << run.strErr;
        JsonValue doc;
        std::string error;
        ASSERT_TRUE(ParseJson(run.strOut, doc, error)) << error << "\n" << run.strOut;
        const JsonValue& face = doc["face"];
        SCOPED_TRACE(run.strOut.substr(0, 400));
        EXPECT_EQ(face["file"].text, file);
        // Every path of the document in the one spelling Windows writes.
        EXPECT_EQ(doc["game"].text, AsTyped(folder));
        for (const JsonValue& changed : doc["files_changed"].items)
            EXPECT_EQ(changed.text.find('/'), std::string::npos) << changed.text;
        EXPECT_EQ(face["index"].number, 2);
        EXPECT_NE(face["family"].text.find("UKai"), std::string::npos) << face["family"].text;

        CliResult restored = RunCli({"restore", "--game", folder});
        ASSERT_EQ(restored.nExitCode, 0) << restored.strErr;
    }
    // Past the file's last face: said so, with how many it has.
    const std::string file = AsTyped(Utf8FromPath(PathFromUtf8(root / "fonts") / L"ukai.ttc"));
    CliResult past = RunCli({"generate", "--game", folder, "--charset", "traditional",
                             "--font-file", file, "--face-index", "9"});
    EXPECT_EQ(past.nExitCode, 1);
    EXPECT_NE(past.strErr.find("4"), std::string::npos) << past.strErr;
    EXPECT_EQ(past.strErr.find("--font-file"), std::string::npos) << past.strErr;
}

// The game holds its index open without write sharing, as a running game
// does: the job stops before anything changes and asks to close the game.
TEST_F(ChineseGameFolder, ARunningGameStopsTheJobBeforeAnythingChanges) {
    const std::map<std::string, Bytes> before = Snapshot(PathFromUtf8(game));
    HANDLE held = CreateFileW(WidePath(folder + "DATA0.TRW").c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    CliResult run = RunCli({"generate", "--game", folder, "--charset", "traditional"});
    CloseHandle(held);
    EXPECT_EQ(run.nExitCode, 1);
    // In the script the program takes from the user's display language.
    EXPECT_TRUE(run.strErr.find("请先关闭游戏") != std::string::npos ||
                run.strErr.find("請先關閉遊戲") != std::string::npos)
        << run.strErr;
    EXPECT_EQ(Snapshot(PathFromUtf8(game)), before);
}

// A game that holds its packages open sharing everything (reading, writing,
// deletion) would read them while they are written under it: the job tells
// it holds them and stops before anything changes.
TEST_F(ChineseGameFolder, AGameSharingItsPackagesFullyStopsTheJobToo) {
    const std::map<std::string, Bytes> before = Snapshot(PathFromUtf8(game));
    std::vector<HANDLE> held;
    for (const auto& [name, bytes] : before) {
        if (name.rfind("DATA", 0) != 0 || name == "DATA0.TRW") continue;
        HANDLE h = CreateFileW(WidePath(folder + name).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << name;
        held.push_back(h);
    }
    ASSERT_FALSE(held.empty());
    CliResult run = RunCli({"generate", "--game", folder, "--charset", "traditional"});
    for (HANDLE h : held) CloseHandle(h);
    EXPECT_EQ(run.nExitCode, 1);
    EXPECT_TRUE(run.strErr.find("请先关闭游戏") != std::string::npos ||
                run.strErr.find("請先關閉遊戲") != std::string::npos)
        << run.strErr;
    EXPECT_EQ(Snapshot(PathFromUtf8(game)), before);
}

}  // namespace
