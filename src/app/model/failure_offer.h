// What the window offers after a command failed, decided without any
// toolkit: to start again as administrator when the system denied access to
// the game folder, to try again when the running game holds an archive
// file, or nothing beyond the message. Every failure it is given has left
// the game folder as it was.
//
// A controller shows the offer's message; with an offer it asks Yes or No.
// Yes to kRestartAsAdministrator: the toolkit's port starts the program again
// elevated with RelaunchArguments and, once the system has started it, the
// window ends; a refused prompt shows ElevationRefusedMessage and the window
// goes on as it was. Yes to kTryAgain: the same command runs again.
#pragma once

#include <string>
#include <vector>

#include "app/model/window_settings.h"
#include "app/model/window_texts.h"
#include "support/status.h"

enum class FailureOfferKind { kNone, kRestartAsAdministrator, kTryAgain };

struct FailureOffer {
    FailureOfferKind kind = FailureOfferKind::kNone;
    // The failure in the system's words; with an offer, its question follows.
    WindowMessage message;
};

constexpr const char* RESTART_AS_ADMINISTRATOR_QUESTION =
    "要以管理员身份重新启动 Typekiln 吗？（Windows 会先问你是否允许）";
constexpr const char* TRY_AGAIN_QUESTION = "关闭游戏后，要再试一次吗？";
// Nothing is done after either: the folder stays as the failure left it.
constexpr const char* ELEVATION_REFUSED_TEXT = "没有以管理员身份重新启动，游戏文件夹保持原样。";
constexpr const char* ELEVATION_FAILED_TEXT = "无法以管理员身份重新启动，游戏文件夹保持原样。";

// `canRestartElevated`: the system can start the program again with more
// rights (Windows, when this process is not elevated already).
FailureOffer OfferAfterFailure(const Status& failure, bool canRestartElevated);

// The player said no to the system's elevation prompt.
WindowMessage ElevationRefusedMessage();
// The elevated program could not be started; `reason` is the system's text.
WindowMessage ElevationFailedMessage(const std::string& reason);

// The options the program is started again with (without the program
// itself): --game with the game folder, the forum address when it is not the
// default, and the face given at start or, when one has been chosen since
// by name, that one.
std::vector<std::string> RelaunchArguments(const WindowSettings& settings,
                                           const std::string& chosenFace = std::string());
