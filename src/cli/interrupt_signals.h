// Ctrl-C, SIGTERM and SIGHUP while a command changes a game folder: they ask
// the job to stop at its next step boundary and never end the process by
// themselves, so a rewrite that has begun always commits or rolls back (a
// second Ctrl-C included).
#pragma once

#include "support/cancel_token.h"

class InterruptSignals {
  public:
    // Sends the three signals to `token` until destroyed.
    explicit InterruptSignals(CancelToken& token);
    ~InterruptSignals();
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;

    // The first signal that came, or 0.
    int Received() const;
    // The shell's exit code for a process stopped by that signal (130 for Ctrl-C).
    int ExitCode() const { return 128 + Received(); }
};
