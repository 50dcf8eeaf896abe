// How a player or a signal stops a job: the job looks at the token at each
// step boundary and stops there. Once the job starts writing the archive it
// closes the token, and from then on a cancel is refused: the write lands
// whole or is rolled back, never cut short.
#pragma once

#include <atomic>

class CancelToken {
  public:
    // Asks the job to stop at its next step boundary. False when the job has
    // already begun writing the archive (the request then has no effect).
    // Lock-free, so a signal handler may call it.
    bool RequestCancel() {
        int expected = kRunning;
        if (m_state.compare_exchange_strong(expected, kCancelRequested)) return true;
        return expected == kCancelRequested;
    }

    bool CancelRequested() const { return m_state.load() == kCancelRequested; }

    // The job is about to change the game folder: false when a cancel came
    // first; otherwise every later cancel is refused.
    bool BeginPointOfNoReturn() {
        int expected = kRunning;
        return m_state.compare_exchange_strong(expected, kPastPointOfNoReturn) ||
               expected == kPastPointOfNoReturn;
    }

    bool PastPointOfNoReturn() const { return m_state.load() == kPastPointOfNoReturn; }

  private:
    static constexpr int kRunning = 0;
    static constexpr int kCancelRequested = 1;
    static constexpr int kPastPointOfNoReturn = 2;
    std::atomic<int> m_state{kRunning};
    static_assert(std::atomic<int>::is_always_lock_free);
};

constexpr const char* JOB_CANCELLED_MESSAGE = "已取消，游戏文件夹没有改动。";
