// An immutable byte buffer that several owners hold without copying it: an
// archive index may be hundreds of megabytes, and the loaded archive, the
// rewrite's journal and the restore record all keep the same image.
#pragma once

#include <algorithm>
#include <memory>
#include <utility>

#include "support/bytes.h"

class SharedBytes {
  public:
    SharedBytes() = default;
    // Takes the bytes over (a copy only when given an lvalue).
    SharedBytes(Bytes bytes)  // NOLINT(google-explicit-constructor): a value like Bytes
        : m_pBytes(std::make_shared<const Bytes>(std::move(bytes))) {}

    operator ByteSpan() const { return Span(); }  // NOLINT(google-explicit-constructor)
    ByteSpan Span() const { return m_pBytes ? ByteSpan(*m_pBytes) : ByteSpan(); }
    const std::uint8_t* data() const { return Span().data(); }
    std::size_t size() const { return m_pBytes ? m_pBytes->size() : 0; }
    bool empty() const { return size() == 0; }
    ByteSpan::iterator begin() const { return Span().begin(); }
    ByteSpan::iterator end() const { return Span().end(); }
    // A private copy to change.
    Bytes ToBytes() const { return Bytes(begin(), end()); }

    friend bool operator==(const SharedBytes& a, ByteSpan b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const SharedBytes& a, const Bytes& b) { return a == ByteSpan(b); }

  private:
    std::shared_ptr<const Bytes> m_pBytes;
};
