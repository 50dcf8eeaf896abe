/*
 * Settles which game folder the window opens with. Folders that need no question are tried first,
 * in a fixed order, and the first that passes the view's isGameFolder test is taken; failing that,
 * the chooser is shown again and again until a game folder is picked or the user gives up. The
 * view holds the facts about the system, and the chooser and message box are passed in, so the
 * rules themselves touch neither. A game folder that is settled on is remembered in the store,
 * where the next start finds it.
 */
#include "app/model/start_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/model/game_folder_question.h"
#include "app/model/window_settings.h"
#include "archive/archive_format.h"
#include "job/font_job.h"
#include "platform/utf8_path.h"
#include "support/module_dir.h"
#include "support/path_text.h"
#include "support/texts.h"

#ifdef _WIN32
#include <cwchar>

#include "platform/win32/wide.h"
#endif

namespace {

constexpr bool kCaseInsensitivePaths =
#ifdef _WIN32
    true;
#else
    false;
#endif

// A folder as compared: '/' separators, a final '/', ASCII case folded where
// the file system ignores case.
std::string Comparable(const std::string& folder) {
    // On Windows "C:\Games" becomes "c:/games/". The result is for comparing only; messages and
    // the store get the folder as it was spelled.
    std::string text = folder;
    for (char& c : text) {
        if (c == '\\') c = '/';
        if (kCaseInsensitivePaths && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return WithFinalSlash(text);
}

bool SameFolder(const std::string& a, const std::string& b) {
    // An unknown folder equals nothing, not even another unknown one.
    return !a.empty() && !b.empty() && Comparable(a) == Comparable(b);
}

StartFolderOutcome Open(const std::string& folder, StartFolderSource source) {
    StartFolderOutcome outcome;
    outcome.folder = WithFinalSlash(folder);
    outcome.eSource = source;
    return outcome;
}

bool Holds(const StartFolderView& view, const std::string& folder) {
    // A view without the test holds no game folder anywhere, and an empty path is never passed to
    // the test.
    return !folder.empty() && view.isGameFolder && view.isGameFolder(WithFinalSlash(folder));
}

// The design's own case: a program copied into a folder of its own and
// started there, with nothing remembered to fall back on.
bool OnlyCandidateIsProgramFolder(const StartFolderView& view, const CSettingsStore& store) {
    if (view.givenFolder || view.strProgramFolder.empty()) return false;
    // Any remembered folder counts here, even one that no longer holds the game.
    if (!RecallGameFolder(store).empty()) return false;
    if (IsInstalledProgramFolder(view.strProgramFolder, view.aSystemFolders)) return false;
    // An unknown current folder does not count as a second candidate.
    return view.strCurrentFolder.empty() ||
           SameFolder(view.strCurrentFolder, view.strProgramFolder);
}

// The folder that holds `folder`, with its final separator; "" for a root.
std::string ParentFolder(const std::string& folder) {
    const std::string bare = WithoutFinalSeparators(folder);
    const std::size_t last = LastSeparator(bare);
    // "/opt/game" gives "/opt/" and "/game" gives "/". When nothing stands after the last
    // separator, or there is none, there is no parent to try.
    if (last == std::string::npos || last + 1 == bare.size()) return std::string();
    return bare.substr(0, last + 1);
}

std::string Environment(const char* name) {
#ifdef _WIN32
    // Read in wide characters, so that a folder name outside the ANSI code page comes through
    // whole.
    std::wstring wide = Widen(name);
    const wchar_t* value = _wgetenv(wide.c_str());
    return value != nullptr ? Narrow(value) : std::string();
#else
    const char* value = std::getenv(name);
    // getenv returns null for a variable that is not set, and a std::string must not be built from
    // null.
    return value != nullptr ? std::string(value) : std::string();
#endif
}

}  // namespace

bool IsInstalledProgramFolder(const std::string& folder,
                              const std::vector<std::string>& systemFolders) {
    if (folder.empty()) return false;
    std::string mine = Comparable(folder);
    for (const std::string& system : systemFolders) {
        if (system.empty()) continue;
        std::string root = Comparable(system);
        // Both sides end in '/', so "/usr/" matches "/usr/bin/" but not "/usrlocal/".
        if (mine.compare(0, root.size(), root) == 0) return true;
    }
    return false;
}

std::string FolderWithoutIndexMessage(const std::string& folder) {
    return "文件夹 " + KeptValue(PathInSystemSpelling(folder)) +
           " 里没有 DATA0.TRW，请选择游戏文件夹。";
}

std::optional<StartFolderOutcome> StartFolderWithoutChooser(const StartFolderView& view,
                                                            const CSettingsStore& store) {
    // Taken without the test, ahead of all others, so the outcome's folder need not hold the game.
    if (view.givenFolder) return Open(*view.givenFolder, StartFolderSource::kGiven);
    if (Holds(view, view.strCurrentFolder))
        return Open(view.strCurrentFolder, StartFolderSource::kCurrent);
    if (Holds(view, view.strProgramFolder))
        return Open(view.strProgramFolder, StartFolderSource::kProgram);
    // The parent is tried only for a program outside the system's folders.
    if (!view.strProgramFolder.empty() &&
        !IsInstalledProgramFolder(view.strProgramFolder, view.aSystemFolders)) {
        const std::string parent = ParentFolder(view.strProgramFolder);
        if (Holds(view, parent)) return Open(parent, StartFolderSource::kProgramParent);
    }
    // Tried last, so starting in another game folder wins over the one remembered. It is tested
    // again, since the folder may have been moved or deleted.
    std::string remembered = RecallGameFolder(store);
    if (Holds(view, remembered)) return Open(remembered, StartFolderSource::kRemembered);
    return std::nullopt;
}

StartFolderOutcome SettleStartFolder(const StartFolderView& view, CSettingsStore& store,
                                     const FolderChooser& choose, const MessageShower& show) {
    std::optional<StartFolderOutcome> settled = StartFolderWithoutChooser(view, store);
    if (settled) {
        // Open fills in the folder on each path, so it can be read here. A given folder that fails
        // the test is used but not remembered.
        if (Holds(view, *settled->folder)) RememberGameFolder(store, *settled->folder);
        return *settled;
    }
    // Decided before anything is remembered: a folder picked and then given
    // up on is no game folder.
    const bool moveMe = OnlyCandidateIsProgramFolder(view, store);
    std::optional<std::string> picked = PickGameFolder(view, store, choose, show);
    if (picked) return Open(*picked, StartFolderSource::kPicked);
    StartFolderOutcome end;
    // Without a message the end is silent: the user has closed the chooser and knows why.
    if (moveMe)
        end.endMessage =
            WindowMessage{MissingIndexMessage(IndexPathOf(WithFinalSlash(view.strProgramFolder))),
                          ERROR_CAPTION, MessageKind::kError};
    return end;
}

std::optional<std::string> PickGameFolder(const StartFolderView& view, CSettingsStore& store,
                                          const FolderChooser& choose, const MessageShower& show) {
    std::string start = RecallPickedFolder(store);
    if (start.empty()) start = view.strHomeFolder;
    for (;;) {
        // No chooser, a cancel and an empty pick all end the loop the same way.
        std::optional<std::string> picked = choose ? choose(start) : std::nullopt;
        if (!picked || picked->empty()) return std::nullopt;
        std::string folder = WithFinalSlash(*picked);
        // Kept before the test, so the chooser starts from this folder next time even after a
        // wrong pick; the game folder's own key changes only below.
        RememberPickedFolder(store, folder);
        if (Holds(view, folder)) {
            RememberGameFolder(store, folder);
            return folder;
        }
        if (show)
            show(WindowMessage{FolderWithoutIndexMessage(folder), NOTICE_CAPTION,
                               MessageKind::kNotice});
        // The next round opens where the user was, not back at the first folder.
        start = folder;
    }
}

StartFolderView SystemStartFolderView(std::optional<std::string> givenFolder) {
    StartFolderView view;
    if (givenFolder) view.givenFolder = WithFinalSlash(*givenFolder);
    std::error_code ec;
    // With the error code the call does not throw when the current folder is gone;
    // strCurrentFolder is then left alone.
    std::filesystem::path current = std::filesystem::current_path(ec);
    // As the system spells it (backslashes on Windows): messages show the
    // folder so.
    if (!ec) view.strCurrentFolder = WithFinalSlash(Utf8FromPath(current));
    view.strProgramFolder = GetModuleDir();
    view.isGameFolder = &IsGameFolder;
#ifdef _WIN32
    view.strHomeFolder = Environment("USERPROFILE");
    // A variable that is not set adds "", which IsInstalledProgramFolder skips.
    for (const char* name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432", "SystemRoot"})
        view.aSystemFolders.push_back(Environment(name));
#else
    view.strHomeFolder = Environment("HOME");
    view.aSystemFolders = {"/usr/", "/bin/", "/sbin/", "/opt/", "/snap/", "/app/"};
#endif
    return view;
}
