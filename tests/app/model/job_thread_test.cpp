// The job's thread as a window runs it: the work's result reaches the
// window's thread through the post function, after the work has returned.
#include "app/model/job_thread.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>

TEST(JobThread, TheResultIsPostedToTheWindowAsTheLastAct) {
    std::mutex mutex;
    std::vector<std::function<void()>> posted;
    std::atomic<bool> go{false};
    Status seen = Status::Fail("not yet");
    CJobThread* pJob = nullptr;
    bool finishedWhenPosted = false;
    CJobThread job(
        [&] {
            while (!go) std::this_thread::yield();
            return Status::Fail(ErrorKind::kCancelled, "stopped");
        },
        [&](std::function<void()> call) {
            finishedWhenPosted = pJob->Finished();
            std::lock_guard<std::mutex> lock(mutex);
            posted.push_back(std::move(call));
        },
        [&](const Status& status) { seen = status; });
    pJob = &job;
    EXPECT_FALSE(job.Finished());
    go = true;
    job.Join();
    ASSERT_TRUE(job.Finished());
    EXPECT_TRUE(finishedWhenPosted);
    EXPECT_EQ(job.Result().kind(), ErrorKind::kCancelled);
    // Nothing reaches the window until its thread runs what was posted.
    EXPECT_EQ(seen.message(), "not yet");
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    EXPECT_EQ(seen.kind(), ErrorKind::kCancelled);
}
