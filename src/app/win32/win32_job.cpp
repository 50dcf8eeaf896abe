/*
 * Lets a job on a worker thread talk to the window by posting calls to the window thread's queue.
 * Questions and messages block the worker on the answer gate until the posted call gives an
 * answer, while progress is posted without waiting. CWin32Job owns the gate, target and front end
 * that these calls point to, and starts its thread last, once they exist.
 */
#include "app/win32/win32_job.h"

#include "app/win32/message_boxes_win32.h"

bool CWin32JobFrontEnd::AskYesNo(const std::string& text, const std::string& caption) {
    if (!m_gate.Begin()) return false;
    CAnswerGate* gate = &m_gate;
    // The question has no owner window, as a box of its own; the job waits.
    m_queue.Post([gate, text, caption] { gate->Give(AskWindowYesNo(nullptr, text, caption)); });
    // An empty answer counts as "no", as does a gate that refuses to begin.
    return m_gate.Wait().value_or(false);
}

void CWin32JobFrontEnd::ShowMessage(const std::string& text, const std::string& caption) {
    if (!m_gate.Begin()) return;
    const Win32JobTarget* target = &m_target;
    CAnswerGate* gate = &m_gate;
    m_queue.Post([target, gate, text, caption] {
        WindowMessage message = target->onMessage(text, caption);
        ShowWindowMessage(target->hOwner, message);
        // Given only after the box has closed, so the job stays paused until then. The value
        // itself is not used.
        gate->Give(true);
    });
    (void)m_gate.Wait();
}

void CWin32JobFrontEnd::OnStep(JobStep step) {
    const Win32JobTarget* target = &m_target;
    m_queue.Post([target, step] { target->onStep(step); });
}

void CWin32JobFrontEnd::OnSheets(std::uint32_t done, std::uint32_t total) {
    const Win32JobTarget* target = &m_target;
    m_queue.Post([target, done, total] { target->onSheets(done, total); });
}

CWin32Job::CWin32Job(CWindowThreadQueue& queue, Win32JobTarget target, Work work)
    : m_target(std::move(target)), m_frontEnd(queue, m_target, m_gate) {
    CWindowThreadQueue* windowQueue = &queue;
    // Copied out so that the final call needs nothing from this object, which its own handler may
    // destroy.
    std::function<void(const Status&)> finished = m_target.onFinished;
    m_pThread = std::make_unique<CJobThread>(
        [this, work = std::move(work)](const std::atomic<bool>&) {
            return work(m_frontEnd, m_cancel);
        },
        [windowQueue, finished](const Status& status) {
            windowQueue->Post([finished, status] { finished(status); });
        });
}

CWin32Job::~CWin32Job() {
    Abandon();
}

void CWin32Job::Abandon() {
    AbandonJob(*m_pThread, m_gate, m_cancel);
}

CWin32Job::Work CWin32Job::FontJob(JobSettings settings) {
    return [settings = std::move(settings)](JobFrontEnd& frontEnd, CancelToken& cancel) mutable {
        // The token belongs to the CWin32Job running this work, so the pointer can only be set
        // here, once the job exists.
        settings.pCancel = &cancel;
        JobReport report;
        return RunFontJob(settings, frontEnd, report);
    };
}
