// What a player reads in each script: no text of the other script under a
// traditional or a simplified locale, help fitted to the terminal without
// splitting a word, bad values told as usage errors, and compared lines in a
// preview told apart by their captions.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "cli/cli_text.h"
#include "cli/parser_texts.h"
#include "common/archive_fixture.h"
#include "common/cli_runner.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "job/demo_game.h"

namespace fs = std::filesystem;

namespace {

const char* const kCommands[] = {"generate", "restore", "preview", "inspect",
                                 "extract",  "render",  "fonts",   "demo"};

bool HaveOpenCc() {
    return std::system("command -v opencc >/dev/null 2>&1") == 0;
}

// `text` through one of OpenCC's conversions.
std::string Converted(const std::string& text, const char* config, const TempDir& dir) {
    const std::string in = dir / "opencc-in.txt";
    const std::string out = dir / "opencc-out.txt";
    std::ofstream(in, std::ios::binary) << text;
    std::string command =
        std::string("opencc -c ") + config + " -i '" + in + "' -o '" + out + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return "(opencc failed)";
    std::ifstream result(out, std::ios::binary);
    std::stringstream s;
    s << result.rdbuf();
    return s.str();
}

// The first line where two texts differ, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string p, q;
    while (std::getline(x, p) && std::getline(y, q))
        if (p != q) return p + "\n  which the conversion makes\n" + q;
    return "(lengths differ)";
}

std::string Without(std::string text, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at))
            text.erase(at, name.size());
    }
    return text;
}

std::string SmallList(const TempDir& dir) {
    std::string path = dir / "chars.txt";
    std::ofstream out(path, std::ios::binary);
    out.write("\xFF\xFE\x2D\x4E\x87\x65", 6);  // 中文
    return path;
}

// Every command's help, the version, inspect, fonts and render, a whole job
// and three kinds of failure, in each locale: a traditional locale shows no
// simplified character and none of the mainland words a Taiwanese player
// would not use, a simplified locale no traditional character. OpenCC
// tells the scripts apart (the texts are made with it, too); the names the
// player types and the names of installed faces are theirs and are left out.
TEST(LocaleOutput, NoTextOfTheOtherScript) {
    if (!HaveOpenCc()) GTEST_SKIP() << "opencc is not installed (scripts/install-deps)";
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir dir;
    const std::string game = dir / "game";
    fs::create_directories(game);
    ASSERT_TRUE(WriteDemoGame(game, ArchiveByteOrder::Little()).ok());
    const std::string list = SmallList(dir);
    const std::string typedFace = "不存在的字体";
    // The faces' own names, as fontconfig gives them in either locale.
    const std::vector<std::string> names = {typedFace,        "文泉驛正黑",     "文泉驿正黑",
                                            "文泉驛等寬正黑", "文泉驿等宽正黑", "文鼎PL細上海宋",
                                            "文鼎PL简报宋",   "文鼎PL中楷",     "文鼎PL简中楷"};
    std::vector<std::vector<std::string>> runs = {{"--help"}, {"--version"}};
    for (const char* command : kCommands) runs.push_back({command, "--help"});
    const std::vector<std::vector<std::string>> work = {
        {"inspect", "--game", game},
        {"fonts", "--font", "AR PL UMing TW"},
        {"fonts"},
        {"render", "--font", "AR PL UMing TW", "--chars", list, "--out", dir / "sheets"},
        {"generate", "--game", game, "--font", "AR PL UMing TW", "--charset", "traditional"},
        {"inspect", "--game", game},
        {"generate", "--game", game, "--face-size", "100"},
        {"inspect", "--game", dir / "nowhere"},
        {"generate", "--game", game, "--font", typedFace},
        {"restore", "--game", game},
    };
    runs.insert(runs.end(), work.begin(), work.end());
    const std::vector<std::string> mainlandWords = {"文件夾", "數據", "默認", "字節",
                                                    "保存",   "程序", "線程", "字體"};
    for (const char* locale : {"zh_TW.UTF-8", "zh_CN.UTF-8"}) {
        const bool traditional = locale[3] == 'T';
        for (const auto& args : runs) {
            CliResult run = RunCli(args, locale);
            std::string shown = locale;
            for (const std::string& a : args) shown += " " + a;
            const std::string text = Without(run.strOut + run.strErr, names);
            ASSERT_FALSE(text.empty()) << shown;
            const std::string back = Converted(text, traditional ? "s2tw.json" : "t2s.json", dir);
            EXPECT_EQ(back, text) << shown << ":\n" << FirstDifference(text, back);
            if (traditional) {
                for (const std::string& word : mainlandWords)
                    EXPECT_EQ(text.find(word), std::string::npos) << shown << ": " << word;
            }
        }
    }
}

