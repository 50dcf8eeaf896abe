/*
 * Routes the stop signals to a cancel token for as long as an InterruptSignals lives, and
 * remembers the first signal. A signal handler takes no argument of ours, so the state is global
 * and one object at a time may exist.
 */
#include "cli/interrupt_signals.h"

#include <signal.h>

#include <atomic>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<CancelToken*> g_pToken{nullptr};
std::atomic<int> g_nFirstSignal{0};
struct sigaction g_aPrevious[3];

void OnSignal(int signo) {
    int none = 0;
    // Stores the signal only while the value is 0, so later ones do not replace it.
    g_nFirstSignal.compare_exchange_strong(none, signo);
    if (CancelToken* token = g_pToken.load()) token->RequestCancel();
}

}  // namespace

InterruptSignals::InterruptSignals(CancelToken& token) {
    // Both globals are set before the handlers go in, so an early signal finds its token.
    g_nFirstSignal = 0;
    g_pToken = &token;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a question waiting at the terminal gives up on Ctrl-C.
    action.sa_flags = 0;
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &g_aPrevious[i]);
}

InterruptSignals::~InterruptSignals() {
    // Handlers go back before the token is let go.
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &g_aPrevious[i], nullptr);
    g_pToken = nullptr;
}

int InterruptSignals::Received() const {
    return g_nFirstSignal.load();
}
