// Failures travel as values: every failure point sets one fixed message, in
// the system's own words, that the front end shows as it is, and a kind that
// front ends and tests branch on (never on the message's text).
#pragma once

#include <string>
#include <utility>

enum class ErrorKind {
    kNone,       // success
    kFailed,     // a failure with no more specific kind
    kNotFound,   // a file, folder, entry or face that is not there
    kCorrupt,    // bytes that do not follow their format
    kNoSpace,    // the disk is full or would be
    kBusy,       // another process holds what we need (a lock, a file in use)
    kCancelled,  // the player or a signal stopped the work
    kRefused,    // a request we will not carry out (unsafe, out of range)
    kIo,         // the system refused a read or write
    kDenied,     // the system denies this user access: more rights may help
    kInUse,      // another program holds a file open without sharing it (the game, usually)
};

class [[nodiscard]] Status {
  public:
    Status() = default;  // success

    static Status Success() { return Status(); }
    static Status Fail(std::string message) { return Fail(ErrorKind::kFailed, std::move(message)); }
    static Status Fail(ErrorKind kind, std::string message) {
        Status s;
        s.m_kind = kind == ErrorKind::kNone ? ErrorKind::kFailed : kind;
        s.m_strMessage = std::move(message);
        return s;
    }

    bool ok() const { return m_kind == ErrorKind::kNone; }
    explicit operator bool() const { return ok(); }
    ErrorKind kind() const { return m_kind; }
    const std::string& message() const { return m_strMessage; }

    // The same failure with the step that met it in front ("step: reason").
    Status WithContext(const std::string& context) const {
        if (ok()) return *this;
        return Fail(m_kind, context + "：" + m_strMessage);
    }

  private:
    ErrorKind m_kind = ErrorKind::kNone;
    std::string m_strMessage;
};

// Returns from the calling function when the expression failed.
#define TK_RETURN_IF_ERROR(expr)                 \
    do {                                         \
        Status tk_status_ = (expr);              \
        if (!tk_status_.ok()) return tk_status_; \
    } while (0)
