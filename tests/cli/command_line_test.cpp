// The command line as a player meets it: argument errors with a plain
// Chinese message and the usage exit code, help and version in Chinese, the
// player's script chosen from the locale, face names refused before anything
// is written, and output that suits a terminal and a log alike.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "cli/cli_text.h"
#include "cli/parser_texts.h"
#include "cli/terminal_front_end.h"
#include "common/archive_fixture.h"
#include "common/cli_runner.h"
#include "common/folder_snapshot.h"
#include "common/temp_dir.h"
#include "common/test_faces.h"
#include "job/demo_game.h"

namespace fs = std::filesystem;

namespace {

// Builds the second line of a usage error in simplified script. The caller passes the command as
// far as it was understood, "typekiln-cli" or "typekiln-cli extract". The newline belongs to it
// because stderr is compared whole.
std::string Hint(const std::string& command) {
    return "用“" + command + " --help”查看用法。\n";
}

// Each case runs the real program and compares stderr to the last byte, so a stray line from the
// parser fails too. The runner's default locale gives simplified script, which the messages here
// rely on.
TEST(CommandLine, ArgumentErrorsAreUsageErrorsWithAPlainMessage) {
    TempDir dir;
    // Exists so that the case giving both --font and --font-file is refused for the clash and not
    // for a missing file. One byte is no font, so the refusal must also come before the face is
    // opened. The temporary stream closes at the end of its statement, before any run.
    std::string existing = dir / "file.ttf";
    std::ofstream(existing) << "x";
    // The message leaves out the leading “错误：”, which the loop adds. The command is what the hint
    // names: the bare program while no known subcommand was reached, as for "gen", otherwise
    // program and subcommand.
    struct Case {
        std::vector<std::string> args;
        std::string message;
        std::string command;
    };
    // The paths built from dir are fixed when the table is made, so dir has to outlive the loop.
    // One of them is deliberately never created, and another is the folder itself given where a
    // file is due.
    const Case cases[] = {
        {{},
         "缺少命令。可用的命令：generate、import、apply、pack、restore、recipe、preview、inspect、"
         "extract、render、fonts"
         "、demo",
         "typekiln-cli"},
        {{"gen"}, "未知的命令：gen（是不是 generate？）", "typekiln-cli"},
        {{"genrate"}, "未知的命令：genrate（是不是 generate？）", "typekiln-cli"},
        {{"--bogus"}, "未知的选项：--bogus", "typekiln-cli"},
        {{"generate", "--fnot", "x"},
         "未知的选项：--fnot（是不是 --font？）",
         "typekiln-cli generate"},
        {{"generate", "--fnot=x"},
         "未知的选项：--fnot（是不是 --font？）",
         "typekiln-cli generate"},
        // By meaning, where the spelling is nearer another option.
        {{"generate", "--font-size", "30"},
         "未知的选项：--font-size（是不是 --face-size？）",
         "typekiln-cli generate"},
        {{"preview", "--out", "x.png", "--file", "x"},
         "未知的选项：--file（是不是 --font-file？）",
         "typekiln-cli preview"},
        // A meaning the command has no option for is not suggested.
        {{"inspect", "--font-size", "30"}, "未知的选项：--font-size", "typekiln-cli inspect"},
        {{"extract", "--entry", "-1", "--out", "x"},
         "选项 --entry 的值“-1”无效：应为非负整数",
         "typekiln-cli extract"},
        {{"extract", "--entry", "abc", "--out", "x"},
         "选项 --entry 的值“abc”无效：应为非负整数",
         "typekiln-cli extract"},
        {{"extract", "--out", "x"}, "缺少选项 --entry", "typekiln-cli extract"},
        {{"generate", "--charset", "big5"},
         "选项 --charset 的值无效：应为 traditional、simplified 之一",
         "typekiln-cli generate"},
        {{"generate", "--font"}, "选项 --font 后面要给出字体名称", "typekiln-cli generate"},
        {{"generate", "--font", "a", "--font-file", existing},
         "选项 --font 和 --font-file 不能同时使用",
         "typekiln-cli generate"},
        {{"generate", "--face-index", "1"},
         "选项 --face-index 要和 --font-file 一起使用",
         "typekiln-cli generate"},
        {{"generate", "--placement", "middle"},
         "选项 --placement 的值无效：应为 centre、left 之一",
         "typekiln-cli generate"},
        {{"generate", "--levels", "7"},
         "选项 --levels 的值无效：应为 5、17、65 之一",
         "typekiln-cli generate"},
        {{"render", "--levels", "256", "--out", "x"},
         "选项 --levels 的值无效：应为 5、17、65 之一",
         "typekiln-cli render"},
        {{"render", "--punctuation", "centre", "--out", "x"},
         "选项 --punctuation 的值无效：应为 as-drawn、centred 之一",
         "typekiln-cli render"},
        {{"render", "--font-file", dir / "missing.ttf", "--out", "x"},
         "选项 --font-file 的值无效：找不到文件 " + (dir / "missing.ttf"),
         "typekiln-cli render"},
        {{"render", "--font-file", dir.folder(), "--out", "x"},
         "选项 --font-file 的值无效：" + dir.folder() + " 是文件夹，不是文件",
         "typekiln-cli render"},
        {{"demo"}, "缺少文件夹", "typekiln-cli demo"},
        {{"demo", "a", "b"}, "多余的参数：b", "typekiln-cli demo"},
    };
    for (const Case& c : cases) {
        CliResult run = RunCli(c.args);
        std::string shown;
        // Joins the arguments for the failure text; for the first case, which has none, it stays
        // empty.
        for (const std::string& a : c.args) shown += a + " ";
        EXPECT_EQ(run.nExitCode, EXIT_USAGE) << shown;
        EXPECT_EQ(run.strErr, "错误：" + c.message + "\n" + Hint(c.command)) << shown;
        // Errors belong to stderr alone, so a script reading stdout gets nothing from a failed
        // call.
        EXPECT_EQ(run.strOut, "") << shown;
    }
}

// The arguments parse, and the face is missed afterwards: the exit code is still the usage one,
// but no hint line follows, so Hint is not used here. The output folder is given and exists,
// leaving the face as what is missing.
TEST(CommandLine, RenderWithoutAFaceSaysHowToNameOne) {
    TempDir out;
    CliResult run = RunCli({"render", "--out", out.folder()});
    EXPECT_EQ(run.nExitCode, EXIT_USAGE);
    EXPECT_EQ(run.strErr, "错误：请用 --font 或 --font-file 指定字体\n");
}

// The parser's own English never reaches the player.
TEST(CommandLine, HelpAndVersionSpeakChinese) {
    // Ten calls, run under two locales below, make twenty runs. The short form -h is listed beside
    // --help since either spelling must reach the Chinese text.
    const std::vector<std::vector<std::string>> calls = {
        {"--help"},
        {"-h"},
        {"generate", "--help"},
        {"restore", "--help"},
        {"preview", "--help"},
        {"inspect", "--help"},
        {"extract", "--help"},
        {"render", "--help"},
        {"fonts", "--help"},
        {"demo", "--help"},
    };
    // Words of the parser's built-in help, matched with case. The word boundaries around DIR and
    // OUT let those letters pass inside a longer word while still catching them as bare value
    // names.
    const std::regex english(
        "OPTIONS|SUBCOMMAND|POSITIONALS|Usage|TEXT|UINT|INT\\b|REQUIRED|Excludes|Needs|"
        "help message|Print this|Display program|\\bDIR\\b|\\bOUT\\b");
    for (const auto& args : calls) {
        for (const char* locale : {"zh_CN.UTF-8", "zh_TW.UTF-8"}) {
            CliResult run = RunCli(args, locale);
            EXPECT_EQ(run.nExitCode, 0) << args[0] << " " << locale;
            EXPECT_EQ(run.strErr, "");
            EXPECT_FALSE(std::regex_search(run.strOut, english)) << run.strOut;
        }
    }
    CliResult help = RunCli({"generate", "--help"});
    // The absence of English alone would also hold for empty output, so the usage line and one
    // option with its Chinese value name are looked for as well.
    EXPECT_NE(help.strOut.find("用法：typekiln-cli generate [选项]"), std::string::npos)
        << help.strOut;
    EXPECT_NE(help.strOut.find("  --game 文件夹 "), std::string::npos) << help.strOut;
    CliResult version = RunCli({"--version"});
    EXPECT_EQ(version.nExitCode, 0);
    // A search that finds the text at position 0 is a prefix test. The number after it is left
    // open, so a new version does not break the test.
    EXPECT_EQ(version.strOut.rfind("typekiln-cli 版本 ", 0), 0u) << version.strOut;
}

// Simplified for mainland locales, traditional for every other, LC_ALL first.
TEST(CommandLine, TheLocaleChoosesTheScript) {
    const std::string simplified = "错误：缺少选项 --entry\n" + Hint("typekiln-cli extract");
    // Written out in full because the two scripts differ by more than their characters: the quotes
    // are 「」 instead of “” and the verb is 檢視 instead of 查看, so Hint cannot give it.
    const std::string traditional =
        "錯誤：缺少選項 --entry\n用「typekiln-cli extract --help」檢視用法。\n";
    // Points at one of the two strings above instead of copying it; they must stay alive as long
    // as the table.
    struct Case {
        const char* locale;
        const std::string* expected;
    };
    // The last two rows are locales that are not Chinese at all: they fall to traditional, as do
    // Taiwan and Hong Kong.
    const Case cases[] = {
        {"zh_CN.UTF-8", &simplified},  {"zh_SG.UTF-8", &simplified},  {"zh_TW.UTF-8", &traditional},
        {"zh_HK.UTF-8", &traditional}, {"en_US.UTF-8", &traditional}, {"C", &traditional},
    };
    for (const Case& c : cases) {
        CliResult run = RunCli({"extract", "--out", "x"}, c.locale);
        EXPECT_EQ(run.strErr, *c.expected) << c.locale;
    }
    // Here two settings disagree: the runner is given zh_TW and env then sets LC_ALL to zh_CN for
    // the program. The simplified answer shows that LC_ALL wins.
    CliResult overridden = RunCliAt(
        "env", {"LC_ALL=zh_CN.UTF-8", TYPEKILN_CLI_PATH, "extract", "--out", "x"}, "zh_TW.UTF-8");
    EXPECT_EQ(overridden.strErr, simplified);

    // The help text follows the locale as the errors do. The same sentence is checked in both
    // scripts, with the wording of each region: 数据 and 字节 against 資料 and 位元組.
    CliResult cn = RunCli({"--help"}, "zh_CN.UTF-8");
    CliResult tw = RunCli({"--help"}, "zh_TW.UTF-8");
    EXPECT_NE(cn.strOut.find("显示数据文件的字节序"), std::string::npos);
    EXPECT_NE(tw.strOut.find("顯示資料檔案的位元組序"), std::string::npos);
}

// Names that no installed face carries are refused before the game folder
// is touched, the same way whatever the system would have drawn instead.
TEST(CommandLine, UnknownFaceNamesAreRefusedBeforeAnythingIsWritten) {
    // The "ukai" case expects three installed neighbours by name, and the fallback case needs its
    // main face to be found so that the refusal is about the fallback.
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir game;
    ASSERT_TRUE(WriteDemoGame(game.folder(), ArchiveByteOrder::Little()).ok());
    // Taken once, after the demo game is written, and compared after every case: since none may
    // change the folder, the same picture serves them all.
    std::map<std::string, Bytes> before = Snapshot(game.path());
    // The face arguments are added to a common generate call. The message is the start of the
    // error only, as advice follows it.
    struct Case {
        std::vector<std::string> face;
        std::string message;
    };
    const Case cases[] = {
        {{"--font", "微软雅黑"}, "找不到字体：微软雅黑"},
        {{"--font", ""}, "没有给出字体名称"},
        {{"--font", "sans-serif"}, "找不到字体：sans-serif"},
        {{"--font", "ukai"},
         "找不到字体：ukai。名称相近的已安装字体：AR PL UKai CN、AR PL UKai HK、AR PL UKai TW"},
        {{"--font", "AR PL UMing TW", "--fallback-font", "No Such Face"},
         "找不到字体：No Such Face"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"generate", "--game", game.folder(), "--charset",
                                         "traditional"};
        args.insert(args.end(), c.face.begin(), c.face.end());
        CliResult run = RunCli(args);
        EXPECT_EQ(run.nExitCode, EXIT_USAGE) << c.message;
        // Position 0 makes this a prefix test; the advice that comes after the message is checked
        // separately below.
        EXPECT_EQ(run.strErr.rfind("错误：" + c.message, 0), 0u) << run.strErr;
        EXPECT_NE(run.strErr.find("用“typekiln-cli fonts”查看已安装的字体。\n"), std::string::npos);
        // A face that is not installed comes with the package that gives one.
        const bool missing = c.message.rfind("找不到字体：", 0) == 0;
        // Both sides are truth values, so this tests two directions at once: the package advice
        // must appear for a name that was not found and must be absent for the empty name, where
        // installing a package would not help.
        EXPECT_EQ(run.strErr.find("sudo apt install fonts-arphic-ukai") != std::string::npos,
                  missing)
            << run.strErr;
        EXPECT_EQ(Snapshot(game.path()), before) << c.message;
    }
}

// --bold is a fitting setting like the others: the fit report says so.
TEST(CommandLine, BoldIsAFittingOption) {
    TK_SKIP_WITHOUT_TEST_FACES();
    CliResult regular = RunCli({"fonts", "--font", "AR PL UKai TW"});
    CliResult bold = RunCli({"fonts", "--font", "AR PL UKai TW", "--bold"});
    ASSERT_EQ(regular.nExitCode, 0) << regular.strErr;
    ASSERT_EQ(bold.nExitCode, 0) << bold.strErr;
    // Searched with its punctuation, so it matches the setting in the report's list and not the
    // same word elsewhere.
    EXPECT_EQ(regular.strOut.find("，粗体；"), std::string::npos);
    // The setting's place matters too: after the placement and before the cell size.
    EXPECT_NE(bold.strOut.find("按步进宽度居中，粗体；字格 32 × 32 像素"), std::string::npos)
        << bold.strOut;
}

// The grey levels are a fitting setting too: the fit report and the JSON
// document say which, five saying nothing.
TEST(CommandLine, GreyLevelsAreAFittingOption) {
    TK_SKIP_WITHOUT_TEST_FACES();
    // Five is given outright, not left to the default, so the silence is shown to follow from the
    // value and not from the option being absent.
    CliResult five = RunCli({"fonts", "--font", "AR PL UKai TW", "--levels", "5"});
    ASSERT_EQ(five.nExitCode, 0) << five.strErr;
    EXPECT_EQ(five.strOut.find("灰度"), std::string::npos);
    for (const char* levels : {"17", "65"}) {
        // The level stands where bold stands in the test above, between placement and cell size:
        // for "17" the text sought is “按步进宽度居中，灰度 17 级；字格 32 × 32 像素”.
        CliResult finer = RunCli({"fonts", "--font", "AR PL UKai TW", "--levels", levels});
        ASSERT_EQ(finer.nExitCode, 0) << finer.strErr;
        EXPECT_NE(finer.strOut.find(std::string("按步进宽度居中，灰度 ") + levels +
                                    " 级；字格 32 × 32 像素"),
                  std::string::npos)
            << finer.strOut;
        CliResult json = RunCli({"fonts", "--font", "AR PL UKai TW", "--levels", levels, "--json"});
        ASSERT_EQ(json.nExitCode, 0) << json.strErr;
        // The level follows the colon without quotes: the document holds a number, not a string.
        EXPECT_NE(json.strOut.find(std::string("\"grey_levels\": ") + levels), std::string::npos)
            << json.strOut;
    }
}

// A value in another common spelling, another case or by its Chinese name
// means the value itself: the fonts report is the one of the value's own
// spelling.
TEST(CommandLine, ValuesInOtherSpellingsAndByTheirChineseNames) {
    TK_SKIP_WITHOUT_TEST_FACES();
    // The typed and the meant value are given to the same option in two runs, and the reports
    // compared. The test so needs no knowledge of how a report words the setting.
    struct Case {
        const char* option;
        const char* typed;
        const char* meant;
    };
    // Chinese names are taken in either script whatever the locale: 置中, 自動 and 繁體 are traditional,
    // yet these runs use the default locale, whose messages are simplified.
    const Case cases[] = {
        {"--placement", "center", "centre"}, {"--placement", "Centre", "centre"},
        {"--placement", "置中", "centre"},   {"--placement", "靠左", "left"},
        {"--hinting", "Auto", "auto"},       {"--hinting", "自動", "auto"},
        {"--hinting", "NONE", "none"},       {"--charset", "繁體", "traditional"},
        {"--charset", "简体", "simplified"}, {"--charset", "Simplified", "simplified"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.typed);
        CliResult typed = RunCli({"fonts", "--font", "AR PL UKai TW", c.option, c.typed});
        CliResult meant = RunCli({"fonts", "--font", "AR PL UKai TW", c.option, c.meant});
        // Both runs must succeed before their outputs are compared, since two failed runs could
        // match with nothing on stdout.
        ASSERT_EQ(typed.nExitCode, 0) << typed.strErr;
        ASSERT_EQ(meant.nExitCode, 0) << meant.strErr;
        EXPECT_EQ(typed.strOut, meant.strOut);
    }
    // Still refused: what means none of the values.
    EXPECT_EQ(RunCli({"fonts", "--font", "AR PL UKai TW", "--charset", "big5"}).nExitCode, 2);
}

// The charset question says what Enter gives and asks again on an answer
// that is neither yes nor no.
TEST(CommandLine, AYesNoQuestionShowsItsDefaultAndAsksAgain) {
    // The input is fed as typed, newlines included; the answer is what must come back once the
    // question has been settled.
    struct Case {
        const char* typed;
        bool defaultAnswer;
        bool answer;
        int asked;  // how often the question or its repeat was put
    };
    // An empty line gives the default, and so does the end of input: "" ends at once after one
    // question, while "what\n" is asked again, meets the end and takes the default, two questions
    // in all. Blanks around an answer are ignored. Names of scripts are not answers to a yes or no
    // question, so 繁体 and 简体 cost a repeat each.
    const Case cases[] = {
        {"\n", false, false, 1},
        {"\n", true, true, 1},
        {"", true, true, 1},
        {"y\n", false, true, 1},
        {" 是 \n", false, true, 1},
        {"No\n", true, false, 1},
        {"否\n", true, false, 1},
        {"maybe\ny\n", false, true, 2},
        {"繁体\n简体\nn\n", true, false, 3},
        {"what\n", true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::istringstream in(c.typed);
        // The question is printed to a C stream, so a temporary file catches it; closing the
        // stream deletes the file.
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(AskYesNo(in, out, CHARSET_QUESTION, CHARSET_CAPTION, c.defaultAnswer), c.answer);
        // Going back to the start is needed to read what was written, and C also demands a
        // repositioning between writing and reading on one stream.
        std::rewind(out);
        std::string shown;
        // The character is held as an int so that the end mark stays distinct from a byte of 0xFF;
        // it is narrowed only when appended.
        for (int ch; (ch = std::fgetc(out)) != EOF;) shown += char(ch);
        std::fclose(out);
        EXPECT_NE(shown.find(c.defaultAnswer ? "直接按 Enter 为“是”" : "直接按 Enter 为“否”"),
                  std::string::npos)
            << shown;
        int asked = 1;
        // The count begins at 1 for the question itself, and each repeat prompt found adds one.
        // Moving one byte past a match keeps the search from finding it again. "maybe\ny\n" leaves
        // one prompt, so 2.
        for (std::size_t at = 0; (at = shown.find("请回答“是”或“否”", at)) != std::string::npos;
             ++at)
            ++asked;
        EXPECT_EQ(asked, c.asked) << shown;
    }
}

// At 80 columns a face's row would wrap inside its path: the path goes on a
// line of its own instead, and no line is wider than the terminal.
TEST(CommandLine, TheFontListNeverWrapsInsideAPath) {
    TK_SKIP_WITHOUT_TEST_FACES();
    // The width reaches the program through the environment it inherits from this process. It is
    // removed right after the run, before any assertion can leave the test, so neither the second
    // run nor a later test sees it.
    setenv("COLUMNS", "60", 1);
    CliResult narrow = RunCli({"fonts"});
    unsetenv("COLUMNS");
    CliResult piped = RunCli({"fonts"});
    ASSERT_EQ(narrow.nExitCode, 0) << narrow.strErr;
    ASSERT_EQ(piped.nExitCode, 0) << piped.strErr;
    // With no width given, the row stays whole: path and face number share one pair of brackets.
    // Face numbers count from 0.
    EXPECT_NE(piped.strOut.find(
                  "AR PL UKai TW（/usr/share/fonts/truetype/arphic/ukai.ttc，第 2 个字体）"),
              std::string::npos)
        << piped.strOut;
    // In the narrow form the face number stays with the name, and the path follows on its own line
    // after eight spaces, unbroken so that it can be copied.
    EXPECT_NE(narrow.strOut.find("AR PL UKai TW（第 2 个字体）\n        "
                                 "/usr/share/fonts/truetype/arphic/ukai.ttc\n"),
              std::string::npos)
        << narrow.strOut;
    std::istringstream lines(narrow.strOut);
    for (std::string line; std::getline(lines, line);) {
        // A path on its own line is as long as it is; only a row that holds
        // more than a path must fit.
        if (line.find('/') == std::string::npos || line.rfind("        /", 0) == 0) continue;
        // Strictly less: at 60 columns a row may take 59, leaving the last column free. Width is
        // counted in columns, as bytes would count Chinese text too high.
        EXPECT_LT(DisplayWidth(line), 60u) << line;
    }
}

// Copies of the game on other systems may carry its files in lower case.
TEST(CommandLine, ArchiveFilesAreFoundWhateverTheCaseOfTheirNames) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir game;
    ASSERT_TRUE(WriteDemoGame(game.folder(), ArchiveByteOrder::Little()).ok());
    // Files are renamed while the folder is being walked, so an entry may turn up again under its
    // new name. That does no harm: the new name starts with "data" and no longer passes the test
    // below.
    for (const auto& entry : fs::directory_iterator(game.path())) {
        std::string name = entry.path().filename().string();
        // Nine characters is the length of a name such as DATA0.TRW: four letters, a digit and a
        // four-character ending.
        if (name.size() == 9 && name.rfind("DATA", 0) == 0) {
            // The cast matters because tolower is undefined for negative values, which a plain
            // char can hold. The ending is lowered along with the rest.
            for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
            fs::rename(entry.path(), game.path() / name);
        }
    }
    CliResult run = RunCli({"inspect", "--game", game.folder()});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    // The report gives the name as it is on disk, not the upper-case one the program looks for.
    // The folder string already ends in a slash, so the name is simply appended.
    EXPECT_NE(run.strOut.find("索引文件：" + game.folder() + "data0.trw\n"), std::string::npos)
        << run.strOut;
    EXPECT_NE(run.strOut.find(game.folder() + "data2.trw，"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("  形式：单个压缩包"), std::string::npos) << run.strOut;
}

// Without --game the current folder is searched: the message names it and
// says how to point at the game instead.
TEST(CommandLine, AMissingArchiveNamesTheFolderThatWasSearched) {
    TempDir empty;
    // exec lets the program take the shell's place, so the exit code is its own. The single quotes
    // keep a folder name with spaces in one piece.
    std::string command = "cd '" + empty.folder() + "' && exec '" + TYPEKILN_CLI_PATH + "' inspect";
    CliResult here = RunCliAt("sh", {"-c", command});
    EXPECT_EQ(here.nExitCode, 1);
    // The system reports the current folder with links resolved, so the expected path must be
    // resolved too, or a temporary folder reached through a link would not match.
    std::string folder = fs::canonical(empty.path()).string();
    EXPECT_EQ(here.strErr,
              "错误：当前文件夹 " + folder +
                  " 里没有 DATA0.TRW。请在游戏文件夹里运行，或用 --game 指定游戏文件夹\n");
    // A folder given by option is named as it was typed, without resolving links, and the advice
    // points at the option. The exit code is 1: the command line was well formed and the search
    // failed.
    CliResult given = RunCli({"restore", "--game", empty.folder()});
    EXPECT_EQ(given.nExitCode, 1);
    EXPECT_EQ(given.strErr, "错误：游戏文件夹 " + empty.folder() +
                                " 里没有 DATA0.TRW，请检查 --game 给的文件夹\n");
    // A folder that does not exist has its own message, apart from one that exists without the
    // archive.
    CliResult nowhere = RunCli({"inspect", "--game", empty / "nowhere"});
    EXPECT_EQ(nowhere.strErr, "错误：找不到游戏文件夹：" + (empty / "nowhere") + "\n");
}

// Writes a character list of two characters in little-endian UTF-16: the mark FF FE, then 2D 4E
// for U+4E2D and 87 65 for U+6587. Binary mode keeps the bytes untouched. The stream closes on
// return, so the list is complete before the program reads it.
std::string SmallList(const TempDir& dir) {
    std::string path = dir / "chars.txt";
    std::ofstream out(path, std::ios::binary);
    out.write("\xFF\xFE\x2D\x4E\x87\x65", 6);  // 中文
    return path;
}

TEST(CommandLine, RenderAcceptsInstalledLocalisedAndAliasNames) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir dir;
    std::string list = SmallList(dir);
    // The face is told by its file: which of its family names fontconfig
    // reports first depends on the locale.
    struct Case {
        const char* asked;
        // The leading slash here and the “，第” added in the check pin the whole file name, so
        // another file with the same ending cannot match.
        const char* file;
        int index;
    };
    // An English family name, a Chinese one and an alias that names no single family. The number
    // tells the faces of one collection apart, counting from 0.
    const Case cases[] = {
        {"AR PL UMing TW", "/uming.ttc", 2},
        {"文泉驛正黑", "/wqy-zenhei.ttc", 0},
        {"楷体", "/ukai.ttc", 2},  // AR PL UKai TW: the traditional list's region
    };
    for (const Case& c : cases) {
        CliResult run =
            RunCli({"render", "--font", c.asked, "--chars", list, "--out", dir / "out"});
        EXPECT_EQ(run.nExitCode, 0) << c.asked << run.strErr;
        // Keeps the part of the output before the summary of what was drawn, where the face is
        // reported. Were “画了” missing, the whole output would be kept.
        std::string line = run.strOut.substr(0, run.strOut.find("画了"));
        EXPECT_NE(line.find(std::string(c.file) + "，第 " + std::to_string(c.index) + " 个字体）"),
                  std::string::npos)
            << c.asked << ": " << run.strOut;
    }
}

// A face number past the file's last says how many faces the file has, for
// every command that takes one.
TEST(CommandLine, AFaceNumberPastTheFilesLastSaysHowManyItHas) {
    TK_SKIP_WITHOUT_TEST_FACES();
    FaceLocation face;
    ASSERT_TRUE(FindTestFace(kFaceUMingTW, face));
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face probe = nullptr;
    // A face index of -1 asks FreeType to open the file just far enough to tell how many faces it
    // holds; no real face is loaded. The expected count so comes from the file and not from a
    // number written here.
    ASSERT_EQ(FT_New_Face(library, face.strFile.c_str(), -1, &probe), 0);
    const long faces = probe->num_faces;
    // The face goes before the library that owns it.
    FT_Done_Face(probe);
    FT_Done_FreeType(library);
    TempDir dir;
    const std::string game = dir / "game/";
    ASSERT_TRUE(WriteDemoGame(game, ArchiveByteOrder::Little()).ok());
    // Faces count from 0, so the number of faces is itself the first one past the end: a file with
    // 4 has 0 to 3, and 4 is asked for.
    const std::string past = std::to_string(faces);
    const std::vector<std::string> commands[] = {
        {"fonts", "--font-file", face.strFile, "--face-index", past},
        {"render", "--font-file", face.strFile, "--face-index", past, "--out", dir / "out"},
        {"generate", "--game", game, "--charset", "traditional", "--font-file", face.strFile,
         "--face-index", past},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        CliResult run = RunCli(command);
        // Which failure code is used is left open; the message is what the commands must share.
        EXPECT_NE(run.nExitCode, 0);
        // The same text stands for the number asked and for the count, as they are equal here.
        // With 4 faces the message names face 4, a count of 4 and the range 0 to 3.
        EXPECT_NE(run.strErr.find("（第" + past + "个字体；这个文件只有 " + past +
                                  " 个字体，编号 0 到 " + std::to_string(faces - 1) + "）"),
                  std::string::npos)
            << run.strErr;
    }
}

// restore takes --quiet as generate does: only errors are shown.
TEST(CommandLine, RestoreTakesQuietAsGenerateDoes) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir dir;
    const std::string game = dir / "game/";
    ASSERT_TRUE(WriteDemoGame(game, ArchiveByteOrder::Little()).ok());
    // The empty string stands for a restore with no mode option.
    for (const char* mode : {"--font-only", ""}) {
        SCOPED_TRACE(mode);
        // The game is changed afresh in every round, because the restore of the round before has
        // used up what there was to undo.
        ASSERT_EQ(RunCli({"generate", "--game", game, "--charset", "traditional", "--font",
                          kFaceUMingTW, "--quiet"})
                      .nExitCode,
                  0);
        std::vector<std::string> restore = {"restore", "--game", game, "--quiet"};
        // The empty mode is left out, as passing it would hand the program an empty argument.
        if (*mode) restore.push_back(mode);
        CliResult run = RunCli(restore);
        EXPECT_EQ(run.nExitCode, 0) << run.strErr;
        EXPECT_EQ(run.strOut, "");
        EXPECT_EQ(run.strErr, "");
    }
    // Nothing to restore any more: the error is still told.
    CliResult none = RunCli({"restore", "--game", game, "--quiet"});
    // The loop's last restore leaves nothing behind, so this one fails; --quiet must not hide why.
    EXPECT_EQ(none.nExitCode, 1);
    EXPECT_NE(none.strErr, "");
}

