#include "support/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sched.h>

#include <thread>
#endif

TEST(ParallelFor, TakesEveryIndexExactlyOnce) {
    for (unsigned threads : {0u, 1u, 3u, 16u}) {
        std::vector<std::atomic<int>> seen(1000);
        ParallelFor(
            seen.size(), [&](std::size_t i) { seen[i]++; }, threads);
        for (auto& s : seen) ASSERT_EQ(s.load(), 1);
    }
    ParallelFor(0, [](std::size_t) { FAIL(); });
}

// Memory running out in one thread ends the work with std::bad_alloc in the
// caller, where the job turns it into its message, never the whole program.
TEST(ParallelFor, AnExceptionInAnyThreadReachesTheCaller) {
    for (unsigned threads : {1u, 2u, 8u}) {
        for (std::size_t failing : {std::size_t(0), std::size_t(500), std::size_t(999)}) {
            std::atomic<int> done{0};
            EXPECT_THROW(ParallelFor(
                             1000,
                             [&](std::size_t i) {
                                 if (i == failing) throw std::bad_alloc();
                                 done++;
                             },
                             threads),
                         std::bad_alloc)
                << threads << " threads, failing at " << failing;
            EXPECT_LT(done.load(), 1000);
        }
    }
}

#if defined(__linux__)
// A thread bound to one CPU (as `taskset -c 0` binds a process) counts one,
// however many the machine has; the mask is the calling thread's, so the
// test's other threads keep theirs.
TEST(HardwareThreads, CountsOnlyTheCpusTheAffinityMaskAllows) {
    unsigned inside = 0;
    bool bound = false;
    std::thread probe([&] {
        cpu_set_t mask;
        CPU_ZERO(&mask);
        if (sched_getaffinity(0, sizeof mask, &mask) != 0) return;
        int first = 0;
        while (first < CPU_SETSIZE && !CPU_ISSET(first, &mask)) ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        bound = sched_setaffinity(0, sizeof one, &one) == 0;
        inside = HardwareThreads();
    });
    probe.join();
    ASSERT_TRUE(bound);
    EXPECT_EQ(inside, 1u);
    EXPECT_GE(HardwareThreads(), 1u);
}
#endif
