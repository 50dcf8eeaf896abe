// The font job on a thread of its own for the Win32 window: its questions
// and messages are shown on the window's thread while the job waits for
// them, its progress is copied over by value, and its end is handed back to
// the window's thread.
#pragma once

#include <functional>
#include <memory>

#include "app/model/job_thread.h"
#include "app/model/window_texts.h"
#include "app/win32/win32_api.h"
#include "app/win32/window_thread_queue.h"
#include "job/font_job.h"
#include "support/cancel_token.h"

// What the window does with what the job hands over; called on the window's thread.
struct Win32JobTarget {
    HWND hOwner = nullptr;
    std::function<WindowMessage(const std::string& text, const std::string& caption)> onMessage;
    std::function<void(JobStep)> onStep;
    std::function<void(std::uint32_t done, std::uint32_t total)> onSheets;
    std::function<void(const Status&)> onFinished;
};

class CWin32JobFrontEnd : public JobFrontEnd {
  public:
    CWin32JobFrontEnd(CWindowThreadQueue& queue, const Win32JobTarget& target, CAnswerGate& gate)
        : m_queue(queue), m_target(target), m_gate(gate) {}

    bool AskYesNo(const std::string& text, const std::string& caption) override;
    void ShowMessage(const std::string& text, const std::string& caption) override;
    void OnStep(JobStep step) override;
    void OnSheets(std::uint32_t done, std::uint32_t total) override;

  private:
    CWindowThreadQueue& m_queue;
    const Win32JobTarget& m_target;
    CAnswerGate& m_gate;
};

class CWin32Job {
  public:
    using Work = std::function<Status(JobFrontEnd& frontEnd, CancelToken& cancel)>;
    // Starts `work` at once; its end reaches target.onFinished.
    CWin32Job(CWindowThreadQueue& queue, Win32JobTarget target, Work work);
    // See Abandon().
    ~CWin32Job();
    CWin32Job(const CWin32Job&) = delete;
    CWin32Job& operator=(const CWin32Job&) = delete;

    // Asks the job to stop through its cancel token, then answers a question
    // still to come "no" without asking and drops a message unshown, and
    // waits for its thread (AbandonJob).
    void Abandon();
    // The player's cancel: false when the job has begun writing the archive.
    bool Cancel() { return m_cancel.RequestCancel(); }
    const Status& Result() const { return m_pThread->Result(); }

    // The font job with `settings`.
    static Work FontJob(JobSettings settings);

  private:
    CancelToken m_cancel;
    CAnswerGate m_gate;
    Win32JobTarget m_target;
    CWin32JobFrontEnd m_frontEnd;
    std::unique_ptr<CJobThread> m_pThread;
};