// Without a terminal every step is a line of its own: no carriage returns.
TEST(CommandLine, OutputToALogHasOneLinePerStep) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir dir;
    CliResult run = RunCli(
        {"render", "--font", "AR PL UMing TW", "--chars", SmallList(dir), "--out", dir / "out"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    // The exact match rules out carriage returns and redrawn lines. Two characters fill a single
    // glyph table, hence 1/1.
    EXPECT_EQ(run.strErr, "字形表 1/1\n");
    // Quiet, as generate is: nothing but errors.
    CliResult quiet = RunCli({"render", "--font", "AR PL UMing TW", "--chars", SmallList(dir),
                              "--out", dir / "quiet", "--quiet"});
    ASSERT_EQ(quiet.nExitCode, 0) << quiet.strErr;
    EXPECT_EQ(quiet.strErr, "");
    EXPECT_EQ(quiet.strOut, "");
    // Quiet silences the output, not the work: the glyph table is still written.
    EXPECT_TRUE(fs::exists(dir / "quiet/00001050.data_1.bmp"));
}

// A dry run writes nothing, and its progress does not say it writes.
TEST(CommandLine, ADryRunsProgressSaysItWritesNothing) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir game;
    ASSERT_TRUE(WriteDemoGame(game.folder(), ArchiveByteOrder::Little()).ok());
    CliResult run = RunCli({"generate", "--game", game.folder(), "--charset", "traditional",
                            "--font", "AR PL UKai TW", "--dry-run"});
    ASSERT_EQ(run.nExitCode, 0) << run.strErr;
    // The step's line from a real run must not appear. The newline ties the search to a line's
    // end.
    EXPECT_EQ(run.strErr.find("写入游戏数据\n"), std::string::npos) << run.strErr;
    EXPECT_NE(run.strErr.find("检查写入（试运行，游戏数据不会改动）\n"), std::string::npos)
        << run.strErr;
}

