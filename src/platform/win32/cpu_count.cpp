#include "platform/cpu_count.h"

#include <windows.h>

#include <algorithm>
#include <bitset>
#include <thread>

unsigned UsableCpuCount() {
    unsigned count = std::thread::hardware_concurrency();
    DWORD_PTR process = 0, system = 0;
    // One processor group's mask: a process runs in one group unless it
    // asks for more, which ours never does.
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        count = unsigned(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
    return std::max(count, 1u);
}
