// Where the window opens: the start-up rule as a table over a made-up file
// system, and what it remembers for the next start.
#include "app/model/start_folder.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "support/path_text.h"
#include "support/texts.h"

namespace {

// Drives the start-up rule with made-up folders, an in-memory store and a scripted chooser, so no
// real disk or dialog takes part. Make builds the surroundings for one kind of start, and
// SettleStartFolder then either settles on a folder or asks the chooser until it gets a game or a
// cancel. The tests read the outcome together with what was asked, shown and stored. The path
// helpers are checked apart from that flow.
constexpr const char* kGame = "/games/tarrow/";
constexpr const char* kOtherGame = "/games/second/";
constexpr const char* kHome = "/home/player/";
constexpr const char* kInstalled = "/usr/bin/";
constexpr const char* kCopiedTo = "/home/player/tools/";
constexpr const char* kNotAGame = "/home/player/pictures/";

enum class Start {
    kGiven,
    kCurrentIsGame,
    kProgramInGame,
    kProgramInAFolderOfTheGame,
    kInstalledUnderAGame,
    kRemembered,
    kInstalledNothing,
    kCopiedNothing,
    kRememberedGone
};
enum class Chooser { kPicksGame, kCancels, kPicksNonGameThenCancels };

// The view is what the rule reads and the store is what it reads and writes. A test keeps both so
// that it can look into the store after the call.
struct Place {
    StartFolderView view;
    CMemorySettingsStore store;
};

// Starts from an installed program run in the home folder with nothing remembered, then changes
// just what the chosen start needs. kInstalledNothing is that base unchanged.
Place Make(Start start) {
    Place s;
    s.view.strHomeFolder = kHome;
    s.view.aSystemFolders = {"/usr/", "/opt/"};
    // Games are matched by exact text, final slash included. A folder without the slash counts as
    // a game only if the rule completes it before asking.
    s.view.isGameFolder = [](const std::string& folder) {
        static const std::set<std::string> games = {kGame, kOtherGame};
        return games.count(folder) > 0;
    };
    s.view.strCurrentFolder = kHome;
    s.view.strProgramFolder = kInstalled;
    switch (start) {
        case Start::kGiven:
            // This folder is not in the games set, yet the table expects it to open: a given
            // folder is taken without asking isGameFolder.
            s.view.givenFolder = "/given/folder/";
            s.view.strCurrentFolder = kGame;  // --game wins over everything
            break;
        case Start::kCurrentIsGame:
            s.view.strCurrentFolder = "/games/tarrow";  // no final slash
            // A different game is remembered, so opening kGame proves that the current folder
            // beats the memory. The next two starts use the same trick for the program's folder.
            s.store.Write(LAST_GAME_FOLDER_KEY, kOtherGame);
            break;
        case Start::kProgramInGame:
            s.view.strProgramFolder = kGame;
            s.store.Write(LAST_GAME_FOLDER_KEY, kOtherGame);
            break;
        case Start::kProgramInAFolderOfTheGame:
            // The folder itself is no game but its parent is, and the parent is what must open.
            s.view.strProgramFolder = std::string(kGame) + "typekiln-windows-x64/";
            s.store.Write(LAST_GAME_FOLDER_KEY, kOtherGame);
            break;
        case Start::kInstalledUnderAGame:
            // An installed program's folder is never read as a game's subfolder.
            s.view.aSystemFolders.push_back(kGame);
            // The layout is like the start above, a folder directly inside kGame. Only the added
            // system folder turns the result from opening the game into asking.
            s.view.strProgramFolder = std::string(kGame) + "bin/";
            break;
        case Start::kRemembered:
            s.store.Write(LAST_GAME_FOLDER_KEY, kGame);
            break;
        case Start::kInstalledNothing:
            break;
        case Start::kCopiedNothing:
            // A copied program stands outside the system folders, and here the current folder is
            // the same place. This is the start that ends with the message asking to move the
            // program.
            s.view.strCurrentFolder = kCopiedTo;
            s.view.strProgramFolder = kCopiedTo;
            break;
        case Start::kRememberedGone:
            s.view.strCurrentFolder = kCopiedTo;
            s.view.strProgramFolder = kCopiedTo;
            // Not in the games set, so the memory is stale and the chooser has to open. Apart from
            // this entry the start equals kCopiedNothing, yet a cancel here ends without the
            // message asking to move the program.
            s.store.Write(LAST_GAME_FOLDER_KEY, "/games/uninstalled/");
            break;
    }
    return s;
}

}  // namespace

