#include "platform/cpu_count.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#if defined(__linux__)
#include <sched.h>

#include <cerrno>
#endif

namespace {

#if defined(__linux__)
// CPUs in the affinity mask, with a mask large enough for any machine the
// kernel was built for (the fixed cpu_set_t stops at 1024).
unsigned AffinityCpus() {
    for (int size = 1024; size <= 1 << 20; size *= 2) {
        cpu_set_t* set = CPU_ALLOC(size);
        if (!set) return 0;
        const std::size_t bytes = CPU_ALLOC_SIZE(size);
        CPU_ZERO_S(bytes, set);
        if (sched_getaffinity(0, bytes, set) == 0) {
            const int count = CPU_COUNT_S(bytes, set);
            CPU_FREE(set);
            return unsigned(std::max(count, 0));
        }
        CPU_FREE(set);
        if (errno != EINVAL) return 0;
    }
    return 0;
}

std::string ReadSmallFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tightest quota on the way from the process's own cgroup up to the
// root: a parent's limit holds for all its children.
unsigned QuotaCpus() {
    std::istringstream lines(ReadSmallFile("/proc/self/cgroup"));
    std::string line, path;
    while (std::getline(lines, line)) {
        if (line.rfind("0::", 0) == 0) path = line.substr(3);
    }
    if (path.empty() || path[0] != '/') return 0;
    unsigned tightest = 0;
    for (;;) {
        const std::string folder = "/sys/fs/cgroup" + (path == "/" ? std::string() : path);
        if (auto cpus = CpusOfCgroupQuota(ReadSmallFile(folder + "/cpu.max")))
            tightest = tightest == 0 ? *cpus : std::min(tightest, *cpus);
        if (path == "/") break;
        const std::size_t slash = path.rfind('/');
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
    return tightest;
}
#endif

}  // namespace

unsigned UsableCpuCount() {
    unsigned count = std::thread::hardware_concurrency();
#if defined(__linux__)
    if (unsigned affinity = AffinityCpus()) count = affinity;
    if (unsigned quota = QuotaCpus()) count = count == 0 ? quota : std::min(count, quota);
#endif
    return std::max(count, 1u);
}
