#include "support/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/cpu_count.h"

// The CPUs the process may use, not the machine's: under an affinity mask or
// a cgroup quota further threads only wait and take memory.
unsigned HardwareThreads() {
    return UsableCpuCount();
}

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work,
                 unsigned threads) {
    if (threads == 0) threads = HardwareThreads();
    std::size_t workers = std::min<std::size_t>(threads, count);
    if (workers <= 1) {
        for (std::size_t i = 0; i < count; ++i) work(i);
        return;
    }
    std::atomic<std::size_t> next{0};
    // An exception (std::bad_alloc above all) must not leave a thread, which
    // would end the program: the first one stops the handing out of work and
    // is thrown again in the caller's thread once every thread has finished.
    std::mutex failureLock;
    std::exception_ptr failure;
    auto loop = [&] {
        try {
            for (std::size_t i = next++; i < count; i = next++) work(i);
        } catch (...) {
            next = count;
            std::lock_guard<std::mutex> hold(failureLock);
            if (!failure) failure = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(workers - 1);
    try {
        for (std::size_t t = 1; t < workers; ++t) pool.emplace_back(loop);
    } catch (...) {
        // Fewer threads could be started than asked for: those there are do the work.
    }
    loop();
    for (auto& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
}
