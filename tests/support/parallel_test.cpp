#include "support/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <vector>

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
