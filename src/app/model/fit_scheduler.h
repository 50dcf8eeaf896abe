// Runs the model's fit measurements away from the window's thread, as every
// window needs them: one measuring thread at a time, only the newest request
// waiting behind it (a request overtaken before its turn is never measured),
// and the answer to a request overtaken while it was measured dropped. The
// window hands over how a call reaches its thread; nothing here knows a
// toolkit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/model/fit_preview.h"

class CFitScheduler {
  public:
    // Any thread: queues `call` to run on the window's thread in order. It
    // may drop the call once the window has gone.
    using PostToWindow = std::function<void(std::function<void()> call)>;
    // The window's thread: the answer to the newest request.
    using OnMeasured = std::function<void(const FitResult& result)>;
    // The measuring thread: the measurement itself.
    using Measure = std::function<FitResult(const FitRequest& request)>;

    CFitScheduler(PostToWindow post, OnMeasured onMeasured, Measure measure);
    // Stops, see Stop().
    ~CFitScheduler();
    CFitScheduler(const CFitScheduler&) = delete;
    CFitScheduler& operator=(const CFitScheduler&) = delete;

    // The window's thread, for everything below. Measured at once when
    // nothing is being measured; else it waits, in place of any request
    // waiting already.
    void Request(FitRequest request);
    // A request is being measured or waits, or an answer is on its way.
    bool Measuring() const { return m_bBusy; }
    // The window is going away: nothing more is measured or answered, and a
    // measurement under way is waited for (it cannot be cut short).
    void Stop();

  private:
    // What a posted answer holds on to: the scheduler, until it stops. Only
    // the window's thread reads or clears it.
    struct Link {
        CFitScheduler* pScheduler = nullptr;
    };

    // What the measuring thread posts back.
    struct Answer {
        std::uint64_t nTicket = 0;
        std::string strGameFolder;  // the measured request's
        FitResult result;
    };

    void StartWaiting();
    void OnAnswer(const Answer& answer);

    PostToWindow m_post;
    OnMeasured m_onMeasured;
    Measure m_measure;
    std::shared_ptr<Link> m_pLink;
    std::thread m_thread;
    std::optional<FitRequest> m_waiting;
    bool m_bBusy = false;
    // Requests taken so far; the one measured carries its number.
    std::uint64_t m_nRequests = 0;
};
