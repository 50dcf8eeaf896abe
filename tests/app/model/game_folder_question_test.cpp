// The game folder asked for when the program does not stand in one: who is
// asked when, what is said about a folder without the index, and what is
// remembered.
#include "app/model/game_folder_question.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <vector>

#include "archive/rewrite_journal.h"
#include "model_test_support.h"

namespace {

// A chooser that answers from a script and records what it was asked.
struct ScriptedQuestion {
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> starts;  // where each question opened
    std::string remembered;
    std::vector<std::string> kept;
    std::vector<WindowMessage> shown;

    GameFolderQuestion Make() {
        GameFolderQuestion question;
        question.choose = [this](const std::string& start) -> std::optional<std::string> {
            starts.push_back(start);
            if (answers.empty()) return std::nullopt;
            std::optional<std::string> answer = answers.front();
            answers.pop_front();
            return answer;
        };
        question.recall = [this] { return remembered; };
        question.remember = [this](const std::string& folder) { kept.push_back(folder); };
        return question;
    }
    std::function<void(const WindowMessage&)> Show() {
        return [this](const WindowMessage& message) { shown.push_back(message); };
    }
};

WindowSettings Unplaced(const TempDir& programFolder) {
    WindowSettings settings;
    settings.strGameFolder = programFolder.folder();
    return settings;
}

}  // namespace

TEST(GameFolderQuestion, AGameFolderOrAGivenOneIsNotQuestioned) {
    ModelGameFolder game;
    TempDir journalOnly;
    std::ofstream(journalOnly / JOURNAL_FILE_NAME) << "cut short";
    TempDir given;
    WindowSettings givenSettings = Unplaced(given);
    givenSettings.bGameFolderGiven = true;
    struct Case {
        const char* name;
        WindowSettings settings;
    } cases[] = {
        {"index here", game.Settings()},
        {"journal here", Unplaced(journalOnly)},
        {"--game without index", givenSettings},
    };
    for (Case& c : cases) {
        ScriptedQuestion script;
        std::string before = c.settings.strGameFolder;
        EXPECT_TRUE(SettleGameFolderByQuestion(c.settings, script.Make(), script.Show())) << c.name;
        EXPECT_EQ(c.settings.strGameFolder, before) << c.name;
        EXPECT_TRUE(script.starts.empty()) << c.name;
        EXPECT_TRUE(script.shown.empty()) << c.name;
    }
}

TEST(GameFolderQuestion, AskedUntilTheFolderHoldsTheIndexThenRemembered) {
    TempDir program;
    TempDir notGame;
    ModelGameFolder game;
    ScriptedQuestion script;
    script.remembered = "/somewhere/last/";
    // A folder as a chooser gives it, without the final separator.
    std::string picked = game.folder().substr(0, game.folder().size() - 1);
    script.answers = {notGame.folder(), picked};
    WindowSettings settings = Unplaced(program);
    ASSERT_TRUE(SettleGameFolderByQuestion(settings, script.Make(), script.Show()));
    EXPECT_EQ(settings.strGameFolder, game.folder());
    EXPECT_EQ(script.kept, std::vector<std::string>{game.folder()});
    // Opens at the folder picked last time, then where the player just was.
    EXPECT_EQ(script.starts, (std::vector<std::string>{"/somewhere/last/", notGame.folder()}));
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].strText,
              "文件夹 " + notGame.folder() + " 里没有 DATA0.TRW，请选择游戏文件夹。");
    EXPECT_EQ(script.shown[0].kind, MessageKind::kNotice);
}

TEST(GameFolderQuestion, CancelShowsTheMissingIndexMessageAndLeavesTheFolderAlone) {
    TempDir program;
    ScriptedQuestion script;
    WindowSettings settings = Unplaced(program);
    EXPECT_FALSE(SettleGameFolderByQuestion(settings, script.Make(), script.Show()));
    // Nothing recalled: the chooser opens at the program's folder.
    EXPECT_EQ(script.starts, std::vector<std::string>{program.folder()});
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].strText,
              "找不到" + program.folder() + "DATA0.TRW，请将我移动到游戏根目录！");
    EXPECT_EQ(script.shown[0].kind, MessageKind::kError);
    EXPECT_TRUE(script.kept.empty());
    EXPECT_TRUE(std::filesystem::is_empty(program.path()));
}
