// Windows has no SIGHUP or SIGTERM for a console program: Ctrl-C and
// Ctrl-Break arrive as console control events, and so do the closing of the
// console window, log-off and shutdown. They are told apart as the POSIX
// signals they stand for (Ctrl-C and Ctrl-Break as SIGINT, the others as
// SIGTERM), so that the exit codes are the same on both platforms.
#include "cli/interrupt_signals.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace {

std::atomic<CancelToken*> g_pToken{nullptr};
std::atomic<int> g_nFirstSignal{0};

BOOL WINAPI OnControl(DWORD event) {
    const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    int none = 0;
    g_nFirstSignal.compare_exchange_strong(none, interrupt ? SIGINT : SIGTERM);
    if (CancelToken* token = g_pToken.load()) token->RequestCancel();
    if (!interrupt) {
        // The system ends the process once this handler returns (or after
        // its grace period). Waiting here lets the job reach its next step
        // boundary and exit by itself first; a rewrite cut short by the
        // system is rolled back by the journal at the next start.
        Sleep(INFINITE);
    }
    return TRUE;
}

}  // namespace

InterruptSignals::InterruptSignals(CancelToken& token) {
    g_nFirstSignal = 0;
    g_pToken = &token;
    SetConsoleCtrlHandler(OnControl, TRUE);
}

InterruptSignals::~InterruptSignals() {
    SetConsoleCtrlHandler(OnControl, FALSE);
    g_pToken = nullptr;
}

int InterruptSignals::Received() const {
    return g_nFirstSignal.load();
}
