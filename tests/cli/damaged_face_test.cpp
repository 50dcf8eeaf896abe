// A face whose glyph data are damaged: the glyphs that fail to load count
// as missing, a stand-in face draws them, and the job tells the same counts
// as render does, or how many stay blank when there is no stand-in.
#include "common/damaged_face.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

std::string Game(const TempDir& dir, const std::string& name) {
    const std::string folder = dir / name + "/";
    fs::create_directories(folder);
    EXPECT_TRUE(WriteDemoGame(folder, ArchiveByteOrder::Little()).ok());
    return folder;
}

}  // namespace

TEST(DamagedFace, GlyphsThatFailToLoadOrToDrawAreMissingAndTheJobCountsThemAsRenderDoes) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir dir;
    const std::string face = WriteDamagedFaceCopy(dir);
    ASSERT_FALSE(face.empty());

    CliResult render = RunCli(
        {"render", "--font-file", face, "--charset", "traditional", "--out", dir / "sheets"});
    ASSERT_EQ(render.nExitCode, 0) << render.strErr;
    const long long lacks = NumberAfter(render.strOut, "所选字体缺少：");
    const long long blank = NumberAfter(render.strOut, "没有字体能画、留空：");
    const long long failed = NumberAfter(render.strOut, "其中字形绘制时出错：");
    // Drawn by the chosen face itself, from another of its code points (its
    // macron for the full-width macron): neither a stand-in's nor blank.
    const long long equivalent =
        std::max(0LL, NumberAfter(render.strOut, "其中用这个字体里的等同字形画："));
    // The damage reaches thousands of glyphs; the intact face lacks few.
    ASSERT_GT(lacks, 1000) << render.strOut;
    // Some glyphs load but fail when drawn: a stand-in draws them.
    ASSERT_GT(failed, 0) << render.strOut;
    EXPECT_EQ(blank, 0) << render.strOut;  // the stand-in faces have them all
    // What each face is said to have drawn adds up to the list.
    // The chosen face's line comes first.
    const long long chosen = NumberAfter(render.strOut, "个字体）画了 ");
    long long byStandIns = 0;
    const std::regex standIn("后备字体：[^\n]*画了 ([0-9]+) 个字");
    for (std::sregex_iterator it(render.strOut.begin(), render.strOut.end(), standIn), end;
         it != end; ++it)
        byStandIns += std::stoll((*it)[1].str());
    EXPECT_EQ(byStandIns + equivalent, lacks) << render.strOut;
    EXPECT_EQ(chosen + lacks - equivalent, NumberAfter(render.strOut, "字表：")) << render.strOut;

    CliResult job = RunCli(
        {"generate", "--game", Game(dir, "with"), "--charset", "traditional", "--font-file", face});
    ASSERT_EQ(job.nExitCode, 0) << job.strErr;
    EXPECT_EQ(NumberAfter(job.strOut, "缺少 "), lacks) << job.strOut;
    EXPECT_NE(job.strOut.find("（其中 " + std::to_string(failed) + " 个字形绘制时出错）"),
              std::string::npos)
        << job.strOut;
    long long filled = 0;
    const std::regex fill("补了 ([0-9]+) 个");
    for (std::sregex_iterator it(job.strOut.begin(), job.strOut.end(), fill), end; it != end; ++it)
        filled += std::stoll((*it)[1].str());
    EXPECT_EQ(filled + equivalent, lacks) << job.strOut;
    if (equivalent > 0) {
        EXPECT_NE(
            job.strOut.find("；" + std::to_string(equivalent) + " 个用这个字体里的等同字形画"),
            std::string::npos)
            << job.strOut;
    }
    EXPECT_EQ(job.strOut.find("没有字体能画"), std::string::npos) << job.strOut;

    // Without a stand-in, the job says how many characters stay blank: the
    // glyphs that failed when drawn among them.
    CliResult bare = RunCli({"generate", "--game", Game(dir, "without"), "--charset", "traditional",
                             "--font-file", face, "--no-fallback"});
    ASSERT_EQ(bare.nExitCode, 0) << bare.strErr;
    EXPECT_EQ(NumberAfter(bare.strOut, "缺少 "), lacks) << bare.strOut;
    EXPECT_NE(bare.strOut.find(std::to_string(lacks - equivalent) + " 个字没有字体能画，留空"),
              std::string::npos)
        << bare.strOut;
}
