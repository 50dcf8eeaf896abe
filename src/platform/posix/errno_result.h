// errno values as the platform layer's results.
#pragma once

#include "platform/sys_result.h"

SysError ErrorOfErrno(int error);

// The result for errno `error`, with the system's text.
SysResult ErrnoResult(int error);
