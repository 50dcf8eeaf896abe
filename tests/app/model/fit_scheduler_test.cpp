// The fit measurements' scheduling as every window runs it: one measuring
// thread at a time, only the newest request measured after it, the answers
// to overtaken requests dropped, answers delivered on the window's thread
// only, and a teardown that waits for a measurement under way. The window's
// thread is the test's: posted calls run only when the test runs them, and
// each measurement lasts until the test lets it end.
#include "app/model/fit_scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <vector>

namespace {

// Only keeps a broken scheduler from hanging the test; nothing waits on a
// clock otherwise.
constexpr std::chrono::seconds kHangGuard{60};

// Measurements that end when the test says so, each known by its generation.
class HeldMeasurements {
  public:
    // The measuring thread.
    FitResult Measure(const FitRequest& request) {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_nRunning;
        m_nMostRunning = std::max(m_nMostRunning, m_nRunning);
        m_aStarted.push_back(request);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_released.count(request.nGeneration) != 0; });
        --m_nRunning;
        FitResult result;
        result.nGeneration = request.nGeneration;
        result.strSummary = "measured " + std::to_string(request.nGeneration);
        result.original = request.original;
        // As the automatic fit does: the game's font is measured on the way.
        if (request.bAuto && !result.original) {
            result.original = FitReport();
            result.original->nMedianIdeographHeight = 24;
        }
        m_nFinished = request.nGeneration;
        return result;
    }

    bool WaitUntilStarted(std::uint64_t generation) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kHangGuard, [&] {
            return std::any_of(m_aStarted.begin(), m_aStarted.end(),
                               [&](const FitRequest& r) { return r.nGeneration == generation; });
        });
    }

    void Release(std::uint64_t generation) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released.insert(generation);
        m_changed.notify_all();
    }

    std::vector<std::uint64_t> Started() {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::uint64_t> generations;
        for (const FitRequest& request : m_aStarted) generations.push_back(request.nGeneration);
        return generations;
    }
    FitRequest StartedRequest(std::size_t i) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_aStarted.at(i);
    }
    int MostRunning() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_nMostRunning;
    }
    // The generation whose measurement returned last; 0 for none.
    std::uint64_t Finished() const { return m_nFinished; }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<FitRequest> m_aStarted;
    std::set<std::uint64_t> m_released;
    int m_nRunning = 0;
    int m_nMostRunning = 0;
    std::atomic<std::uint64_t> m_nFinished{0};
};

// The window's thread as the test runs it: a queue of posted calls.
class TestWindowThread {
  public:
    // Any thread.
    void Post(std::function<void()> call) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back(std::move(call));
        m_changed.notify_all();
    }

    bool WaitForPosted(std::size_t count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kHangGuard, [&] { return m_calls.size() >= count; });
    }

    std::size_t Queued() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls.size();
    }

    // Runs what is queued, in order, on the calling thread.
    void RunPosted() {
        for (;;) {
            std::function<void()> call;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_calls.empty()) return;
                call = std::move(m_calls.front());
                m_calls.pop_front();
            }
            call();
        }
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_calls;
};

FitRequest RequestNumber(std::uint64_t generation, bool automatic = false,
                         std::string folder = "/games/one/") {
    FitRequest request;
    request.nGeneration = generation;
    request.bAuto = automatic;
    request.strGameFolder = std::move(folder);
    return request;
}

class FitScheduler : public ::testing::Test {
  protected:
    std::unique_ptr<CFitScheduler> MakeScheduler() {
        return std::make_unique<CFitScheduler>(
            [this](std::function<void()> call) { m_window.Post(std::move(call)); },
            [this](const FitResult& result) {
                m_answers.push_back(result.nGeneration);
                m_answerThreads.push_back(std::this_thread::get_id());
            },
            [this](const FitRequest& request) { return m_measurements.Measure(request); });
    }

    // Lets `generation` end, up to its answer waiting for the window's thread.
    void LetEnd(std::uint64_t generation) {
        ASSERT_TRUE(m_measurements.WaitUntilStarted(generation));
        m_measurements.Release(generation);
        ASSERT_TRUE(m_window.WaitForPosted(1));
    }
    // And delivers its answer there.
    void Finish(std::uint64_t generation) {
        LetEnd(generation);
        m_window.RunPosted();
    }

    HeldMeasurements m_measurements;
    TestWindowThread m_window;
    std::vector<std::uint64_t> m_answers;
    std::vector<std::thread::id> m_answerThreads;
};

}  // namespace

TEST_F(FitScheduler, NewestRequestWinsOverThoseThatWaited) {
    auto scheduler = MakeScheduler();
    scheduler->Request(RequestNumber(1));
    ASSERT_TRUE(m_measurements.WaitUntilStarted(1));
    // The player goes on turning the controls while the first is measured.
    scheduler->Request(RequestNumber(2));
    scheduler->Request(RequestNumber(3));
    scheduler->Request(RequestNumber(4));
    EXPECT_TRUE(scheduler->Measuring());

    Finish(1);
    Finish(4);
    EXPECT_EQ(m_measurements.Started(), (std::vector<std::uint64_t>{1, 4}))
        << "requests overtaken while they waited are never measured";
    EXPECT_EQ(m_answers, (std::vector<std::uint64_t>{4}));
    EXPECT_FALSE(scheduler->Measuring());
    EXPECT_EQ(m_window.Queued(), 0u);
}

