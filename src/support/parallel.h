// Runs independent pieces of work on all cores.
#pragma once

#include <cstddef>
#include <functional>

// Calls work(i) for every i in [0, count), spread over up to `threads`
// threads (0: one per CPU the process may use). Each index is taken exactly once; the order of
// calls is unspecified, so work must write only its own outputs. An
// exception thrown by work stops the handing out of further indices and is
// thrown again from ParallelFor once every thread has finished.
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& work,
                 unsigned threads = 0);

// Number of threads ParallelFor uses when asked for 0: the CPUs of the
// process's affinity mask and cgroup quota, at least 1.
unsigned HardwareThreads();
