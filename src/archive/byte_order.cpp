#include "archive/byte_order.h"

std::atomic<bool> g_bBigEndian{false};

void DetectArchiveByteOrder(ByteSpan indexImage) {
    if (indexImage.size() < 48) return;
    // A little-endian size above 4 GiB is implausible for one entry, while a
    // big-endian one of under 16 MiB reads as exactly that.
    if (LoadLE64(indexImage.data() + 40) > (std::uint64_t(1) << 32)) g_bBigEndian = true;
}
