// What a player can do about a failed command, decided from the failure's
// kind alone (never from its words), the same for the window and the
// command line. Every failure it looks at has left the game folder as it
// was: a command that fails before or during its write puts everything back.
#pragma once

#include <string>

#include "support/status.h"

enum class FailureRemedy {
    kNone,
    // The system denied this user access to the game folder (a game under
    // Program Files, say): started with administrator rights it would work.
    kRunAsAdministrator,
    // Another program (the running game, or its launcher) holds one of the
    // archive files; once it is closed the same command works.
    kCloseTheGame,
};

FailureRemedy RemedyFor(const Status& failure);

// Said on the window's and the command line's behalf, after the failure's
// own message, which tells what state the folder is in.
constexpr const char* NEEDS_ADMINISTRATOR_TEXT =
    "这个游戏文件夹需要管理员权限才能写入（游戏装在 Program Files 等受保护的文件夹里时常见）。";
constexpr const char* RUN_CONSOLE_AS_ADMINISTRATOR_TEXT =
    "请以管理员身份打开命令提示符（在开始菜单里右键点“命令提示符”，选“以管理员身份运行”），"
    "再运行同一条命令。";

// Windows only: a write refused in a folder of the player's own is most
// often Windows' controlled folder access or other security software, which
// administrator rights do not get past.
constexpr const char* SECURITY_SOFTWARE_TEXT =
    "如果游戏文件夹是你自己的（不在 Program Files 里），写入多半是被 Windows 的“受控制文件夹访问”"
    "或安全软件拦下了：请在“Windows 安全中心”→“病毒和威胁防护”→“管理勒索软件防护”里点"
    "“允许应用通过受控制文件夹访问”，加入本工具（typekiln.exe 和 typekiln-cli.exe），"
    "或在安全软件里允许本工具写入，再试一次。";

// The lines the command line prints after "错误：<message>" for the remedy;
// "" when it has nothing to add (the message of a file in use already asks
// to close the game). `windows`: the console can be run as administrator.
std::string CommandLineRemedyText(FailureRemedy remedy, bool windows);

// Who tells the player.
enum class FrontEnd { kWindow, kCommandLine };

// How to get a face that is not installed: the platform's packages
// (InstallFaceAdvice) where it has them, else a font file, chosen the way
// `frontEnd` offers it (the window's button, the command line's option).
std::string MissingFaceAdvice(FrontEnd frontEnd);

// For a folder whose rewrite journal was set aside (kJournalSetAside), after
// what the archive says of it: the other way back, the restore, as
// `frontEnd` offers it.
std::string SetAsideJournalAdvice(FrontEnd frontEnd);

// The failure's message; when it is the missing-face failure ("找不到字体：…",
// with or without a step in front), followed by MissingFaceAdvice.
std::string WithInstallAdvice(const Status& failure, FrontEnd frontEnd);