TEST(StartFolder, EveryStartWithEveryAnswerOfTheChooser) {
    struct Case {
        Start start;
        Chooser chooser;
        const char* opensOn;  // nullptr: the program ends
        bool moveMe;          // the missing-index message before the end
        int questions;        // how often the chooser opened
    };
    const Case cases[] = {
        {Start::kGiven, Chooser::kPicksGame, "/given/folder/", false, 0},
        {Start::kGiven, Chooser::kCancels, "/given/folder/", false, 0},
        {Start::kCurrentIsGame, Chooser::kCancels, kGame, false, 0},
        {Start::kProgramInGame, Chooser::kCancels, kGame, false, 0},
        {Start::kProgramInAFolderOfTheGame, Chooser::kCancels, kGame, false, 0},
        {Start::kInstalledUnderAGame, Chooser::kCancels, nullptr, false, 1},
        {Start::kRemembered, Chooser::kCancels, kGame, false, 0},
        {Start::kInstalledNothing, Chooser::kPicksGame, kGame, false, 1},
        {Start::kInstalledNothing, Chooser::kCancels, nullptr, false, 1},
        {Start::kInstalledNothing, Chooser::kPicksNonGameThenCancels, nullptr, false, 2},
        {Start::kCopiedNothing, Chooser::kPicksGame, kGame, false, 1},
        {Start::kCopiedNothing, Chooser::kCancels, nullptr, true, 1},
        {Start::kCopiedNothing, Chooser::kPicksNonGameThenCancels, nullptr, true, 2},
        {Start::kRememberedGone, Chooser::kCancels, nullptr, false, 1},
        {Start::kRememberedGone, Chooser::kPicksGame, kGame, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "start " << int(c.start) << ", chooser " << int(c.chooser));
        Place s = Make(c.start);
        std::deque<std::optional<std::string>> answers;
        // Answered without a final slash while the table expects kGame with one, so the picked
        // folder must be completed before it is tested and returned.
        if (c.chooser == Chooser::kPicksGame) answers = {std::string("/games/tarrow")};
        // One answer is enough for two questions: the first call takes it, and the second finds
        // the queue empty and counts as a cancel.
        if (c.chooser == Chooser::kPicksNonGameThenCancels) answers = {std::string(kNotAGame)};
        std::vector<std::string> starts;
        std::vector<WindowMessage> shown;
        StartFolderOutcome outcome = SettleStartFolder(
            s.view, s.store,
            [&](const std::string& start) -> std::optional<std::string> {
                starts.push_back(start);
                if (answers.empty()) return std::nullopt;
                auto answer = answers.front();
                answers.pop_front();
                return answer;
            },
            [&](const WindowMessage& message) { shown.push_back(message); });

        EXPECT_EQ(int(starts.size()), c.questions);
        if (!starts.empty()) {
            EXPECT_EQ(starts[0], kHome);  // nothing picked before
        }
        if (c.opensOn != nullptr) {
            ASSERT_TRUE(outcome.folder.has_value());
            EXPECT_EQ(*outcome.folder, c.opensOn);
            EXPECT_FALSE(outcome.endMessage);
        } else {
            EXPECT_FALSE(outcome.folder.has_value());
            EXPECT_EQ(outcome.endMessage.has_value(), c.moveMe);
            if (c.moveMe) {
                // Both sides go through the system's spelling, so the same expectation holds with
                // either separator. The path named is the index file in the program's folder.
                EXPECT_EQ(InSystemSpelling(outcome.endMessage->strText),
                          "找不到" + PathInSystemSpelling("/home/player/tools/DATA0.TRW") +
                              "，请将我移动到游戏根目录！");
            }
        }
        // A folder without the index is said so, and the chooser opens there again.
        if (c.chooser == Chooser::kPicksNonGameThenCancels) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(InSystemSpelling(shown[0].strText).find(PathInSystemSpelling(kNotAGame)),
                      std::string::npos);
            EXPECT_EQ(starts.back(), kNotAGame);
        } else {
            EXPECT_TRUE(shown.empty());
        }
        // The folder worked on is the one remembered for next time.
        if (c.opensOn != nullptr && c.start != Start::kGiven) {
            // Where the store began with kOtherGame, that entry must have been replaced by kGame.
            EXPECT_EQ(RecallGameFolder(s.store), c.opensOn);
        }
    }
}