TEST(CommandLine, RenderWritesVisiblePngsByDefaultAndAlphaOnRequest) {
    TK_SKIP_WITHOUT_TEST_FACES();
    TempDir dir;
    std::string list = SmallList(dir);
    // The two runs write files of the same name, so each has a folder of its own.
    ASSERT_EQ(RunCli({"render", "--font", "AR PL UMing TW", "--chars", list, "--out", dir / "dark",
                      "--png"})
                  .nExitCode,
              0);
    ASSERT_EQ(RunCli({"render", "--font", "AR PL UMing TW", "--chars", list, "--out", dir / "alpha",
                      "--png-alpha"})
                  .nExitCode,
              0);
    Bytes dark = ReadFileBytes(dir / "dark/00001050.data_1.png");
    Bytes alpha = ReadFileBytes(dir / "alpha/00001050.data_1.png");
    // Guards the reads at offset 25 below. A PNG starts with 8 bytes of signature and 8 of chunk
    // length and type; width and height take 16 to 23, the bit depth 24, and the colour type 25.
    ASSERT_GT(dark.size(), 26u);
    ASSERT_GT(alpha.size(), 26u);
    EXPECT_EQ(dark[25], 0);   // PNG colour type: grey, no alpha
    EXPECT_EQ(alpha[25], 6);  // RGBA
}

