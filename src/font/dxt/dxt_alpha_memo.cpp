/*
 * A key's hash picks one of several shards, whose own lock then guards the lookup or insert in its
 * map.
 */
#include "font/dxt/dxt_alpha_memo.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

struct KeyHash {
    std::size_t operator()(const SortedAlpha& key) const {
        std::uint64_t a, b;
        std::memcpy(&a, key.data(), 8);
        std::memcpy(&b, key.data() + 8, 8);
        std::uint64_t h = a * 0x9E3779B97F4A7C15u ^ (b + 0x632BE59BD9B4E019u) * 0xC2B2AE3D27D4EB4Fu;
        // The shard is taken from the low four bits, and a product's low bits depend only on its
        // factors' low bits, so higher bits are folded down.
        return std::size_t(h ^ (h >> 29));
    }
};

// Shards keep the threads of one encoding from queueing on one lock.
constexpr std::size_t kShards = 16;
constexpr std::size_t kEntriesPerShard = 8192;  // about 1 MiB in all

struct Shard {
    mutable std::mutex lock;
    std::unordered_map<SortedAlpha, Dxt5AlphaEndpoints, KeyHash> entries;
};

}  // namespace

struct DxtAlphaMemo::Shards {
    Shard shard[kShards];

    Shard& For(const SortedAlpha& key) { return shard[KeyHash()(key) % kShards]; }
};

DxtAlphaMemo::DxtAlphaMemo() : m_pShards(std::make_unique<Shards>()) {}

// Defined here because unique_ptr can delete Shards only where the type is complete.
DxtAlphaMemo::~DxtAlphaMemo() = default;

bool DxtAlphaMemo::Find(const SortedAlpha& key, Dxt5AlphaEndpoints& endpoints) const {
    Shard& shard = m_pShards->For(key);
    std::lock_guard<std::mutex> guard(shard.lock);
    auto found = shard.entries.find(key);
    // A miss leaves `endpoints` untouched.
    if (found == shard.entries.end()) return false;
    endpoints = found->second;
    return true;
}

void DxtAlphaMemo::Remember(const SortedAlpha& key, Dxt5AlphaEndpoints endpoints) {
    Shard& shard = m_pShards->For(key);
    std::lock_guard<std::mutex> guard(shard.lock);
    // Fullness is judged per shard. When two threads miss the same key, emplace keeps the first
    // entry.
    if (shard.entries.size() < kEntriesPerShard) shard.entries.emplace(key, endpoints);
}
