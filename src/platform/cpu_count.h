// How many processors this process may actually run on.
#pragma once

#include <optional>
#include <string_view>

// The processors the process may be scheduled on (its affinity mask) and,
// on Linux, the whole processors its cgroup v2 quota grants, whichever is
// smaller; at least 1. A machine's own core count overstates both under
// `taskset`, in containers and in job objects, and each needless thread
// costs a worker's memory.
unsigned UsableCpuCount();

// The processors a cgroup v2 "cpu.max" text ("<quota> <period>", or "max
// <period>" for none) grants, rounded up; nothing for no limit or text that
// cannot be read.
std::optional<unsigned> CpusOfCgroupQuota(std::string_view cpuMax);