TEST(TerminalOutput, ProgressFitsTheTerminalWidth) {
    // 19 columns wide: 5 for "5/10 ", 8 for four wide characters and 6 for " 12/27". It fits at 20
    // columns with nothing to spare and must be cut at 10.
    const std::string label = "5/10 绘制字形 12/27";
    for (int columns : {10, 20, 30, 50, 80, 200}) {
        std::string line = ProgressLine(0.5, label, columns);
        EXPECT_LT(DisplayWidth(line), std::size_t(columns)) << columns << ": " << line;
    }
    // At 80 columns the label is whole and stands at the very end, after whatever else the line
    // shows.
    EXPECT_EQ(ProgressLine(0.5, label, 80).find(label),
              ProgressLine(0.5, label, 80).size() - label.size());
    // At 10 columns only the label's start is left: 5 columns and two wide characters make 9. A
    // third would make 11, and no character is cut in half.
    EXPECT_EQ(ProgressLine(0.0, label, 10), "5/10 绘制");
}

// Widths are in terminal columns, neither bytes nor characters. Full-width brackets count two like
// the Chinese text: "ab（c）" is 1+1+2+1+2, so 7.
TEST(TerminalOutput, ColumnsCountWideCharactersTwice) {
    EXPECT_EQ(DisplayWidth("合计"), 4u);
    EXPECT_EQ(DisplayWidth("写入游戏数据"), 12u);
    EXPECT_EQ(DisplayWidth("ab（c）"), 7u);
    // 4 columns of text and 4 spaces. Padding by bytes would add just 2, as the two characters
    // take 6 bytes.
    EXPECT_EQ(PadToWidth("合计", 8), "合计    ");
    // Labels of 10 and 4 columns both end at 14, which is what lines up a table's columns.
    EXPECT_EQ(DisplayWidth(PadToWidth("写入字符表", 14)), DisplayWidth(PadToWidth("合计", 14)));
}

}  // namespace
