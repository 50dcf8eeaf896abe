#include "support/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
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
