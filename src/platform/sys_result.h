// The platform layer's answer to every call: success, or what went wrong as
// a small code the layers above turn into their own messages, plus the
// system's own reason text (UTF-8) for the player to pass on.
//
// This layer sits below everything else and knows nothing of the rest of the
// program; everything here takes and gives UTF-8 strings, whatever the system
// speaks underneath.
#pragma once

#include <string>
#include <utility>

enum class SysError {
    kNone,
    kNotFound,   // the file or folder is not there
    kExists,     // something already has that name
    kInUse,      // another program holds the file open and will not share it
    kNoSpace,    // the disk is full
    kDenied,     // no permission for this user
    kReadOnly,   // a read-only file or medium: no rights would help
    kShort,      // the file ends before the bytes asked for
    kWrongType,  // a folder where a file was expected, or the other way round
    kLink,       // a link (or reparse point) at a name opened to be changed: never written through
    kTimeout,    // a program did not end in the time given and was stopped
    kAbnormalExit,  // a program ended by a crash rather than by itself
    kOther,
};

class [[nodiscard]] SysResult {
  public:
    SysResult() = default;
    static SysResult Ok() { return SysResult(); }
    static SysResult Fail(SysError error, std::string reason) {
        SysResult r;
        r.m_error = error == SysError::kNone ? SysError::kOther : error;
        r.m_strReason = std::move(reason);
        return r;
    }

    bool ok() const { return m_error == SysError::kNone; }
    SysError error() const { return m_error; }
    const std::string& reason() const { return m_strReason; }

  private:
    SysError m_error = SysError::kNone;
    std::string m_strReason;
};
