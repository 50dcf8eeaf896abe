/*
 * Runs one piece of work on its own thread, keeps its status and posts it on.
 */
#include "app/model/job_thread.h"

CJobThread::CJobThread(Work work, Post post, OnFinished onFinished) {
    m_thread = std::thread(
        [this, work = std::move(work), post = std::move(post), onFinished = std::move(onFinished)] {
            Status result = work();
            // Stored before the flag, so whoever sees Finished() also sees the complete result.
            m_result = result;
            m_bFinished = true;
            if (onFinished) post([onFinished, result] { onFinished(result); });
        });
}

CJobThread::~CJobThread() {
    Join();
}

void CJobThread::Join() {
    if (m_thread.joinable()) m_thread.join();
}
