// A face that is not installed, told with how to get one: the window shows
// job and choice failures through this, as the command line does.
#pragma once

#include <string>

#include "support/status.h"

// The failure's message; when it is the missing-face failure ("找不到字体：…",
// with or without a step in front), followed by InstallFaceAdvice().
std::string WithInstallAdvice(const Status& status);
