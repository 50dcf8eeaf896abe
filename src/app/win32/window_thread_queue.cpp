/*
 * Post() adds calls under a mutex and RunQueued() drains them all on one wake-up, so a later
 * wake-up may find nothing.
 */
#include "app/win32/window_thread_queue.h"

void CWindowThreadQueue::SetWindow(HWND window) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hWnd = window;
}

void CWindowThreadQueue::Post(std::function<void()> call) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_hWnd == nullptr) return;
    m_calls.push_back(std::move(call));
    PostMessageW(m_hWnd, WM_RUNQUEUED, 0, 0);
}

void CWindowThreadQueue::RunQueued() {
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_calls.empty()) return;
            call = std::move(m_calls.front());
            m_calls.pop_front();
        }
        // Run with the mutex released, because the call may itself post or re-enter RunQueued().
        call();
    }
}
