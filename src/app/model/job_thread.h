// A job on a thread of its own, as a window runs it: the job's questions and
// messages wait for the window's thread, and a window that goes away releases
// every wait at once instead of leaving the job blocked on it. Nothing here
// knows a toolkit: the toolkit hands calls to its own thread and back.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "support/cancel_token.h"
#include "support/status.h"

// One answer at a time from the window's thread to the job's thread.
class CAnswerGate {
  public:
    // Job's thread: a new question is about to be handed over. False when the
    // gate has been released (there is no window to ask).
    bool Begin();
    // Window's thread: the answer to the question begun last.
    void Give(bool answer);
    // Job's thread: the answer, or nothing once the gate has been released.
    std::optional<bool> Wait();
    // Any thread: every wait returns now and later ones do not wait.
    void Release();

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<bool> m_answer;
    bool m_bReleased = false;
};

class CJobThread {
  public:
    // The work gets the cancel flag; `onFinished` is called on the job's
    // thread with the work's result as its very last act.
    using Work = std::function<Status(const std::atomic<bool>& cancel)>;
    using OnFinished = std::function<void(const Status&)>;

    CJobThread(Work work, OnFinished onFinished);
    // Waits for the job's thread.
    ~CJobThread();
    CJobThread(const CJobThread&) = delete;
    CJobThread& operator=(const CJobThread&) = delete;

    void RequestCancel() { m_bCancel = true; }
    bool CancelRequested() const { return m_bCancel; }
    bool Finished() const { return m_bFinished; }
    // What the work returned; only once Finished().
    const Status& Result() const { return m_result; }
    // Waits until the work has returned.
    void Join();

  private:
    std::atomic<bool> m_bCancel{false};
    std::atomic<bool> m_bFinished{false};
    Status m_result;
    std::thread m_thread;
};

// The window is going away while `thread` runs a job: the job is asked to
// stop through `cancel`, then every wait on `gate` is released, and its
// thread is waited for. In that order, so that a job freed from a question
// meets the cancel at its very next step instead of running one more: it
// stops before the game folder changes, or, past that point, finishes or
// rolls back the write under way.
void AbandonJob(CJobThread& thread, CAnswerGate& gate, CancelToken& cancel);