// The last picked folder and the last game folder are kept apart. The picked one replaces home as
// the chooser's first folder, the refused pick becomes the second, and the accepted pick must end
// up in both memories.
TEST(StartFolder, ChooserOpensWhereThePlayerPickedLastTime) {
    Place s = Make(Start::kInstalledNothing);
    RememberPickedFolder(s.store, "/mnt/games/");
    std::vector<std::string> starts;
    // The second answer is a game and ends the asking. Unlike the table's chooser, this one has no
    // cancel for an empty queue, so a longer script needs an answer for each question.
    std::deque<std::optional<std::string>> answers = {std::string(kNotAGame),
                                                      std::string(kOtherGame)};
    StartFolderOutcome outcome = SettleStartFolder(
        s.view, s.store,
        [&](const std::string& start) {
            starts.push_back(start);
            auto answer = answers.front();
            answers.pop_front();
            return answer;
        },
        [](const WindowMessage&) {});
    EXPECT_EQ(starts, (std::vector<std::string>{"/mnt/games/", kNotAGame}));
    EXPECT_EQ(outcome.folder, std::optional<std::string>(kOtherGame));
    EXPECT_EQ(RecallPickedFolder(s.store), kOtherGame);
    EXPECT_EQ(RecallGameFolder(s.store), kOtherGame);
}

TEST(StartFolder, InstalledProgramFolders) {
    const std::vector<std::string> linux = {"/usr/", "/opt/"};
    // These entries have no final separator and use backslashes, while the folders tested use
    // either kind. A match must end at a whole folder name: "C:/Program Files Games/" is not
    // inside "C:\Program Files", just as "/usr2/" is not inside "/usr/".
    const std::vector<std::string> windows = {"C:\\Program Files", "C:\\Program Files (x86)", ""};
    struct Case {
        const char* folder;
        // The list is chosen per row, so both systems' rules are tested wherever the test runs.
        const std::vector<std::string>* system;
        bool installed;
    } cases[] = {
        {"/usr/bin/", &linux, true},
        {"/usr/local/bin", &linux, true},
        {"/opt/typekiln/", &linux, true},
        {"/usr2/bin/", &linux, false},
        {"/home/player/usr/", &linux, false},
        {"", &linux, false},
        {"C:/Program Files/Typekiln/", &windows, true},
        {"C:\\Program Files (x86)\\Typekiln\\", &windows, true},
        {"C:/Program Files Games/Tarrow/", &windows, false},
        {"D:/Games/Tarrow/", &windows, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInstalledProgramFolder(c.folder, *c.system), c.installed) << c.folder;
}

// The current folder comes before the program's own folder when both hold a
// game: a player who starts a copy kept in one game's folder from inside
// another game's folder works on the second.
TEST(StartFolder, TheCurrentFolderComesBeforeTheProgramsFolder) {
    Place s = Make(Start::kProgramInGame);
    s.view.strCurrentFolder = kOtherGame;
    std::optional<StartFolderOutcome> outcome = StartFolderWithoutChooser(s.view, s.store);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->folder, std::optional<std::string>(kOtherGame));
    // Make also stored kOtherGame as the remembered game, so the folder alone could have come from
    // the memory. The source shows that it came from the current folder.
    EXPECT_EQ(outcome->eSource, StartFolderSource::kCurrent);
}

// The paths in the start's messages, as the player reads them: in the
// system's spelling as a whole, one separator throughout, whatever spaces,
// Chinese names or separators the folder came with, in either script.
TEST(StartFolder, MessagesSpellTheirPathWithOneSeparator) {
    // The Windows column turns every slash into a backslash. The other column equals the input,
    // mixed separators included, because a backslash is an ordinary name character there.
    struct Case {
        const char* folder;
        const char* windows;  // as shown on Windows
        const char* others;   // as shown elsewhere
    } cases[] = {
        {"C:/遊戲 合集/Tarrow/typekiln-windows-x64/",
         "C:\\遊戲 合集\\Tarrow\\typekiln-windows-x64\\",
         "C:/遊戲 合集/Tarrow/typekiln-windows-x64/"},
        {"C:\\My Games\\Tarrow/tool/", "C:\\My Games\\Tarrow\\tool\\",
         "C:\\My Games\\Tarrow/tool/"},
        {"/home/player/遊戲 文件/", "\\home\\player\\遊戲 文件\\", "/home/player/遊戲 文件/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
#ifdef _WIN32
        const std::string shown = c.windows;
#else
        const std::string shown = c.others;
#endif
        // The folders hold traditional characters, which the simplified run must leave alone: 遊戲
        // in a path has to stay 遊戲, or the message would name a folder that does not exist.
        for (TextLanguage language : {TextLanguage::kSimplified, TextLanguage::kTraditional}) {
            const std::string moveMe = InSystemSpelling(
                LocalizeTo(language, MissingIndexMessage(std::string(c.folder) + "DATA0.TRW")));
            const std::string picked =
                InSystemSpelling(LocalizeTo(language, FolderWithoutIndexMessage(c.folder)));
            // The words around the path are written alike in both scripts, so one search serves
            // both languages.
            EXPECT_NE(moveMe.find("找不到" + shown + "DATA0.TRW，"), std::string::npos) << moveMe;
            EXPECT_NE(picked.find(" " + shown + " "), std::string::npos) << picked;
        }
    }
}
