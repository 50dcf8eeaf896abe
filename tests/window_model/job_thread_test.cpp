// The job's thread as a window runs it: answers handed over from another
// thread, and a window that goes away releasing a job that waits for it.
#include "app/model/job_thread.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(AnswerGate, AnswerReachesTheWaitingThread) {
    CAnswerGate gate;
    std::optional<bool> answer;
    CJobThread job(
        [&](const std::atomic<bool>&) {
            if (!gate.Begin()) return Status::Fail("released");
            answer = gate.Wait();
            return Status::Success();
        },
        nullptr);
    // The window's side answers whenever it gets round to it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gate.Give(true);
    job.Join();
    EXPECT_TRUE(job.Finished());
    EXPECT_TRUE(job.Result().ok());
    EXPECT_EQ(answer, std::optional<bool>(true));
}

TEST(AnswerGate, ReleaseFreesAWaitAndRefusesLaterOnes) {
    CAnswerGate gate;
    std::optional<bool> answer = true;
    bool secondBegan = true;
    CJobThread job(
        [&](const std::atomic<bool>&) {
            if (!gate.Begin()) return Status::Fail("released before asking");
            answer = gate.Wait();
            secondBegan = gate.Begin();
            return Status::Success();
        },
        nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gate.Release();
    job.Join();
    EXPECT_EQ(answer, std::nullopt);
    EXPECT_FALSE(secondBegan);
}

TEST(JobThread, CancelFlagAndEndReachTheWork) {
    std::atomic<bool> go{false};
    Status seen;
    CJobThread job(
        [&](const std::atomic<bool>& cancel) {
            while (!go) std::this_thread::yield();
            return cancel ? Status::Fail(ErrorKind::kCancelled, "stopped") : Status::Success();
        },
        [&](const Status& status) { seen = status; });
    EXPECT_FALSE(job.CancelRequested());
    job.RequestCancel();
    go = true;
    job.Join();
    ASSERT_TRUE(job.Finished());
    EXPECT_EQ(job.Result().kind(), ErrorKind::kCancelled);
    EXPECT_EQ(seen.kind(), ErrorKind::kCancelled);
}

TEST(JobThread, AbandonedJobMeetsTheCancelRightAfterItsQuestion) {
    // As the font job does: a question, then a step boundary that looks at the
    // cancel token. However the threads meet, the job freed from its question
    // stops there and does not run another step. Many rounds, as the order of
    // cancel and release is what is tested.
    for (int round = 0; round < 200; ++round) {
        CAnswerGate gate;
        CancelToken cancel;
        std::atomic<bool> asking{false};
        bool ranAnotherStep = false;
        CJobThread job(
            [&](const std::atomic<bool>&) {
                asking = true;
                if (gate.Begin()) (void)gate.Wait();
                if (cancel.CancelRequested())
                    return Status::Fail(ErrorKind::kCancelled, JOB_CANCELLED_MESSAGE);
                ranAnotherStep = true;
                return Status::Fail(ErrorKind::kCorrupt, "the next step failed");
            },
            nullptr);
        // Half the rounds are torn down while the question waits, half before
        // the job may even have asked it.
        if (round % 2 == 0)
            while (!asking) std::this_thread::yield();
        AbandonJob(job, gate, cancel);
        ASSERT_TRUE(job.Finished());
        ASSERT_EQ(job.Result().kind(), ErrorKind::kCancelled) << "round " << round;
        ASSERT_FALSE(ranAnotherStep) << "round " << round;
    }
}
