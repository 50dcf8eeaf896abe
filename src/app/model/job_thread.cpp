#include "app/model/job_thread.h"

bool CAnswerGate::Begin() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answer.reset();
    return !m_bReleased;
}

void CAnswerGate::Give(bool answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answer = answer;
    m_changed.notify_all();
}

std::optional<bool> CAnswerGate::Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_answer.has_value() || m_bReleased; });
    if (m_bReleased) return std::nullopt;
    return m_answer;
}

void CAnswerGate::Release() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bReleased = true;
    m_changed.notify_all();
}

CJobThread::CJobThread(Work work, OnFinished onFinished) {
    m_thread = std::thread([this, work = std::move(work), onFinished = std::move(onFinished)] {
        m_result = work(m_bCancel);
        m_bFinished = true;
        if (onFinished) onFinished(m_result);
    });
}

CJobThread::~CJobThread() {
    Join();
}

void CJobThread::Join() {
    if (m_thread.joinable()) m_thread.join();
}

void AbandonJob(CJobThread& thread, CAnswerGate& gate, CancelToken& cancel) {
    thread.RequestCancel();
    (void)cancel.RequestCancel();
    gate.Release();
    thread.Join();
}
