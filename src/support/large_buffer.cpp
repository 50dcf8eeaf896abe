#include "support/large_buffer.h"

#include "platform/memory_advice.h"

// Large pages cover only whole aligned stretches of an allocation; room for
// one more past the end lets the last stretch the buffer reaches be one.
constexpr std::size_t kLargePage = std::size_t(2) << 20;

void ReserveLarge(Bytes& buffer, std::size_t capacity) {
    Bytes fresh;
    fresh.reserve(capacity >= kLargePage ? capacity + kLargePage : capacity);
    // Advised while still untouched: pages written before the advice stay small.
    AdviseLargePages(fresh.data(), fresh.capacity());
    buffer.swap(fresh);
}

void AssignLargeZeroed(Bytes& buffer, std::size_t size) {
    ReserveLarge(buffer, size);
    buffer.resize(size);
}
