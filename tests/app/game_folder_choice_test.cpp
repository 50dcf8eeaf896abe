// The game folder chosen in the window when the program does not stand in
// one: who is asked when, what is said about a folder without the index,
// and what is remembered.
#include "app/window/game_folder_choice.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>

#include "app/window/typekiln_app.h"
#include "app_test_support.h"
#include "archive/rewrite_journal.h"

namespace {

// A chooser that answers from a script and records what it was asked.
struct ScriptedChooser {
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> starts;  // where each question opened
    std::string remembered;
    std::vector<std::string> kept;

    // The functions keep a pointer to this script, so it must outlive the chooser made from it.
    // Each question uses up one answer, and when none are left the chooser reports a cancel, which
    // also keeps a test from being asked forever.
    GameFolderChooser Make() {
        GameFolderChooser chooser;
        chooser.choose = [this](const std::string& start) -> std::optional<std::string> {
            starts.push_back(start);
            if (answers.empty()) return std::nullopt;
            std::optional<std::string> answer = answers.front();
            answers.pop_front();
            return answer;
        };
        chooser.recall = [this] { return remembered; };
        chooser.remember = [this](const std::string& folder) { kept.push_back(folder); };
        return chooser;
    }
};

// Leaves bGameFolderGiven at its default, so the folder counts as the place the program stands in
// and not as one the user named.
WindowSettings Unplaced(const TempDir& programFolder) {
    WindowSettings settings;
    settings.strGameFolder = programFolder.folder();
    return settings;
}

}  // namespace

TEST(GameFolderChoice, AGameFolderOrAGivenOneIsNotQuestioned) {
    GameFolder game;
    TempDir empty;
    // A journal without an index is enough for the folder to be taken as the game's, even when its
    // content is cut short. The stream is a temporary, so the file is closed and on disk before
    // the folder is examined.
    std::ofstream(empty / JOURNAL_FILE_NAME) << "cut short";
    TempDir given;
    struct Case {
        const char* name;
        WindowSettings settings;
    } cases[] = {
        {"index here", game.Settings()},
        {"journal here", Unplaced(empty)},
        {"--game without index",
         [&] {
             WindowSettings s = Unplaced(given);
             // This flag alone makes the difference: the folder is as empty as those that lead to
             // a question in the other tests, yet it is accepted without one.
             s.bGameFolderGiven = true;
             return s;
         }()},
    };
    for (Case& c : cases) {
        ScriptedChooser script;
        CScriptedBoxes boxes;
        // Copied beforehand because SettleGameFolder writes the chosen folder into the settings it
        // is given.
        std::string before = c.settings.strGameFolder;
        EXPECT_TRUE(SettleGameFolder(c.settings, boxes, script.Make())) << c.name;
        EXPECT_EQ(c.settings.strGameFolder, before) << c.name;
        EXPECT_TRUE(script.starts.empty()) << c.name;
        EXPECT_TRUE(boxes.aShown.empty()) << c.name;
    }
}

TEST(GameFolderChoice, AskedUntilTheFolderHoldsTheIndexThenRemembered) {
    TempDir program;
    TempDir notGame;
    GameFolder game;
    ScriptedChooser script;
    script.remembered = "/somewhere/last/";
    // The first answer has no index, so it brings up one message and a second question; the next
    // answer settles it. Only the accepted folder is remembered, not the rejected one.
    script.answers = {notGame.folder(), game.folder()};
    CScriptedBoxes boxes;
    WindowSettings settings = Unplaced(program);
    ASSERT_TRUE(SettleGameFolder(settings, boxes, script.Make()));
    EXPECT_EQ(settings.strGameFolder, game.folder());
    EXPECT_EQ(script.kept, std::vector<std::string>{game.folder()});
    // Opens at the folder picked last time, then where the player just was.
    EXPECT_EQ(script.starts, (std::vector<std::string>{"/somewhere/last/", notGame.folder()}));
    ASSERT_EQ(boxes.aShown.size(), 1u);
    EXPECT_EQ(boxes.aShown[0].strText,
              "文件夹 " + notGame.folder() + " 里没有 DATA0.TRW，请选择游戏文件夹。");
}

TEST(GameFolderChoice, AnIndexInLowerCaseCounts) {
    TempDir program;
    TempDir game;
    // On a file system that tells case apart this is a different name from DATA0.TRW, so the
    // folder passes only if the search ignores case.
    std::ofstream(game / "data0.trw").put('\0');
    ScriptedChooser script;
    script.answers = {game.folder()};
    CScriptedBoxes boxes;
    WindowSettings settings = Unplaced(program);
    ASSERT_TRUE(SettleGameFolder(settings, boxes, script.Make()));
    EXPECT_EQ(settings.strGameFolder, game.folder());
    EXPECT_TRUE(boxes.aShown.empty());
}

TEST(GameFolderChoice, CancelEndsWithTheMissingIndexMessageAndNoFolders) {
    TempDir program;
    ScriptedChooser script;
    CScriptedBoxes boxes;
    // Giving up is a normal end for the program: the result is 0 both without a chooser and after
    // a cancel.
    EXPECT_EQ(RunTypekilnWindow(Unplaced(program), boxes, nullptr), 0);
    ASSERT_EQ(boxes.aShown.size(), 1u);  // without a chooser: the message alone
    GameFolderChooser chooser = script.Make();
    CScriptedBoxes asked;
    EXPECT_EQ(RunTypekilnWindow(Unplaced(program), asked, &chooser), 0);
    // Nothing is remembered here, so the question opens at the program's own folder. The script
    // holds no answers, so this first question is cancelled and no second one follows.
    EXPECT_EQ(script.starts, std::vector<std::string>{program.folder()});
    ASSERT_EQ(asked.aShown.size(), 1u);
    EXPECT_EQ(asked.aShown[0].strText,
              "找不到" + program.folder() + "DATA0.TRW，请将我移动到游戏根目录！");
    EXPECT_EQ(asked.aShown[0].kind, MessageKind::kError);
    // Both runs used this folder, so neither may leave a file or a subfolder behind when the
    // window never opens.
    EXPECT_TRUE(std::filesystem::is_empty(program.path()));
    EXPECT_TRUE(script.kept.empty());
}
