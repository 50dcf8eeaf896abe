#include "archive/byte_order.h"

bool IndexProvesBigEndian(ByteSpan indexImage) {
    if (indexImage.size() < 48) return false;
    // A little-endian size above 4 GiB is implausible for one entry, while a
    // big-endian one of under 16 MiB reads as exactly that.
    return LoadLE64(indexImage.data() + 40) > (std::uint64_t(1) << 32);
}