// The ASCII words of a text: option names, values, paths, Latin names.
std::set<std::string> AsciiWords(const std::string& text) {
    std::set<std::string> words;
    std::string word;
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x80 && !std::isspace(static_cast<unsigned char>(c))) {
            word += c;
        } else if (!word.empty()) {
            words.insert(word);
            word.clear();
        }
    }
    if (!word.empty()) words.insert(word);
    return words;
}

CliResult HelpAt(int columns, const std::vector<std::string>& args, const char* locale) {
    std::vector<std::string> command = {"COLUMNS=" + std::to_string(columns), TYPEKILN_CLI_PATH};
    command.insert(command.end(), args.begin(), args.end());
    return RunCliAt("env", command, locale);
}

// At 40, 60 and 120 columns no line of any help is wider than the terminal,
// and every word of the unwrapped help is still whole.
TEST(HelpLayout, FitsTheTerminalWithoutSplittingAWord) {
    std::vector<std::vector<std::string>> calls = {{"--help"}};
    for (const char* command : kCommands) calls.push_back({command, "--help"});
    for (const char* locale : {"zh_TW.UTF-8", "zh_CN.UTF-8"}) {
        for (const auto& args : calls) {
            const std::set<std::string> whole = AsciiWords(HelpAt(1000, args, locale).strOut);
            for (int columns : {40, 60, 120}) {
                CliResult run = HelpAt(columns, args, locale);
                ASSERT_EQ(run.nExitCode, 0) << args[0];
                std::istringstream lines(run.strOut);
                std::string line;
                while (std::getline(lines, line))
                    EXPECT_LE(DisplayWidth(line), std::size_t(columns))
                        << locale << " " << args[0] << " at " << columns << ":\n"
                        << line;
                for (const std::string& word : AsciiWords(run.strOut))
                    EXPECT_EQ(whole.count(word), 1u)
                        << locale << " " << args[0] << " at " << columns << " split: " << word;
            }
        }
    }
}

TEST(HelpLayout, WrapsBetweenWordsAndBesideChineseCharacters) {
    struct Case {
        std::string text;
        std::size_t columns;
        std::string wrapped;
    };
    const Case cases[] = {
        {"keep TEMPFONT/ and FontPlugins/", 20, "keep TEMPFONT/ and\nFontPlugins/\n"},
        {"保留 TEMPFONT/ 和 FontPlugins/", 16, "保留 TEMPFONT/\n和 FontPlugins/\n"},
        // No line starts with closing punctuation nor ends with opening.
        {"字体大小，像素（默认：32）", 10, "字体大小，\n像素（默\n认：32）\n"},
        {"一二三四五六", 4, "一二\n三四\n五六\n"},
        // A word wider than the line stands alone rather than being split.
        {"ab --very-long-option cd", 10, "ab\n--very-long-option\ncd\n"},
        {"第一段\n第二段", 80, "第一段\n第二段\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.columns, 0, 0), c.wrapped) << c.text;
    // The first line and the rest have their own indents.
    EXPECT_EQ(WrapText("一二三四五六", 8, 2, 4), "  一二三\n    四五\n    六\n");
}

// Paths in messages on Windows are written with backslashes; other slashes
// stay as they are.
TEST(WindowsPaths, SlashesOfPathsBecomeBackslashes) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"错误：游戏文件夹 C:/游戏/Tarrow/ 里没有 DATA0.TRW",
         "错误：游戏文件夹 C:\\游戏\\Tarrow\\ 里没有 DATA0.TRW"},
        {"原字库已备份到 ./TypekilnBackup/，可用 restore 恢复",
         "原字库已备份到 .\\TypekilnBackup\\，可用 restore 恢复"},
        {"无法打开文件 D:/游戏 文件夹/DATA1.TRW（拒绝访问）",
         "无法打开文件 D:\\游戏 文件夹\\DATA1.TRW（拒绝访问）"},
        {"保留 TEMPFONT/ 和 FontPlugins/", "保留 TEMPFONT\\ 和 FontPlugins\\"},
        {"找不到游戏文件夹：C:\\users\\玩家\\Temp\\tk-1/游戏/",
         "找不到游戏文件夹：C:\\users\\玩家\\Temp\\tk-1\\游戏\\"},
        // A folder typed with backslashes and spaces, with the program's
        // own names joined after it: the whole path, words without a slash
        // of their own included.
        {"无法写入文件 C:\\Games\\My Tarrow/TypekilnBackup/DATA0.TRW（拒绝访问）",
         "无法写入文件 C:\\Games\\My Tarrow\\TypekilnBackup\\DATA0.TRW（拒绝访问）"},
        {"无法删除文件夹 C:/Program Files (x86)/遊戲 二/TypekilnStaging（拒绝访问）",
         "无法删除文件夹 C:\\Program Files (x86)\\遊戲 二\\TypekilnStaging（拒绝访问）"},
        {"备份仍在 \\\\server\\share\\游戏 一/TypekilnBackup/\n",
         "备份仍在 \\\\server\\share\\游戏 一\\TypekilnBackup\\\n"},
        // A count before a path on the same line is not part of it.
        {"字形表 3/27 写入 D:/游戏/TEMPFONT/", "字形表 3/27 写入 D:\\游戏\\TEMPFONT\\"},
        {"字形表 3/27", "字形表 3/27"},
        // A lone slash between counts or words is no path.
        {"正在绘制字形（第 3 / 27 张）", "正在绘制字形（第 3 / 27 张）"},
        {"简体 / 繁体", "简体 / 繁体"},
        {"用任意 TrueType/OpenType 字体", "用任意 TrueType/OpenType 字体"},
        {"DXT1/3/5 https://example.org/forum/x", "DXT1/3/5 https://example.org/forum/x"},
    };
    for (const Case& c : cases) EXPECT_EQ(WithBackslashPaths(c.text), c.shown) << c.text;
}

