// A face that is not installed, told with how to get one: the window shows
// job and choice failures through WithInstallAdvice, as the command line does.
#pragma once

#include "job/failure_remedy.h"
