// Which game folder the window opens on. In this order: the folder given
// with --game; the current folder when it holds the game's index; the
// program's own folder when it does (the program copied into the game
// folder); the folder above it when that does (the zip unpacked into the
// game folder, the program in a folder of its own there; never for an
// installed program); the game folder used last time, when it still holds the index;
// else the player picks one in a folder chooser that opens at the folder
// picked last time, or at the home folder.
//
// A cancelled chooser ends the program without a word, with one exception:
// a program copied into a folder of its own and started there, with no game
// folder remembered, is told to move into the game's root folder, since that
// is the one way it was meant to be used. A program installed in a system
// folder (/usr/bin, Program Files) is never told to move.
//
// The rule sees the file system and the settings only through the view it is
// given, so that every case can be tried as a table.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/model/settings_store.h"
#include "app/model/window_texts.h"

struct StartFolderView {
    std::optional<std::string> givenFolder;  // --game, taken as it is
    std::string strCurrentFolder;            // "" when unknown
    std::string strProgramFolder;            // the program file's folder; "" when unknown
    std::string strHomeFolder;
    // Folders where installed programs live; the program's own folder under
    // one of them means an installed program.
    std::vector<std::string> aSystemFolders;
    // A folder holding the game's index (or the journal of a rewrite cut short).
    std::function<bool(const std::string& folder)> isGameFolder;
};

// Where the window opens, and why.
enum class StartFolderSource { kGiven, kCurrent, kProgram, kProgramParent, kRemembered, kPicked };

struct StartFolderOutcome {
    // The game folder, ending in '/'; nothing when the program is to end.
    std::optional<std::string> folder;
    StartFolderSource eSource = StartFolderSource::kPicked;
    // Shown before the program ends (the one "move me" case); else it ends quietly.
    std::optional<WindowMessage> endMessage;
};

// The chooser, supplied by the window: opens at `start`, nothing on cancel.
using FolderChooser = std::function<std::optional<std::string>(const std::string& start)>;
// Shows a message and returns once it is closed.
using MessageShower = std::function<void(const WindowMessage&)>;

// `folder` lies in (or is) one of `systemFolders`; compared without case on
// Windows, with either separator.
bool IsInstalledProgramFolder(const std::string& folder,
                              const std::vector<std::string>& systemFolders);

// The rule without the chooser: the folder it settles on, or nothing when the
// player has to pick one.
std::optional<StartFolderOutcome> StartFolderWithoutChooser(const StartFolderView& view,
                                                            const CSettingsStore& store);

// The whole rule. A folder picked without the index is said so (`show`) and
// the chooser opens again there. The game folder settled on and the last
// folder picked are remembered in `store`.
StartFolderOutcome SettleStartFolder(const StartFolderView& view, CSettingsStore& store,
                                     const FolderChooser& choose, const MessageShower& show);

// The chooser part alone, also for picking another game folder while the
// window is open: opens at the folder picked last time (else `homeFolder`),
// says so of a folder without the index and opens there again, and
// remembers what was picked. Nothing when the player cancels.
std::optional<std::string> PickGameFolder(const StartFolderView& view, CSettingsStore& store,
                                          const FolderChooser& choose, const MessageShower& show);

// The said notice for a folder picked without the index.
std::string FolderWithoutIndexMessage(const std::string& folder);

// The real view of this process: its current folder, the program's folder,
// the home folder, this platform's system folders; `isGameFolder` is
// IsGameFolder.
StartFolderView SystemStartFolderView(std::optional<std::string> givenFolder);