// What the player typed comes back as typed, in either script: the message
// is localised, the name put into it is not.
TEST(TypedValues, AFaceNameComesBackAsTyped) {
    struct Case {
        const char* locale;
        const char* name;
        const char* said;
    };
    const Case cases[] = {
        {"zh_TW.UTF-8", "文件简体宋", "找不到字型：文件简体宋"},
        {"zh_TW.UTF-8", "檔案繁體宋", "找不到字型：檔案繁體宋"},
        {"zh_CN.UTF-8", "檔案繁體宋", "找不到字体：檔案繁體宋"},
        {"zh_TW.UTF-8", "游戏资料夹 Sans", "找不到字型：游戏资料夹 Sans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.name);
        TempDir root;
        const std::string game = root / "game";
        ASSERT_EQ(RunCli({"demo", game}).nExitCode, 0);
        CliResult run = RunCli({"generate", "--game", game, "--font", c.name}, c.locale);
        EXPECT_NE(run.nExitCode, 0);
        EXPECT_NE(run.strErr.find(c.said), std::string::npos) << run.strErr;
        EXPECT_EQ(run.strErr.find('\x0E'), std::string::npos) << "a value's mark shows";
        CliResult json = RunCli({"generate", "--game", game, "--font", c.name, "--json"}, c.locale);
        EXPECT_NE(json.strOut.find(c.said), std::string::npos) << json.strOut;
        EXPECT_EQ(json.strOut.find("\\u000e"), std::string::npos) << json.strOut;
    }
}

// A value the program cannot use is a usage error, whatever option it is for.
TEST(CommandLineValues, OutOfRangeValuesAreUsageErrors) {
    TempDir dir;
    const std::vector<std::vector<std::string>> cases = {
        {"generate", "--face-size", "100"},
        {"generate", "--face-size", "7"},
        {"generate", "--baseline-offset", "-17"},
        {"fonts", "--font", "x", "--face-size", "65"},
        {"preview", "--text", "字", "--font", "x", "--scale", "0", "--out", dir / "x.png"},
        {"preview", "--text", "字", "--font", "x", "--scale", "17", "--out", dir / "x.png"},
        {"preview", "--sheet", "0", "--out", dir / "x.png"},
    };
    for (const auto& args : cases) {
        CliResult run = RunCli(args);
        std::string shown;
        for (const std::string& a : args) shown += a + " ";
        EXPECT_EQ(run.nExitCode, EXIT_USAGE) << shown << run.strErr;
        EXPECT_EQ(run.strErr.rfind("错误：选项 --", 0), 0u) << shown << run.strErr;
    }
}

// With --compare-font every line has its face's name above it.
TEST(PreviewCompare, EveryLineHasACaption) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir dir;
    const std::regex size("（(\\d+) × (\\d+)，");
    auto heightOf = [&](const CliResult& run) {
        std::smatch m;
        return std::regex_search(run.strOut, m, size) ? std::stoi(m[2]) : -1;
    };
    CliResult one = RunCli({"preview", "--text", "一段遊戲文字", "--font", "AR PL UMing TW",
                            "--out", dir / "one.png"});
    CliResult two = RunCli({"preview", "--text", "一段遊戲文字", "--font", "AR PL UMing TW",
                            "--compare-font", "AR PL UKai TW", "--out", dir / "two.png"});
    ASSERT_EQ(one.nExitCode, 0) << one.strErr;
    ASSERT_EQ(two.nExitCode, 0) << two.strErr;
    // Two lines, each under a caption at least a few pixels high.
    EXPECT_GT(heightOf(two), 2 * heightOf(one) + 2 * 8) << two.strOut;
}

}  // namespace
