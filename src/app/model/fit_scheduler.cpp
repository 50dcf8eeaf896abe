#include "app/model/fit_scheduler.h"

CFitScheduler::CFitScheduler(PostToWindow post, OnMeasured onMeasured, Measure measure)
    : m_post(std::move(post)),
      m_onMeasured(std::move(onMeasured)),
      m_measure(std::move(measure)),
      m_pLink(std::make_shared<Link>(Link{this})) {}

CFitScheduler::~CFitScheduler() {
    Stop();
}

void CFitScheduler::Request(FitRequest request) {
    if (m_pLink->pScheduler == nullptr) return;
    ++m_nRequests;
    m_waiting = std::move(request);
    if (!m_bBusy) StartWaiting();
}

void CFitScheduler::StartWaiting() {
    FitRequest request = std::move(*m_waiting);
    m_waiting.reset();
    m_bBusy = true;
    // The previous measuring thread has posted its answer already; at most
    // it is still on its way out.
    if (m_thread.joinable()) m_thread.join();
    m_thread =
        std::thread([this, link = m_pLink, ticket = m_nRequests, request = std::move(request)] {
            Answer answer{ticket, request.strGameFolder, m_measure(request)};
            // The link, not the scheduler: the call may run after the scheduler
            // has stopped, and then finds nobody to answer.
            m_post([link, answer = std::move(answer)] {
                if (link->pScheduler != nullptr) link->pScheduler->OnAnswer(answer);
            });
        });
}

void CFitScheduler::OnAnswer(const Answer& answer) {
    m_bBusy = false;
    if (answer.nTicket == m_nRequests) {
        // Last, as the window may ask for the next measurement from here.
        m_onMeasured(answer.result);
        return;
    }
    // Overtaken: the answer is of settings no longer in force, but the
    // game's original font it may have measured on the way is still that
    // font, and measuring it again would take as long once more.
    if (m_waiting && !m_waiting->original && answer.result.original &&
        m_waiting->strGameFolder == answer.strGameFolder)
        m_waiting->original = answer.result.original;
    if (m_waiting) StartWaiting();
}

void CFitScheduler::Stop() {
    m_pLink->pScheduler = nullptr;
    m_waiting.reset();
    if (m_thread.joinable()) m_thread.join();
    m_bBusy = false;
}
