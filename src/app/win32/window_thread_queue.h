// Calls handed from any thread to the window's thread: queued here, and a
// message to the window wakes it to run them in order. Calls queued after
// the window has gone are dropped with the queue.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "app/win32/win32_api.h"

// The window's message that runs what is queued.
constexpr UINT WM_RUNQUEUED = WM_APP + 1;

class CWindowThreadQueue {
  public:
    void SetWindow(HWND window);
    // Any thread.
    void Post(std::function<void()> call);
    // The window's thread, on WM_RUNQUEUED. A call that opens a box of its
    // own lets later calls run inside the box's message loop, in order.
    void RunQueued();

  private:
    std::mutex m_mutex;
    HWND m_hWnd = nullptr;
    std::deque<std::function<void()>> m_calls;
};
