// A job on a thread of its own, as a window runs it: the work runs there,
// and its result is handed to the window's thread through the post function
// the window gives. Nothing here knows a toolkit.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "support/status.h"

class CJobThread {
  public:
    using Work = std::function<Status()>;
    // Any thread: runs `call` on the window's thread (see WindowPort::Post).
    using Post = std::function<void(std::function<void()> call)>;
    // The window's thread: the work's result, posted as the thread's last act.
    using OnFinished = std::function<void(const Status&)>;

    CJobThread(Work work, Post post, OnFinished onFinished);
    // Waits for the job's thread.
    ~CJobThread();
    CJobThread(const CJobThread&) = delete;
    CJobThread& operator=(const CJobThread&) = delete;

    bool Finished() const { return m_bFinished; }
    // What the work returned; only once Finished().
    const Status& Result() const { return m_result; }
    // Waits until the work has returned.
    void Join();

  private:
    std::atomic<bool> m_bFinished{false};
    Status m_result;
    std::thread m_thread;
};
