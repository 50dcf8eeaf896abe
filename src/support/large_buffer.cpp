#include "support/large_buffer.h"

#include "platform/memory_advice.h"

void ReserveLarge(Bytes& buffer, std::size_t capacity) {
    Bytes fresh;
    fresh.reserve(capacity);
    // Advised while still untouched: pages written before the advice stay small.
    AdviseLargePages(fresh.data(), fresh.capacity());
    buffer.swap(fresh);
}

void AssignLargeZeroed(Bytes& buffer, std::size_t size) {
    ReserveLarge(buffer, size);
    buffer.resize(size);
}
