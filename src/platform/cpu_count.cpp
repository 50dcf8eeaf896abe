/*
 * Turns the text of a cgroup v2 cpu.max file into a whole number of processors; QuotaCpus calls it
 * for each cgroup level and keeps the smallest answer.
 */
#include "platform/cpu_count.h"

#include <charconv>
#include <cstdint>

std::optional<unsigned> CpusOfCgroupQuota(std::string_view cpuMax) {
    const std::size_t space = cpuMax.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view quotaText = cpuMax.substr(0, space);
    std::string_view periodText = cpuMax.substr(space + 1);
    // The file's trailing newline has to go, as the check below demands that from_chars consume
    // the whole text.
    while (!periodText.empty() && (periodText.back() == '\n' || periodText.back() == ' '))
        periodText.remove_suffix(1);
    if (quotaText == "max") return std::nullopt;
    std::uint64_t quota = 0, period = 0;
    auto q = std::from_chars(quotaText.data(), quotaText.data() + quotaText.size(), quota);
    auto p = std::from_chars(periodText.data(), periodText.data() + periodText.size(), period);
    if (q.ec != std::errc() || q.ptr != quotaText.data() + quotaText.size() ||
        p.ec != std::errc() || p.ptr != periodText.data() + periodText.size() || period == 0 ||
        quota == 0)
        return std::nullopt;
    // "150000 100000" gives 249999 / 100000 = 2.
    const std::uint64_t cpus = (quota + period - 1) / period;
    return unsigned(cpus > 1u << 20 ? 1u << 20 : cpus);
}
