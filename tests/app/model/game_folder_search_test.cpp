// The game folders the Linux chooser offers: found in a made-up home folder
// with Wine, Steam and Proton in their usual places, never through a link
// out of it, within the search's bounds.
#include "app/model/game_folder_search.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/model/game_folder_question.h"
#include "common/temp_dir.h"

namespace fs = std::filesystem;

// Wine and Steam's folders are Linux's; on Windows the search finds nothing
// by design, and the fixture's links need rights a test does not have.
#ifndef _WIN32

namespace {

void PlantGame(const fs::path& folder) {
    fs::create_directories(folder);
    WriteFileBytes(folder / "DATA0.TRW", Bytes(16, 0));
}

struct FixtureHome {
    TempDir home, outside;
    std::string wineGame, steamGame, protonGame;

    FixtureHome() {
        const fs::path h = home.path();
        PlantGame(h / ".wine/drive_c/Program Files (x86)/Wrenfold/Tarrow");
        wineGame = home.folder() + ".wine/drive_c/Program Files (x86)/Wrenfold/Tarrow/";
        PlantGame(h / ".local/share/Steam/steamapps/common/Tarrow Online");
        steamGame = home.folder() + ".local/share/Steam/steamapps/common/Tarrow Online/";
        PlantGame(h / ".local/share/Steam/steamapps/compatdata/4242/pfx/drive_c/Games/Tarrow");
        protonGame = home.folder() +
                     ".local/share/Steam/steamapps/compatdata/4242/pfx/drive_c/Games/Tarrow/";
        // Not games the player installed: a prefix's Windows, and one too deep to look for.
        PlantGame(h / ".wine/drive_c/windows/system32/Tarrow");
        PlantGame(h / ".wine/drive_c/a/b/c/d/e/Tarrow");
        // Links out of the home folder, as a prefix makes them, each leading
        // to a game: none is followed.
        PlantGame(outside.path() / "Documents/Tarrow");
        fs::create_directories(h / ".wine/drive_c/users/player");
        fs::create_directory_symlink(outside.path() / "Documents",
                                     h / ".wine/drive_c/users/player/Documents");
        fs::create_directories(h / ".wine/dosdevices");
        fs::create_directory_symlink(outside.path(), h / ".wine/dosdevices/z:");
        PlantGame(outside.path() / "lutris/Tarrow");
        fs::create_directory_symlink(outside.path() / "lutris", h / "Games");
        PlantGame(outside.path() / "prefix/pfx/drive_c/Tarrow");
        fs::create_directory_symlink(outside.path() / "prefix",
                                     h / ".local/share/Steam/steamapps/compatdata/777");
        // Steam's own link to its folder: the same games, not found twice.
        fs::create_directories(h / ".steam");
        fs::create_directory_symlink(h / ".local/share/Steam", h / ".steam/steam");
    }
};

}  // namespace

TEST(GameFolderSearch, FindsWineSteamAndProtonGamesWithoutFollowingLinks) {
    FixtureHome fixture;
    const std::vector<std::string> found =
        FindGameFolders(UsualGameSearchRoots(fixture.home.folder()), &IsGameFolder);
    const std::vector<std::string> expected = {fixture.wineGame, fixture.steamGame,
                                               fixture.protonGame};
    EXPECT_EQ(found, expected);
}

TEST(GameFolderSearch, StopsAtItsBounds) {
    FixtureHome fixture;
    const std::vector<GameSearchRoot> roots = UsualGameSearchRoots(fixture.home.folder());
    struct Case {
        const char* what;
        GameSearchLimits limits;
        std::vector<std::string> expected;
    } cases[] = {
        {"one game wanted", {20000, 1}, {fixture.wineGame}},
        {"two games wanted", {20000, 2}, {fixture.wineGame, fixture.steamGame}},
        // Entries for the prefix's first two levels only: the game lies three down.
        {"entries for one folder only", {5, 12}, {}},
        {"no entries", {0, 12}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindGameFolders(roots, &IsGameFolder, c.limits), c.expected);
    }
}

TEST(GameFolderSearch, AHomeWithoutThePlacesOrNoneAtAll) {
    TempDir bare;
    EXPECT_TRUE(UsualGameSearchRoots(bare.folder()).empty());
    EXPECT_TRUE(UsualGameSearchRoots("").empty());
    EXPECT_TRUE(UsualGameSearchRoots(bare.folder() + "missing/").empty());
    // A root that is itself the game folder is offered as it is.
    PlantGame(bare.path() / "game");
    EXPECT_EQ(FindGameFolders({{bare.folder() + "game/", 0}}, &IsGameFolder),
              std::vector<std::string>{bare.folder() + "game/"});
}

#endif  // _WIN32
