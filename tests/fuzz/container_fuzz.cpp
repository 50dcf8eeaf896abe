// Fuzzes the container reader and writer on hostile bytes, in both byte orders.
//
// Input: one control byte, then the data. Control bit 0 chooses the archive
// byte order; when bits 1 to 4 are all set, the packer round trip also runs
// on a buffer one block longer (a block of the data repeated, then the data),
// so that the data become the short last block of a two-block container.
//
// Checked: nothing reads or writes out of bounds (the sanitizers); the entry
// kind and its size follow the header; a successful unpack has exactly the
// header's size; one thread and several give the same result; packing then
// unpacking gives the data back, and the packed bytes classify as a container.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "archive/byte_order.h"
#include "archive/container.h"

namespace {

constexpr unsigned kManyThreads = 4;

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "container_fuzz: %s\n", what);
    std::abort();
}

void CheckClassification(ByteSpan data, ArchiveByteOrder order) {
    std::uint32_t size = 0xDEADBEEF;
    EntryKind kind = ClassifyEntryData(data, order, size);
    Check(kind == ENTRY_KIND_PLAIN || kind == ENTRY_KIND_CONTAINER || kind == ENTRY_KIND_PIECES,
          "entry kind out of range");
    if (kind == ENTRY_KIND_CONTAINER) {
        Check(data.size() >= 8 && HasContainerMagic(order.Read32(data.data())),
              "container without its magic");
        Check(size == order.Read32(data.data() + 4), "container size is not the header's");
    } else {
        Check(size == std::uint32_t(data.size()), "size of non-container is not its length");
    }
}

void CheckUnpack(ByteSpan data, ArchiveByteOrder order) {
    Bytes one;
    Status s1 = UnpackContainer(data, order, one, 1);
    if (s1.ok()) {
        Check(data.size() >= CONTAINER_DATA_START, "unpacked a container shorter than 2048 bytes");
        Check(one.size() == order.Read32(data.data() + 4), "unpacked size is not the header's");
    } else {
        Check(one.empty(), "failed unpack handed out bytes");
        Check(!s1.message().empty(), "failure without a message");
    }
    // With at most one block there is one worker whatever is asked for.
    if (data.size() < CONTAINER_DATA_START || order.Read32(data.data() + 12) <= 1) return;
    Bytes many;
    Status sMany = UnpackContainer(data, order, many, kManyThreads);
    Check(sMany.ok() == s1.ok(), "thread count changed whether unpacking succeeds");
    Check(sMany.message() == s1.message(), "thread count changed the failure");
    Check(many == one, "thread count changed the unpacked bytes");
}

void CheckRoundTrip(ByteSpan data, ArchiveByteOrder order) {
    Bytes packed;
    Status s = PackContainer(data, order, packed, 1);
    if (data.empty()) {
        Check(!s.ok() && packed.empty(), "packed nothing into a container");
        return;
    }
    Check(s.ok(), "packing failed");
    if (data.size() > CONTAINER_BLOCK_SIZE) {
        Bytes packedMany;
        Check(PackContainer(data, order, packedMany, kManyThreads).ok(),
              "packing on several threads failed");
        Check(packedMany == packed, "thread count changed the packed bytes");
    }

    std::uint32_t declared = 0;
    Check(ClassifyEntryData(packed, order, declared) == ENTRY_KIND_CONTAINER,
          "packed bytes are no container");
    Check(declared == data.size(), "packed container declares another size");

    Bytes unpacked;
    Status u = UnpackContainer(packed, order, unpacked, kManyThreads);
    Check(u.ok(), "a packed container does not unpack");
    Check(unpacked.size() == data.size() &&
              std::equal(unpacked.begin(), unpacked.end(), data.begin()),
          "round trip changed the data");
}

Bytes OneBlockLonger(ByteSpan data) {
    Bytes out(CONTAINER_BLOCK_SIZE + data.size());
    // The first block: the data repeated, by doubling what is already there.
    std::size_t filled = std::min<std::size_t>(data.size(), CONTAINER_BLOCK_SIZE);
    std::copy_n(data.begin(), filled, out.begin());
    while (filled < CONTAINER_BLOCK_SIZE) {
        std::size_t take = std::min<std::size_t>(filled, CONTAINER_BLOCK_SIZE - filled);
        std::copy_n(out.begin(), take, out.begin() + std::ptrdiff_t(filled));
        filled += take;
    }
    std::copy(data.begin(), data.end(), out.begin() + CONTAINER_BLOCK_SIZE);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0) return 0;
    std::uint8_t control = bytes[0];
    ByteSpan data(bytes + 1, size - 1);
    const ArchiveByteOrder order((control & 1) != 0);

    CheckClassification(data, order);
    CheckUnpack(data, order);
    CheckRoundTrip(data, order);
    if ((control & 0x1E) == 0x1E && !data.empty()) CheckRoundTrip(OneBlockLonger(data), order);
    return 0;
}
