// What counts as a game folder when the window settles where it opens: one
// holding the index, or the journal of a rewrite cut short (whose recovery
// comes first), never one holding neither.
#include "app/model/game_folder_question.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "archive/rewrite_journal.h"
#include "model_test_support.h"

TEST(GameFolder, TheIndexOrAJournalMakesAGameFolder) {
    ModelGameFolder game;
    EXPECT_TRUE(IsGameFolder(game.folder()));
    TempDir cutShort;
    std::ofstream(cutShort / JOURNAL_FILE_NAME) << "journal";
    EXPECT_TRUE(IsGameFolder(cutShort.folder()));
    TempDir empty;
    EXPECT_FALSE(IsGameFolder(empty.folder()));
    // A folder named like the index is no index.
    std::filesystem::create_directory(empty / "DATA0.TRW");
    EXPECT_FALSE(IsGameFolder(empty.folder()));
}
