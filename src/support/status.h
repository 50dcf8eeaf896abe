// Failures travel as values: every failure point sets one fixed message, in
// the system's own words, that the front end shows as it is.
#pragma once

#include <string>
#include <utility>

class Status {
  public:
    Status() = default;  // success

    static Status Ok() { return Status(); }
    static Status Fail(std::string message) {
        Status s;
        s.m_bFailed = true;
        s.m_strMessage = std::move(message);
        return s;
    }

    bool ok() const { return !m_bFailed; }
    explicit operator bool() const { return ok(); }
    const std::string& message() const { return m_strMessage; }

    // The same failure with the step that met it in front ("step: reason").
    Status WithContext(const std::string& context) const {
        if (ok()) return *this;
        return Fail(context + "：" + m_strMessage);
    }

  private:
    bool m_bFailed = false;
    std::string m_strMessage;
};

// Returns from the calling function when the expression failed.
#define TK_RETURN_IF_ERROR(expr)                 \
    do {                                         \
        Status tk_status_ = (expr);              \
        if (!tk_status_.ok()) return tk_status_; \
    } while (0)
