// A face whose glyph data are damaged: the glyphs that fail to load count
// as missing, a stand-in face draws them, and the job tells the same counts
// as render does, or how many stay blank when there is no stand-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <regex>

#include "common/cli_runner.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "job/demo_game.h"

namespace fs = std::filesystem;

namespace {

// The number after `label` in `text`, or -1.
long long NumberAfter(const std::string& text, const std::string& label) {
    std::smatch match;
    if (!std::regex_search(text, match, std::regex(label + "([0-9]+)"))) return -1;
    return std::stoll(match[1].str());
}

// A copy of an installed face with 5 MB of random bytes written into its middle.
std::string DamagedCopy(const TempDir& dir) {
    FaceLocation face;
    if (!FindTestFace(kFaceUKaiTW, face)) return {};
    Bytes bytes = ReadFileBytes(face.strFile);
    const std::size_t length = std::min<std::size_t>(5u << 20, bytes.size() / 2);
    std::mt19937 random(1050);
    for (std::size_t i = 0; i < length; ++i)
        bytes[bytes.size() / 2 - length / 2 + i] = std::uint8_t(random());
    const std::string path = dir / "damaged.ttc";
    WriteFileBytes(path, bytes);
    return path;
}

std::string Game(const TempDir& dir, const std::string& name) {
    const std::string folder = dir / name + "/";
    fs::create_directories(folder);
    EXPECT_TRUE(WriteDemoGame(folder, ArchiveByteOrder::Little()).ok());
    return folder;
}

}  // namespace

TEST(DamagedFace, GlyphsThatFailToLoadAreMissingAndTheJobCountsThemAsRenderDoes) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir dir;
    const std::string face = DamagedCopy(dir);
    ASSERT_FALSE(face.empty());

    CliResult render = RunCli(
        {"render", "--font-file", face, "--charset", "traditional", "--out", dir / "sheets"});
    ASSERT_EQ(render.nExitCode, 0) << render.strErr;
    const long long lacks = NumberAfter(render.strOut, "所选字体缺少：");
    const long long blank = NumberAfter(render.strOut, "没有字体能画、留空：");
    // The damage reaches thousands of glyphs; the intact face lacks few.
    ASSERT_GT(lacks, 1000) << render.strOut;
    EXPECT_EQ(blank, 0) << render.strOut;  // the stand-in faces have them all
    // A glyph whose damaged outline loads but cannot be drawn stays blank,
    // and is counted as such.
    const long long undrawable = NumberAfter(render.strOut, "字形无法绘制、留空：");

    CliResult job = RunCli(
        {"generate", "--game", Game(dir, "with"), "--charset", "traditional", "--font-file", face});
    ASSERT_EQ(job.nExitCode, 0) << job.strErr;
    EXPECT_EQ(NumberAfter(job.strOut, "缺少 "), lacks) << job.strOut;
    long long filled = 0;
    const std::regex fill("补了 ([0-9]+) 个");
    for (std::sregex_iterator it(job.strOut.begin(), job.strOut.end(), fill), end; it != end; ++it)
        filled += std::stoll((*it)[1].str());
    EXPECT_EQ(filled, lacks) << job.strOut;
    EXPECT_EQ(job.strOut.find("没有字体能画"), std::string::npos) << job.strOut;
    if (undrawable < 0)
        EXPECT_EQ(job.strOut.find("字形无法绘制"), std::string::npos) << job.strOut;
    else
        EXPECT_NE(job.strOut.find("；" + std::to_string(undrawable) + " 个字字形无法绘制，留空"),
                  std::string::npos)
            << job.strOut;

    // Without a stand-in, the job says how many characters stay blank.
    CliResult bare = RunCli({"generate", "--game", Game(dir, "without"), "--charset", "traditional",
                             "--font-file", face, "--no-fallback"});
    ASSERT_EQ(bare.nExitCode, 0) << bare.strErr;
    EXPECT_EQ(NumberAfter(bare.strOut, "缺少 "), lacks) << bare.strOut;
    EXPECT_NE(bare.strOut.find(std::to_string(lacks) + " 个字没有字体能画，留空"),
              std::string::npos)
        << bare.strOut;
}
