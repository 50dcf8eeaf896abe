// pack refuses a face whose licence restricts embedding: a copy of the Kai
// face that says so in its OS/2 table, installed for the programs the test
// runs through a fonts.conf of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "common/cli_runner.h"
#include "common/folder_snapshot.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"

namespace fs = std::filesystem;

namespace {

void RunOk(const std::vector<std::string>& args) {
    CliResult run = RunCli(args);
    ASSERT_EQ(run.nExitCode, 0) << args[0] << ": " << run.strErr;
}

// The fonts.conf of the system with one more folder, for the programs run
// while it lives: a face installed for the test alone.
class ExtraFontFolder {
  public:
    explicit ExtraFontFolder(const TempDir& dir) {
        const std::string conf = dir / "fonts.conf";
        std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                               "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
                            << "<dir>" << dir.folder() << "</dir>\n<cachedir>" << dir.folder()
                            << "cache</cachedir>\n</fontconfig>\n";
        ::setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    }
    ~ExtraFontFolder() { ::unsetenv("FONTCONFIG_FILE"); }
};

std::uint16_t BE16(const Bytes& b, std::size_t at) {
    return std::uint16_t(b[at] << 8 | b[at + 1]);
}
std::uint32_t BE32(const Bytes& b, std::size_t at) {
    return std::uint32_t(BE16(b, at)) << 16 | BE16(b, at + 2);
}

// A copy of the Kai collection whose faces all say "restricted licence
// embedding" (fsType bit 1 set beside what they had), its TW face renamed
// so that it is found apart from the installed one.
void WriteRestrictedKai(const std::string& kaiFile, const std::string& path,
                        const std::string& family) {
    Bytes font = ReadFileBytes(kaiFile);
    ASSERT_EQ(BE32(font, 0), 0x74746366u);  // 'ttcf'
    for (std::uint32_t f = 0, faces = BE32(font, 8); f < faces; ++f) {
        const std::uint32_t dir = BE32(font, 12 + 4 * f);
        for (std::uint32_t t = 0, tables = BE16(font, dir + 4); t < tables; ++t) {
            const std::size_t entry = dir + 12 + 16 * t;
            if (BE32(font, entry) != 0x4F532F32) continue;  // 'OS/2'
            font[BE32(font, entry + 8) + 9] |= 0x02;
        }
    }
    const std::string from = "AR PL UKai TW";
    ASSERT_EQ(family.size(), from.size());
    for (bool wide : {false, true}) {
        Bytes a, b;
        for (std::size_t i = 0; i < from.size(); ++i) {
            if (wide) a.push_back(0), b.push_back(0);
            a.push_back(std::uint8_t(from[i]));
            b.push_back(std::uint8_t(family[i]));
        }
        for (auto at = std::search(font.begin(), font.end(), a.begin(), a.end()); at != font.end();
             at = std::search(at + 1, font.end(), a.begin(), a.end()))
            std::copy(b.begin(), b.end(), at);
    }
    WriteFileBytes(path, font);
}

}  // namespace

TEST(FontPackLicenceCli, AFaceWhoseLicenceRestrictsEmbeddingIsRefused) {
    TK_SKIP_WITHOUT_TEST_FACES();
    FaceLocation kai;
    ASSERT_TRUE(FindTestFace(kFaceUKaiTW, kai));
    TempDir work, fonts;
    const std::string family = "TK Restricted";
    WriteRestrictedKai(kai.strFile, fonts / "restricted.ttc", family);
    ExtraFontFolder installed(fonts);
    const std::string game = work / "game", pack = work / "r.tkpack";
    RunOk({"demo", game});
    RunOk({"generate", "--game", game, "--font", family, "--quiet"});
    const std::map<std::string, Bytes> before = Snapshot(game);
    CliResult run = RunCli({"pack", "--game", game, "--out", pack});
    EXPECT_EQ(run.nExitCode, 1);
    EXPECT_NE(run.strErr.find("字体 " + family + " 的许可禁止嵌入"), std::string::npos)
        << run.strErr;
    EXPECT_FALSE(fs::exists(pack));
    EXPECT_EQ(Snapshot(game), before);
}
