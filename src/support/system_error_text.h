// The system's reasons for a failed file operation, in the system's words
// (ours): the common ones in plain Chinese, any other as the system's own
// text with its number, kept as a detail.
#pragma once

#include <string>
#include <system_error>

// The reason for the C library error number `errnum` (errno).
std::string SystemErrorText(int errnum);

// The same for an error code from std::filesystem.
std::string SystemErrorText(const std::error_code& error);