TEST_F(FitScheduler, OneMeasuringThreadAtATime) {
    auto scheduler = MakeScheduler();
    // Requests arriving at every stage of a measurement: while it runs,
    // after it has posted its answer, and from an idle scheduler.
    std::uint64_t next = 1;
    scheduler->Request(RequestNumber(next++));
    for (int round = 0; round < 20; ++round) {
        // Only ever the newest request is measured next.
        const std::uint64_t running = next - 1;
        ASSERT_TRUE(m_measurements.WaitUntilStarted(running));
        scheduler->Request(RequestNumber(next++));
        m_measurements.Release(running);
        ASSERT_TRUE(m_window.WaitForPosted(1));
        if (round % 2 == 0) scheduler->Request(RequestNumber(next++));
        m_window.RunPosted();
        ASSERT_TRUE(scheduler->Measuring()) << "the newest request follows at once";
    }
    Finish(next - 1);
    EXPECT_EQ(m_measurements.MostRunning(), 1);
    EXPECT_EQ(m_answers, (std::vector<std::uint64_t>{next - 1}))
        << "every earlier answer was overtaken";
    EXPECT_FALSE(scheduler->Measuring());
}

TEST_F(FitScheduler, AnswersReachTheWindowsThreadAndOnlyThere) {
    auto scheduler = MakeScheduler();
    scheduler->Request(RequestNumber(1));
    LetEnd(1);
    EXPECT_TRUE(m_answers.empty()) << "nothing is answered before the window's thread runs it";
    EXPECT_TRUE(scheduler->Measuring()) << "busy until the answer has been taken";
    m_window.RunPosted();
    EXPECT_EQ(m_answers, (std::vector<std::uint64_t>{1}));
    EXPECT_EQ(m_answerThreads, (std::vector<std::thread::id>{std::this_thread::get_id()}));
    EXPECT_FALSE(scheduler->Measuring());
}

TEST_F(FitScheduler, AnswerOvertakenWhileMeasuredIsDropped) {
    auto scheduler = MakeScheduler();
    scheduler->Request(RequestNumber(1));
    LetEnd(1);
    // Asked for after the first had finished measuring but before its answer
    // was taken: the first answer is of settings no longer in force.
    scheduler->Request(RequestNumber(2));
    m_window.RunPosted();
    EXPECT_TRUE(m_answers.empty());
    Finish(2);
    EXPECT_EQ(m_answers, (std::vector<std::uint64_t>{2}));
}

TEST_F(FitScheduler, OvertakenAnswerStillSparesMeasuringTheGamesFontAgain) {
    struct Case {
        const char* pszWhy;
        std::string strNextFolder;
        bool bCarried;
    };
    for (const Case& c : {Case{"the same game", "/games/one/", true},
                          Case{"another game's font is another font", "/games/two/", false}}) {
        SCOPED_TRACE(c.pszWhy);
        HeldMeasurements measurements;
        TestWindowThread window;
        CFitScheduler scheduler([&](std::function<void()> call) { window.Post(std::move(call)); },
                                [](const FitResult&) {},
                                [&](const FitRequest& r) { return measurements.Measure(r); });
        scheduler.Request(RequestNumber(1, true, "/games/one/"));
        ASSERT_TRUE(measurements.WaitUntilStarted(1));
        scheduler.Request(RequestNumber(2, true, c.strNextFolder));
        measurements.Release(1);
        ASSERT_TRUE(window.WaitForPosted(1));
        window.RunPosted();
        ASSERT_TRUE(measurements.WaitUntilStarted(2));
        EXPECT_EQ(measurements.StartedRequest(1).original.has_value(), c.bCarried);
        measurements.Release(2);
    }
}

TEST_F(FitScheduler, TeardownWaitsForTheMeasurementUnderWay) {
    auto scheduler = MakeScheduler();
    scheduler->Request(RequestNumber(1));
    scheduler->Request(RequestNumber(2));  // waits, and is never measured
    ASSERT_TRUE(m_measurements.WaitUntilStarted(1));
    // The window goes away on its thread while the measurement runs; the
    // measurement ends only after the teardown has begun.
    std::atomic<bool> tearingDown{false};
    std::uint64_t finishedWhenTornDown = 0;
    std::thread window([&] {
        tearingDown = true;
        scheduler.reset();
        finishedWhenTornDown = m_measurements.Finished();
    });
    while (!tearingDown) std::this_thread::yield();
    m_measurements.Release(1);
    window.join();
    EXPECT_EQ(finishedWhenTornDown, 1u) << "the teardown returned before the measurement ended";
    // The answer was posted to a window that is gone; run anyway, it finds
    // nobody to answer (and touches nothing that has been freed).
    m_window.RunPosted();
    EXPECT_TRUE(m_answers.empty());
    EXPECT_EQ(m_measurements.Started(), (std::vector<std::uint64_t>{1}));
}

TEST_F(FitScheduler, NothingIsMeasuredOnceStopped) {
    auto scheduler = MakeScheduler();
    scheduler->Stop();
    scheduler->Request(RequestNumber(1));
    EXPECT_FALSE(scheduler->Measuring());
    m_measurements.Release(1);  // so that a broken scheduler's measurement ends
    scheduler.reset();
    EXPECT_TRUE(m_measurements.Started().empty());
    EXPECT_EQ(m_window.Queued(), 0u);
}
