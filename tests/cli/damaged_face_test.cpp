// A face whose glyph data are damaged: the glyphs that fail to load count
// as missing, a stand-in face draws them, and the job tells the same counts
// as render does, or how many stay blank when there is no stand-in.
#include "common/damaged_face.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>

#include "common/cli_runner.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "font/drawing/glyph_fit.h"
#include "font/drawing/glyph_sheets.h"
#include "font/drawing/sheet_bitmap.h"
#include "job/demo_game.h"
#include "support/resources.h"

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

namespace {

// The list positions of ideographs whose cells in the rendered sheets hold
// no ink at all.
std::vector<std::uint32_t> BlankIdeographCells(const std::string& folder) {
    std::vector<std::uint32_t> blank;
    std::optional<ByteSpan> list = FindEmbeddedResource(IDR_CHARS_TRADITIONAL);
    std::vector<char16_t> units;
    if (!list || !ReadCharacterList(*list, units).ok()) return {0xFFFFFFFF};
    const SheetLayout layout = SheetLayout::For(GAME_SHEET_GEOMETRY);
    const std::size_t header = 54;
    for (std::uint32_t sheet = 0; sheet < SheetLayout::SheetCount(std::uint32_t(units.size()));
         ++sheet) {
        const Bytes bmp = ReadFileBytes(folder + "/" + SheetFileName(sheet + 1));
        const std::uint32_t width = layout.Width(sheet);
        if (bmp.size() < header + std::size_t(width) * layout.Height(sheet) * 4)
            return {0xFFFFFFFF};
        for (std::uint32_t p = sheet * GLYPHS_PER_SHEET;
             p < std::min<std::size_t>(units.size(), (sheet + 1) * GLYPHS_PER_SHEET); ++p) {
            if (!IsIdeograph(units[p])) continue;
            std::uint64_t x0 = 0, y0 = 0;
            layout.CellOrigin(p, x0, y0);
            bool ink = false;
            for (std::uint64_t y = y0; y < y0 + 32 && !ink; ++y)
                for (std::uint64_t x = x0; x < x0 + 32 && !ink; ++x)
                    ink = bmp[header + (y * width + x) * 4 + 3] != 0;
            if (!ink) blank.push_back(p);
        }
    }
    return blank;
}

}  // namespace

// The damaged copy's Taiwan face: glyphs that load but draw nothing, or draw
// far outside the face's box, are drawn by a stand-in, so that no ideograph
// stays blank, and the job counts them as render does.
TEST(DamagedFace, NoIdeographIsBlankAndTheJobCountsFailedGlyphsAsRenderDoes) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir dir;
    const std::string face = WriteDamagedFaceCopy(dir);
    ASSERT_FALSE(face.empty());
    const std::string taiwan = "2";  // AR PL UKai TW in the collection

    CliResult render = RunCli({"render", "--font-file", face, "--face-index", taiwan, "--charset",
                               "traditional", "--out", dir / "sheets"});
    ASSERT_EQ(render.nExitCode, 0) << render.strErr;
    ASSERT_NE(render.strOut.find("AR PL UKai TW"), std::string::npos) << render.strOut;
    EXPECT_EQ(BlankIdeographCells(dir / "sheets"), std::vector<std::uint32_t>());
    const long long lacks = NumberAfter(render.strOut, "所选字体缺少：");
    const long long failed = NumberAfter(render.strOut, "其中字形绘制时出错：");
    EXPECT_GT(failed, 100) << render.strOut;
    EXPECT_EQ(NumberAfter(render.strOut, "没有字体能画、留空："), 0) << render.strOut;

    CliResult job = RunCli({"generate", "--game", Game(dir, "game"), "--charset", "traditional",
                            "--font-file", face, "--face-index", taiwan});
    ASSERT_EQ(job.nExitCode, 0) << job.strErr;
    EXPECT_EQ(NumberAfter(job.strOut, "缺少 "), lacks) << job.strOut;
    EXPECT_NE(job.strOut.find("（其中 " + std::to_string(failed) + " 个字形绘制时出错）"),
              std::string::npos)
        << job.strOut;
    EXPECT_EQ(job.strOut.find("没有字体能画"), std::string::npos) << job.strOut;
}
